#include "platform/shutter_lines.h"

#include "platform/shutter_lines_linux.h"

namespace orv {

namespace {

ShutterLines* installed = nullptr;

ShutterLines& linuxLines()
{
    static LinuxShutterLines lines;
    return lines;
}

struct SerialRange {
    int first;          // first port number of the range
    int last;           // last port number of the range
    const char* device; // device name prefix
};

// The fixed COM n mapping documented in the header.
constexpr SerialRange serialRanges[] = {
    {1, 64, "/dev/ttyS"},
    {65, 128, "/dev/ttyUSB"},
    {129, 192, "/dev/ttyACM"},
};

constexpr std::uint16_t parallelAddresses[] = {0x378, 0x278, 0x178};

} // namespace

ShutterLines& shutterLines() { return installed ? *installed : linuxLines(); }

ShutterLines* setShutterLines(ShutterLines* lines)
{
    ShutterLines* previous = installed;
    installed = lines;
    return previous;
}

QString serialDevicePath(int portNumber)
{
    for (const SerialRange& r : serialRanges)
        if (portNumber >= r.first && portNumber <= r.last)
            return QString::fromLatin1(r.device) + QString::number(portNumber - r.first);
    return {};
}

int parallelPortIndex(std::uint16_t address)
{
    for (int i = 0; i < 3; ++i)
        if (parallelAddresses[i] == address) return i + 1;
    return 0;
}

QString parallelDevicePath(std::uint16_t address)
{
    const int n = parallelPortIndex(address);
    if (n == 0) return {};
    return QStringLiteral("/dev/parport%1").arg(n - 1);
}

} // namespace orv
