#include "acquisition/port_lines.h"

#include "platform/ui.h"

std::uint8_t PortMode = 0;
std::uint16_t LptAddress = 0;
bool ShutterLineState = false;

namespace orv {

namespace {

int runs = 0;
SerialPortHandle* deferredClose = nullptr;
bool requested = false;
// The parallel port claimed with its lines raised, or 0. A port is claimed only while its lines
// are raised: dropping them gives it back, so an idle program holds no parallel port.
std::uint16_t heldParallel = 0;
// The parallel port last taken (written 0 or raised) since it was chosen, or 0.
std::uint16_t takenParallel = 0;
// A message about a busy port is on screen (the runs' timers may switch again meanwhile).
bool busyReportOpen = false;

void reportBusy(std::uint16_t address)
{
    if (busyReportOpen) return;
    busyReportOpen = true;
    orv::guarded([address] { messageDlg(parallelPortBusyText(address), MsgIcon::Error, MsgOk); });
    busyReportOpen = false;
}

// Writes 0 to the parallel port at `address` and gives it back at once; true when written.
bool dropParallel(std::uint16_t address)
{
    const ParallelWrite written = shutterLines().writeParallel(address, 0);
    shutterLines().releaseParallel();
    if (heldParallel == address) heldParallel = 0;
    return written == ParallelWrite::Written;
}

// Closes the serial port and gives the parallel port back, both with their lines dropped.
void closeAndRelease(SerialPortHandle& handle)
{
    ClosePort(handle);
    releaseParallelPort();
}

} // namespace

bool SerialPortHandle::open(int n, const SerialLineSettings& settings)
{
    close();
    auto port = shutterLines().openSerial(n, settings);
    if (!port) return false;
    port_ = std::move(port);
    number_ = n;
    return true;
}

bool SerialPortHandle::setLines(bool dtr, bool rts)
{
    return isOpen() && port_->setLines(dtr, rts);
}

void SerialPortHandle::close()
{
    if (isOpen()) {
        // The lines go down on an open port, never through a hang-up the device may not do.
        port_->setLines(false, false);
        ShutterLineState = false;
    }
    if (port_) port_->close();
    port_.reset();
    number_ = 0;
}

QString serialPortCaption(int portNumber)
{
    return portNumber != 0 ? QStringLiteral("COM ") + QString::number(portNumber)
                           : QStringLiteral("not found");
}

QString parallelPortCaption(int portNumber)
{
    return portNumber != 0 ? QStringLiteral("LPT ") + QString::number(portNumber)
                           : QStringLiteral("not found");
}

QString parallelPortBusyText(std::uint16_t address)
{
    return QStringLiteral("The parallel port LPT%1 (%2) is in use by another program: the shutter lines cannot "
                          "be switched through it.")
        .arg(parallelPortIndex(address))
        .arg(parallelDevicePath(address));
}

std::uint16_t lptAddressOf(int portNumber)
{
    switch (portNumber) {
    case 1: return 888;
    case 2: return 632;
    case 3: return 376;
    default: return 0;
    }
}

void lineRunStarted() { ++runs; }

void lineRunEnded()
{
    if (runs > 0) --runs;
    if (runs == 0 && deferredClose) {
        SerialPortHandle* handle = deferredClose;
        deferredClose = nullptr;
        closeAndRelease(*handle);
    }
}

int activeLineRuns() { return runs; }

void closePortWhenIdle(SerialPortHandle& handle)
{
    if (runs > 0) {
        deferredClose = &handle;
        return;
    }
    deferredClose = nullptr;
    closeAndRelease(handle);
}

void cancelDeferredClose() { deferredClose = nullptr; }

bool linesRequested() { return requested; }

void chooseParallelAddress(std::uint16_t address)
{
    if (address == 0) return;
    if (heldParallel != 0 && heldParallel != address) releaseParallelPort();
    LptAddress = address;
    if (takenParallel == address) return;
    // The first take drops the lines: a shutter left open by a copy of the program that was
    // killed closes now. A port that another process holds is left alone and reported.
    const ParallelWrite written = shutterLines().writeParallel(address, 0);
    shutterLines().releaseParallel();
    if (written == ParallelWrite::Written) takenParallel = address;
    if (written == ParallelWrite::Busy) reportBusy(address);
}

void releaseParallelPort()
{
    if (heldParallel != 0) dropParallel(heldParallel);
    heldParallel = 0;
    takenParallel = 0;
    shutterLines().releaseParallel();
}

void releaseShutterPort(SerialPortHandle& handle)
{
    deferredClose = nullptr;
    closeAndRelease(handle);
    LptAddress = 0;
}

} // namespace orv

bool OpenPort(orv::SerialPortHandle& handle, int n, int baudRate, int byteSize, int stopBits,
              int parity)
{
    return handle.open(n, orv::SerialLineSettings{baudRate, byteSize, stopBits, parity});
}

bool SetLines(orv::SerialPortHandle& handle, bool dtr, bool rts)
{
    orv::requested = rts;
    if (PortMode == 1) {
        if (LptAddress == 0) return false;
        if (orv::heldParallel != 0 && orv::heldParallel != LptAddress) orv::releaseParallelPort();
        if (!rts) {
            // Dropped lines need no claim: the port goes back at once.
            if (!orv::dropParallel(LptAddress)) return false;
            orv::takenParallel = LptAddress;
            return true;
        }
        const orv::ParallelWrite written = orv::shutterLines().writeParallel(LptAddress, 255);
        if (written == orv::ParallelWrite::Busy) orv::reportBusy(LptAddress);
        if (written != orv::ParallelWrite::Written) {
            orv::shutterLines().releaseParallel();
            return false;
        }
        orv::heldParallel = LptAddress;
        orv::takenParallel = LptAddress;
        return true;
    }
    // A closed port is left alone: nothing is switched and the LED state stays as it was.
    if (!handle.isOpen()) return false;
    ShutterLineState = rts;
    return handle.setLines(dtr, rts);
}

void ClosePort(orv::SerialPortHandle& handle) { handle.close(); }
