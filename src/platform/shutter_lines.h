// The camera's shutter lines: the DTR and RTS handshake lines of a serial port, or the eight
// data lines of a parallel port. Raised lines hold the shutter open, dropped lines close it.
// Nothing is ever read from a port and no data is sent.
//
// The program talks to the lines only through the installed ShutterLines. The Linux
// implementation (shutter_lines_linux.h) drives serial devices through QSerialPort and the
// parallel data register through ppdev; tests install RecordingShutterLines
// (shutter_lines_fake.h).
//
// Port numbers map to devices in one fixed way, so that the settings, which store the chosen
// row of the "COM n" and "LPT n" lists, mean the same device on every run:
//   COM 1..64    -> /dev/ttyS0..63     (on-board and PCI UARTs)
//   COM 65..128  -> /dev/ttyUSB0..63   (USB serial adapters)
//   COM 129..192 -> /dev/ttyACM0..63   (USB modem-class adapters)
//   COM 193..255 -> no device (opening fails)
//   LPT1 0x378 -> /dev/parport0, LPT2 0x278 -> /dev/parport1, LPT3 0x178 -> /dev/parport2
// Paths are built from the number alone; no outside text ever reaches a device name.
#pragma once

#include <QString>

#include <cstdint>
#include <memory>

namespace orv {

// Line settings of a serial open, with the codes the port routines pass: byte size 5..8,
// stop bits 0 = one, 1 = one and a half, 2 = two; parity 0 none, 1 odd, 2 even, 3 mark,
// 4 space.
struct SerialLineSettings {
    int baudRate = 1200;
    int byteSize = 8;
    int stopBits = 0;
    int parity = 0;
};

// One open serial port. Closing is final: a closed port never touches a device again.
class SerialPortLines {
public:
    virtual ~SerialPortLines() = default;
    virtual bool isOpen() const = 0;
    // Sets DTR and RTS; false when the port is closed or the lines cannot be set.
    virtual bool setLines(bool dtr, bool rts) = 0;
    // Closes the port; closing a closed port does nothing.
    virtual void close() = 0;
};

// The outcome of a write to a parallel port.
enum class ParallelWrite {
    Written,
    Busy,    // another process holds the port; it was not waited for
    Failed,  // no such port, or it cannot be claimed or written
};

class ShutterLines {
public:
    virtual ~ShutterLines() = default;

    // Opens serial port `portNumber` (COM n) exclusively with `settings` and drops both lines
    // before returning; nothing when the port does not exist or cannot be opened.
    virtual std::unique_ptr<SerialPortLines> openSerial(int portNumber,
                                                        const SerialLineSettings& settings) = 0;
    // Whether parallel ports can be driven at all (a parallel-port device opens and answers).
    // The test claims no port, so it never waits for another process that holds one.
    virtual bool parallelDriverRunning() = 0;
    // Claims the parallel port at `address` (0x378, 0x278 or 0x178) unless it is claimed
    // already, giving back another one claimed before, and writes `value` to its data register.
    // A port that another process holds is not waited for (Busy).
    virtual ParallelWrite writeParallel(std::uint16_t address, std::uint8_t value) = 0;
    // Gives a claimed parallel port back to the system.
    virtual void releaseParallel() = 0;
};

// The installed implementation; the Linux one unless another was installed.
ShutterLines& shutterLines();
// Installs `lines` (not owned; nullptr restores the Linux implementation) and returns the
// previous one (nullptr when that was the Linux implementation).
ShutterLines* setShutterLines(ShutterLines* lines);

// The device of serial port `portNumber`; empty for numbers without a device.
QString serialDevicePath(int portNumber);
// The ppdev device of the parallel data register at `address`; empty for other addresses.
QString parallelDevicePath(std::uint16_t address);
// The parallel port number 1..3 of `address`, 0 for other addresses.
int parallelPortIndex(std::uint16_t address);

} // namespace orv
