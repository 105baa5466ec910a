/*
 * Intercepts every ioctl call of the test process and answers the four modem-line requests itself
 * for pseudo-terminals whose device number is registered, passing all other calls to the next
 * ioctl found through dlsym. PseudoTerminal registers its slave's device number with DTR and RTS
 * raised when built with modem lines, and removes it on destruction. The map of registered devices
 * is shared by both sides and guarded by one mutex.
 */
#include "pty_modem_lines.h"

#include <dlfcn.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdarg>
#include <map>
#include <mutex>

namespace {

std::mutex emulatedMutex;
// Modem bits of each registered pseudo-terminal, by its device number.
std::map<dev_t, int> emulated;

// The device number of `fd` when it is a registered pseudo-terminal.
bool emulatedDevice(int fd, dev_t& device)
{
    struct stat st{};
    // A failing fstat, for example on a closed descriptor, or any device that is not a character
    // device, sends the call on to the system.
    if (::fstat(fd, &st) != 0 || !S_ISCHR(st.st_mode)) return false;
    std::lock_guard lock(emulatedMutex);
    if (!emulated.count(st.st_rdev)) return false;
    device = st.st_rdev;
    return true;
}

using IoctlFunction = int (*)(int, unsigned long, ...);

IoctlFunction systemIoctl()
{
    // RTLD_NEXT finds the ioctl that this definition hides; the static makes the lookup run once,
    // on first use.
    static const auto f = reinterpret_cast<IoctlFunction>(::dlsym(RTLD_NEXT, "ioctl"));
    return f;
}

} // namespace

// Every ioctl of the process passes here; only the modem-line requests on registered
// pseudo-terminals are answered here.
extern "C" int ioctl(int fd, unsigned long request, ...) noexcept
{
    va_list args;
    va_start(args, request);
    // Each of the four modem requests takes one int pointer, so the first variadic argument is
    // read as a pointer and also passed on unchanged for every other request.
    void* argument = va_arg(args, void*);
    va_end(args);

    const bool modemRequest = request == TIOCMGET || request == TIOCMBIS || request == TIOCMBIC ||
                              request == TIOCMSET;
    dev_t device{};
    if (modemRequest && argument && emulatedDevice(fd, device)) {
        int* bits = static_cast<int*>(argument);
        std::lock_guard lock(emulatedMutex);
        int& lines = emulated[device];
        switch (request) {
        case TIOCMGET: *bits = lines; break;
        // Only DTR and RTS are kept: TIOCMBIS with TIOCM_DTR | TIOCM_CTS raises DTR alone, and
        // TIOCMSET with 0 drops both.
        case TIOCMBIS: lines |= *bits & (TIOCM_DTR | TIOCM_RTS); break;
        case TIOCMBIC: lines &= ~*bits; break;
        case TIOCMSET: lines = *bits & (TIOCM_DTR | TIOCM_RTS); break;
        }
        return 0;
    }
    return systemIoctl()(fd, request, argument);
}

namespace orv::test {

PseudoTerminal::PseudoTerminal(bool modemLines) : modemLines_(modemLines)
{
    char name[256] = {};
    if (openpty(&master_, &slave_, name, nullptr, nullptr) != 0) return;
    path_ = QString::fromLocal8Bit(name);
    if (modemLines_) {
        struct stat st{};
        ::fstat(slave_, &st);
        std::lock_guard lock(emulatedMutex);
        // Later calls are matched by this device number, so an ioctl on any descriptor opened on
        // the slave's path sees these bits.
        emulated[st.st_rdev] = TIOCM_DTR | TIOCM_RTS;
    }
}

PseudoTerminal::~PseudoTerminal()
{
    if (modemLines_ && slave_ >= 0) {
        struct stat st{};
        ::fstat(slave_, &st);
        std::lock_guard lock(emulatedMutex);
        emulated.erase(st.st_rdev);
    }
    if (slave_ >= 0) ::close(slave_);
    if (master_ >= 0) ::close(master_);
}

termios PseudoTerminal::settings() const
{
    termios t{};
    tcgetattr(master_, &t);
    return t;
}

void PseudoTerminal::setSettings(const termios& t) { tcsetattr(slave_, TCSANOW, &t); }

int PseudoTerminal::lines() const
{
    int bits = 0;
    // Masking leaves only DTR and RTS; an unregistered pair reaches the kernel, which refuses the
    // request, giving -1.
    return ::ioctl(slave_, TIOCMGET, &bits) == 0 ? bits & (TIOCM_DTR | TIOCM_RTS) : -1;
}

} // namespace orv::test
