#include "platform/shutter_lines_linux.h"

#include <QSerialPort>

#include <fcntl.h>
#include <linux/ppdev.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <optional>

namespace orv {

namespace {

std::optional<QSerialPort::DataBits> dataBits(int byteSize)
{
    switch (byteSize) {
    case 5: return QSerialPort::Data5;
    case 6: return QSerialPort::Data6;
    case 7: return QSerialPort::Data7;
    case 8: return QSerialPort::Data8;
    default: return std::nullopt;
    }
}

std::optional<QSerialPort::StopBits> stopBits(int code)
{
    switch (code) {
    case 0: return QSerialPort::OneStop;
    case 1: return QSerialPort::OneAndHalfStop;
    case 2: return QSerialPort::TwoStop;
    default: return std::nullopt;
    }
}

std::optional<QSerialPort::Parity> parity(int code)
{
    switch (code) {
    case 0: return QSerialPort::NoParity;
    case 1: return QSerialPort::OddParity;
    case 2: return QSerialPort::EvenParity;
    case 3: return QSerialPort::MarkParity;
    case 4: return QSerialPort::SpaceParity;
    default: return std::nullopt;
    }
}

// A serial port held open by QSerialPort. The port object is owned here and never shared, so
// once closed no call can reach a device that another open has since been given.
class QtSerialPortLines final : public SerialPortLines {
public:
    bool open(const QString& device, const SerialLineSettings& s)
    {
        const auto bits = dataBits(s.byteSize);
        const auto stop = stopBits(s.stopBits);
        const auto par = parity(s.parity);
        if (!bits || !stop || !par || s.baudRate <= 0) return false;
        port_.setPortName(device);
        port_.setBaudRate(s.baudRate);
        port_.setDataBits(*bits);
        port_.setStopBits(*stop);
        port_.setParity(*par);
        // RTS can be switched freely only without hardware flow control.
        port_.setFlowControl(QSerialPort::NoFlowControl);
        // Exclusive (QSerialPort locks the device), read and write, existing devices only.
        if (!port_.open(QIODevice::ReadWrite)) return false;
        // Should the program end without closing the port, the device drops the lines when it
        // is closed for the last time.
        termios t{};
        if (::tcgetattr(port_.handle(), &t) == 0 && !(t.c_cflag & HUPCL)) {
            t.c_cflag |= HUPCL;
            ::tcsetattr(port_.handle(), TCSANOW, &t);
        }
        // The tty driver raises DTR and RTS on open; a resting shutter port has them low.
        setLines(false, false);
        return true;
    }

    bool isOpen() const override { return port_.isOpen(); }

    bool setLines(bool dtr, bool rts) override
    {
        if (!port_.isOpen()) return false;
        const bool d = port_.setDataTerminalReady(dtr);
        const bool r = port_.setRequestToSend(rts);
        return d && r;
    }

    // The lines are dropped before the port is closed: closing restores the device's earlier
    // settings, which need not hang up.
    void close() override
    {
        if (!port_.isOpen()) return;
        setLines(false, false);
        port_.close();
    }

private:
    QSerialPort port_;
};

} // namespace

LinuxShutterLines::LinuxShutterLines(SerialDeviceMap serialDevice, ParallelDeviceMap parallelDevice)
    : serialDevice_(std::move(serialDevice)), parallelDevice_(std::move(parallelDevice))
{
}

LinuxShutterLines::~LinuxShutterLines() { releaseParallel(); }

std::unique_ptr<SerialPortLines> LinuxShutterLines::openSerial(int portNumber,
                                                              const SerialLineSettings& settings)
{
    const QString device = serialDevice_(portNumber);
    if (device.isEmpty()) return nullptr;
    auto port = std::make_unique<QtSerialPortLines>();
    if (!port->open(device, settings)) return nullptr;
    return port;
}

bool LinuxShutterLines::parallelDriverRunning()
{
    if (parallelFd_ >= 0) return true;
    for (const std::uint16_t address : {std::uint16_t(0x378), std::uint16_t(0x278), std::uint16_t(0x178)}) {
        const QString path = parallelDevice_(address);
        if (path.isEmpty()) continue;
        const int fd = ::open(path.toLocal8Bit().constData(), O_RDWR | O_CLOEXEC);
        if (fd < 0) continue;
        const bool claimed = ::ioctl(fd, PPCLAIM) == 0;
        if (claimed) ::ioctl(fd, PPRELEASE);
        ::close(fd);
        if (claimed) return true;
    }
    return false;
}

bool LinuxShutterLines::writeParallel(std::uint16_t address, std::uint8_t value)
{
    if (parallelFd_ < 0 || parallelAddress_ != address) {
        releaseParallel();
        const QString path = parallelDevice_(address);
        if (path.isEmpty()) return false;
        const int fd = ::open(path.toLocal8Bit().constData(), O_RDWR | O_CLOEXEC);
        if (fd < 0) return false;
        if (::ioctl(fd, PPCLAIM) != 0) {
            ::close(fd);
            return false;
        }
        parallelFd_ = fd;
        parallelAddress_ = address;
    }
    unsigned char byte = value;
    if (::ioctl(parallelFd_, PPWDATA, &byte) != 0) return false;
    parallelByte_ = value;
    return true;
}

void LinuxShutterLines::releaseParallel()
{
    if (parallelFd_ < 0) return;
    // A port is never given back with its data lines raised.
    if (parallelByte_ != 0) {
        unsigned char zero = 0;
        ::ioctl(parallelFd_, PPWDATA, &zero);
        parallelByte_ = 0;
    }
    ::ioctl(parallelFd_, PPRELEASE);
    ::close(parallelFd_);
    parallelFd_ = -1;
    parallelAddress_ = 0;
}

} // namespace orv
