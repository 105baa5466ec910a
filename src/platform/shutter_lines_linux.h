// Shutter lines on Linux: serial ports through QSerialPort (DTR and RTS), the parallel data
// register through ppdev (/dev/parportN, claimed with PPCLAIM, written with PPWDATA). Neither
// needs root: the user belongs to the groups "dialout" and "lp". No raw port I/O is done.
// A serial port is closed and a parallel port given back only after its lines are dropped.
#pragma once

#include <chrono>
#include <functional>

#include "platform/shutter_lines.h"

namespace orv {

class LinuxShutterLines final : public ShutterLines {
public:
    // Device of a serial port number, and of a parallel data-register address.
    using SerialDeviceMap = std::function<QString(int)>;
    using ParallelDeviceMap = std::function<QString(std::uint16_t)>;

    // The fixed device mapping of shutter_lines.h, unless other maps are given (tests point
    // them at pseudo-terminals and plain files).
    explicit LinuxShutterLines(SerialDeviceMap serialDevice = serialDevicePath,
                               ParallelDeviceMap parallelDevice = parallelDevicePath);
    ~LinuxShutterLines() override;
    LinuxShutterLines(const LinuxShutterLines&) = delete;
    LinuxShutterLines& operator=(const LinuxShutterLines&) = delete;

    std::unique_ptr<SerialPortLines> openSerial(int portNumber,
                                                const SerialLineSettings& settings) override;
    bool parallelDriverRunning() override;
    ParallelWrite writeParallel(std::uint16_t address, std::uint8_t value) override;
    void releaseParallel() override;

private:
    SerialDeviceMap serialDevice_;
    ParallelDeviceMap parallelDevice_;
    int parallelFd_ = -1;               // claimed ppdev device, or -1
    std::uint16_t parallelAddress_ = 0; // its data-register address
    std::uint8_t parallelByte_ = 0;     // the byte last written to it
};

// Runs `call`, a system call that may sleep for another process (a claim of a parallel port
// does), on this thread and interrupts it once `limit` has passed: it then fails with EINTR.
// Returns what `call` returned, with errno as the call left it; −1 with EAGAIN, without calling,
// when no timer can be set.
int callWithTimeLimit(std::chrono::milliseconds limit, const std::function<int()>& call);

} // namespace orv
