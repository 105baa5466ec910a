// A stand-in for the shutter lines that records every call and keeps the line states, so that
// tests can follow exposures, task lists and port changes second by second without hardware.
#pragma once

#include <QStringList>

#include <cstdint>
#include <map>
#include <set>

#include "platform/shutter_lines.h"

namespace orv {

class RecordingShutterLines final : public ShutterLines {
public:
    // Calls in order, as text: "open 3 1200 8 0 0", "open 300 failed", "lines 3 1 1",
    // "lines closed 1 1", "close 3", "driver", "write 0x378 255", "busy 0x378" (a write to a
    // port another process holds), "release 0x378" (of a claimed parallel port; a write to
    // another address gives the claimed one back first, as the Linux lines do, and leaves its
    // data register as it was).
    QStringList calls;

    // Scripted behaviour.
    std::set<int> missingPorts;       // serial ports that fail to open (port 0 always fails)
    bool driverRunning = true;        // parallel driver present
    bool lineChangesFail = false;     // setLines on an open port reports failure
    std::set<std::uint16_t> busyParallel;  // parallel ports that another process holds

    // State of the lines.
    int openPort = 0;                 // open serial port, 0 when none
    bool dtr = false;
    bool rts = false;
    std::map<std::uint16_t, std::uint8_t> dataRegister;  // last byte written per address
    int opens = 0;                    // successful serial opens
    int closes = 0;                   // serial closes that closed an open port

    // Both serial lines up on the open port.
    bool serialHigh() const { return openPort != 0 && dtr && rts; }
    // Clears the record and the state (the scripted behaviour stays).
    void reset();

    std::unique_ptr<SerialPortLines> openSerial(int portNumber,
                                                const SerialLineSettings& settings) override;
    bool parallelDriverRunning() override;
    ParallelWrite writeParallel(std::uint16_t address, std::uint8_t value) override;
    // The parallel port claimed now, or 0.
    std::uint16_t claimedParallel() const { return claimed_; }
    void releaseParallel() override;

private:
    friend class RecordedSerialPort;
    int generation_ = 0;  // tells the port objects of earlier resets apart
    std::uint16_t claimed_ = 0; // the parallel port written since the last release, or 0
};

// Installs a RecordingShutterLines for the lifetime of the object.
class ScopedRecordingShutterLines {
public:
    ScopedRecordingShutterLines() : previous_(setShutterLines(&lines)) {}
    ~ScopedRecordingShutterLines() { setShutterLines(previous_); }
    ScopedRecordingShutterLines(const ScopedRecordingShutterLines&) = delete;
    ScopedRecordingShutterLines& operator=(const ScopedRecordingShutterLines&) = delete;

    RecordingShutterLines lines;

private:
    ShutterLines* previous_;
};

} // namespace orv
