// The shutter port routines: open a serial port, switch the shutter lines, close the port.
//
// Camera control, the plan and video capture share one port: its kind (PortMode), the parallel
// data-register address (LptAddress), the serial handle and number (TForm1::PortHandle,
// TForm1::PortNumber) and the last RTS state asked of a serial port (ShutterLineState, shown by
// camera control's status LED). Everything runs on the UI thread; the last switch wins.
//
// Raised lines hold the camera's shutter open, so a port is never closed, given back or left
// behind while its lines are raised: closing a serial port first drops DTR and RTS, and giving
// back a parallel port first writes 0 to its data register. This holds for ClosePort, for every
// change of port (serial and parallel, another LPT or COM port) and for the end of the program.
//
// A parallel port is claimed only while its lines are raised and given back as soon as they
// drop, so that another copy of the program can use it meanwhile; a port that another process
// holds is never waited for: it is reported (parallelPortBusyText) and nothing is switched.
// Choosing a parallel port writes 0 to it first, which closes a shutter that a killed copy of
// the program left open.
#pragma once

#include <QString>

#include <cstdint>
#include <memory>

#include "platform/shutter_lines.h"

// 0 = serial port (DTR and RTS), 1 = parallel port (data register).
extern std::uint8_t PortMode;
// Data-register address of the chosen parallel port: 888 (LPT1), 632 (LPT2), 376 (LPT3); 0 while
// none was chosen.
extern std::uint16_t LptAddress;
// The RTS state last asked of the serial port; parallel switching leaves it alone.
extern bool ShutterLineState;

namespace orv {

// A serial port held by the program. It knows whether it is open; once closed it is never used
// again, so a later open of any other file can never be touched through it.
class SerialPortHandle {
public:
    bool isOpen() const { return port_ && port_->isOpen(); }
    // The number of the open port, 0 when closed.
    int portNumber() const { return isOpen() ? number_ : 0; }

    // Closes a port held before, then opens port n with `settings` (lines dropped).
    bool open(int n, const SerialLineSettings& settings);
    // Sets DTR and RTS; false when closed or the lines cannot be set.
    bool setLines(bool dtr, bool rts);
    // Drops both lines, then closes the port; nothing when it is closed.
    void close();

private:
    std::unique_ptr<SerialPortLines> port_;
    int number_ = 0;
};

// Texts of the port label: "COM n", "LPT n" or "not found" for port 0.
QString serialPortCaption(int portNumber);
QString parallelPortCaption(int portNumber);
// The message about a parallel port that another process holds, naming its device.
QString parallelPortBusyText(std::uint16_t address);
// Data-register address of LPT n (1..3), 0 for other numbers.
std::uint16_t lptAddressOf(int portNumber);

// Runs that switch the lines (a single exposure, a task list, the plan) count themselves here
// while they run, so that closing camera control does not close the port under them.
void lineRunStarted();
// Ends a run; when it was the last one, a close put off by closePortWhenIdle happens now.
void lineRunEnded();
int activeLineRuns();
// Closes the serial port and gives the parallel port back (lines dropped first), now or when
// the last running run ends.
void closePortWhenIdle(SerialPortHandle& handle);
// Forgets a put-off close (the port is wanted again).
void cancelDeferredClose();
// The line state last asked for through SetLines, in either port mode.
bool linesRequested();

// Makes the parallel port at `address` the one SetLines writes (LptAddress); 0 leaves the
// choice as it was. A parallel port used before at another address is dropped and given back.
// A port not taken since it was chosen is written 0 and given back (a busy one is reported).
void chooseParallelAddress(std::uint16_t address);
// Drops the lines of the parallel port raised last and gives it back; the next choice of a
// parallel port takes it afresh.
void releaseParallelPort();
// The end of all port use: the serial port is dropped and closed, the parallel port dropped
// and given back, and no parallel address stays chosen, so that nothing can raise a line
// afterwards. A close put off until the end of a run is done now.
void releaseShutterPort(SerialPortHandle& handle);

} // namespace orv

// Opens serial port n (COM n) into `handle` with the given line settings (baud rate, byte size,
// stop bits 0 = one, parity 0 = none). A port the handle held before is closed first. The port
// rests with both lines dropped. False when the port does not exist or cannot be opened.
bool OpenPort(orv::SerialPortHandle& handle, int n, int baudRate, int byteSize, int stopBits,
              int parity);
// Raises or drops the lines. Serial: ShutterLineState := rts, then DTR and RTS are set on the
// open port; false when the port is closed or the lines cannot be set. Parallel: 255 (rts) or 0
// is written to the data register at LptAddress; nothing while no address was chosen. Raising
// claims the port (a port another process holds is reported, not waited for), dropping gives
// it back. A parallel port raised before at another address is dropped and given back first.
bool SetLines(orv::SerialPortHandle& handle, bool dtr, bool rts);
// Drops DTR and RTS and closes the serial port (ShutterLineState := false); closing a closed
// port does nothing, and every error is ignored.
void ClosePort(orv::SerialPortHandle& handle);
