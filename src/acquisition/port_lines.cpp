#include "acquisition/port_lines.h"

std::uint8_t PortMode = 0;
std::uint16_t LptAddress = 0;
bool ShutterLineState = false;

namespace orv {

namespace {

int runs = 0;
SerialPortHandle* deferredClose = nullptr;
bool requested = false;
// The parallel port written last and the byte it holds; 0 when none is held.
std::uint16_t heldParallel = 0;
std::uint8_t heldByte = 0;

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
}

void releaseParallelPort()
{
    if (heldParallel != 0 && heldByte != 0) shutterLines().writeParallel(heldParallel, 0);
    heldParallel = 0;
    heldByte = 0;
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
        const std::uint8_t byte = rts ? 255 : 0;
        if (!orv::shutterLines().writeParallel(LptAddress, byte)) return false;
        orv::heldParallel = LptAddress;
        orv::heldByte = byte;
        return true;
    }
    // A closed port is left alone: nothing is switched and the LED state stays as it was.
    if (!handle.isOpen()) return false;
    ShutterLineState = rts;
    return handle.setLines(dtr, rts);
}

void ClosePort(orv::SerialPortHandle& handle) { handle.close(); }
