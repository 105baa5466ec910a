// Pseudo-terminals with modem lines. A Linux pseudo-terminal has no DTR and RTS: the kernel
// refuses TIOCMGET, TIOCMBIS, TIOCMBIC and TIOCMSET on it. This test binary answers those four
// requests itself for the pseudo-terminals a test registers, so the program's real serial path
// (QSerialPort and the ioctl calls it makes) can be read back line by line. Every other device
// and request goes to the system unchanged.
#pragma once

#include <QString>

#include <termios.h>

namespace orv::test {

// A pseudo-terminal pair held for one test; with `modemLines` its slave side carries emulated DTR
// and RTS, raised when the pair is made, as a serial driver raises them on open.
class PseudoTerminal {
public:
    explicit PseudoTerminal(bool modemLines = false);
    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    bool valid() const { return !path_.isEmpty(); }
    const QString& path() const { return path_; }
    termios settings() const;
    void setSettings(const termios& t);

    // DTR and RTS as TIOCMGET reads them (TIOCM_DTR | TIOCM_RTS bits); −1 when they cannot be
    // read.
    int lines() const;

private:
    int master_ = -1;
    int slave_ = -1;
    bool modemLines_ = false;
    QString path_;
};

} // namespace orv::test
