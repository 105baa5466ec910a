#include "platform/shutter_lines_linux.h"

#include <QSerialPort>

#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <linux/ppdev.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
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

// How long a claim of a parallel port may wait for another process before the port counts as
// busy: long enough for a program that only writes a byte, far shorter than any exposure.
constexpr std::chrono::milliseconds kClaimLimit{200};

void interruptOnly(int) {}

// The signal that ends a call at its time limit: its handler does nothing and is installed
// without SA_RESTART, so the interrupted call returns EINTR.
int timeLimitSignal()
{
    static const int number = [] {
        const int n = SIGRTMIN + 1;
        struct sigaction action = {};
        action.sa_handler = interruptOnly;
        sigemptyset(&action.sa_mask);
        action.sa_flags = 0;
        ::sigaction(n, &action, nullptr);
        return n;
    }();
    return number;
}

} // namespace

int callWithTimeLimit(std::chrono::milliseconds limit, const std::function<int()>& call)
{
    sigevent event = {};
    event.sigev_notify = SIGEV_THREAD_ID;
    event.sigev_signo = timeLimitSignal();
    event._sigev_un._tid = static_cast<pid_t>(::syscall(SYS_gettid));
    timer_t timer{};
    if (::timer_create(CLOCK_MONOTONIC, &event, &timer) != 0) {
        // Without a timer the call could wait without end: it is not made.
        errno = EAGAIN;
        return -1;
    }
    itimerspec when = {};
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(limit).count();
    when.it_value.tv_sec = static_cast<time_t>(ns / 1000000000);
    when.it_value.tv_nsec = static_cast<long>(ns % 1000000000);
    if (when.it_value.tv_sec == 0 && when.it_value.tv_nsec == 0) when.it_value.tv_nsec = 1;
    ::timer_settime(timer, 0, &when, nullptr);
    const int result = call();
    const int error = errno;
    ::timer_delete(timer);
    errno = error;
    return result;
}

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
    // A ppdev device that opens and names its port's modes: neither claims the port, so another
    // process that holds it is never waited for.
    for (const std::uint16_t address : {std::uint16_t(0x378), std::uint16_t(0x278), std::uint16_t(0x178)}) {
        const QString path = parallelDevice_(address);
        if (path.isEmpty()) continue;
        const int fd = ::open(path.toLocal8Bit().constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        unsigned int modes = 0;
        const bool answers = ::ioctl(fd, PPGETMODES, &modes) == 0;
        ::close(fd);
        if (answers) return true;
    }
    return false;
}

ParallelWrite LinuxShutterLines::writeParallel(std::uint16_t address, std::uint8_t value)
{
    if (parallelFd_ < 0 || parallelAddress_ != address) {
        releaseParallel();
        const QString path = parallelDevice_(address);
        if (path.isEmpty()) return ParallelWrite::Failed;
        const int fd = ::open(path.toLocal8Bit().constData(), O_RDWR | O_CLOEXEC);
        if (fd < 0) return ParallelWrite::Failed;
        // The kernel's claim sleeps for as long as another process holds the port.
        if (callWithTimeLimit(kClaimLimit, [fd] { return ::ioctl(fd, PPCLAIM); }) != 0) {
            const bool busy = errno == EINTR;
            ::close(fd);
            return busy ? ParallelWrite::Busy : ParallelWrite::Failed;
        }
        parallelFd_ = fd;
        parallelAddress_ = address;
    }
    unsigned char byte = value;
    if (::ioctl(parallelFd_, PPWDATA, &byte) != 0) return ParallelWrite::Failed;
    parallelByte_ = value;
    return ParallelWrite::Written;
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
