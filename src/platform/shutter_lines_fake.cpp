/*
 * Records each shutter call as text in calls and mirrors the line state in the owner's public
 * fields. openSerial hands out RecordedSerialPort objects that write back into their
 * RecordingShutterLines. Each port keeps the owner's generation from when it was made, and reset
 * increments it, so a port left over from before a reset logs as closed and changes no state.
 * Parallel writes track one claimed address, releasing it when another address is written.
 */
#include "platform/shutter_lines_fake.h"

namespace orv {

class RecordedSerialPort final : public SerialPortLines {
public:
    RecordedSerialPort(RecordingShutterLines& owner, int port)
        : owner_(owner), port_(port), generation_(owner.generation_)
    {
    }

    bool isOpen() const override { return open_; }

    bool setLines(bool dtr, bool rts) override
    {
        // A port from before a reset logs "lines closed" without a port number, exactly as a
        // closed port does, and fails.
        if (!open_ || generation_ != owner_.generation_) {
            owner_.calls << QStringLiteral("lines closed %1 %2").arg(int(dtr)).arg(int(rts));
            return false;
        }
        owner_.calls << QStringLiteral("lines %1 %2 %3").arg(port_).arg(int(dtr)).arg(int(rts));
        // Logged before the scripted failure, so a failed change still appears in calls while dtr
        // and rts keep their values.
        if (owner_.lineChangesFail) return false;
        owner_.dtr = dtr;
        owner_.rts = rts;
        return true;
    }

    void close() override
    {
        if (!open_) return;
        open_ = false;
        // A stale port only marks itself closed: openPort may now belong to a port opened after
        // the reset.
        if (generation_ != owner_.generation_) return;
        owner_.calls << QStringLiteral("close %1").arg(port_);
        ++owner_.closes;
        owner_.openPort = 0;
        owner_.dtr = owner_.rts = false;
    }

private:
    RecordingShutterLines& owner_;
    int port_;
    int generation_;
    bool open_ = true;
};

void RecordingShutterLines::reset()
{
    calls.clear();
    openPort = 0;
    dtr = rts = false;
    dataRegister.clear();
    claimed_ = 0;
    opens = closes = 0;
    ++generation_;
}

std::unique_ptr<SerialPortLines> RecordingShutterLines::openSerial(int portNumber,
                                                                  const SerialLineSettings& s)
{
    // Exclusive opens: a port that is open already cannot be opened a second time.
    if (portNumber <= 0 || missingPorts.count(portNumber) || openPort == portNumber) {
        // Example: with port 3 open, opening 3 again logs "open 3 failed", returns nullptr and
        // leaves opens unchanged.
        calls << QStringLiteral("open %1 failed").arg(portNumber);
        return nullptr;
    }
    calls << QStringLiteral("open %1 %2 %3 %4 %5")
                 .arg(portNumber).arg(s.baudRate).arg(s.byteSize).arg(s.stopBits).arg(s.parity);
    ++opens;
    openPort = portNumber;
    dtr = rts = false;  // dropped within the open, as the real ports do
    return std::make_unique<RecordedSerialPort>(*this, portNumber);
}

bool RecordingShutterLines::parallelDriverRunning()
{
    calls << QStringLiteral("driver");
    return driverRunning;
}

ParallelWrite RecordingShutterLines::writeParallel(std::uint16_t address, std::uint8_t value)
{
    // A new address first gives back the old claim; a busy address then returns Busy without being
    // written, leaving no port claimed.
    if (claimed_ != address) {
        releaseParallel();
        if (busyParallel.count(address)) {
            calls << QStringLiteral("busy 0x%1").arg(address, 0, 16);
            return ParallelWrite::Busy;
        }
    }
    calls << QStringLiteral("write 0x%1 %2").arg(address, 0, 16).arg(value);
    // The write is logged before these checks, so a Failed write still shows in calls but neither
    // stores the byte nor changes claimed_.
    if (!driverRunning || parallelPortIndex(address) == 0) return ParallelWrite::Failed;
    dataRegister[address] = value;
    claimed_ = address;
    return ParallelWrite::Written;
}

void RecordingShutterLines::releaseParallel()
{
    // Releasing with nothing claimed logs nothing, so repeated releases leave a single record.
    if (claimed_ == 0) return;
    calls << QStringLiteral("release 0x%1").arg(claimed_, 0, 16);
    claimed_ = 0;
}

} // namespace orv
