#include "frame/shutdown.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

#include "frame/forms.h"
#include "platform/ui.h"

bool topLevelVisibleBesides(const Form* except)
{
    for (const Form* w : {static_cast<const Form*>(Form38), static_cast<const Form*>(Form1),
                          static_cast<const Form*>(Form4), static_cast<const Form*>(Form11)})
        if (w && w != except && w->Visible()) return true;
    return false;
}

namespace {

// The editor holds an image: its edited plane or any colour plane is loaded. Some readers (FITS)
// fill only the colour planes and leave the edited plane unallocated.
bool editorHoldsImage()
{
    const TForm11& e = *Form11;
    return e.LayerPlane.columns() != 0 || e.RedLoaded || e.GreenLoaded || e.BlueLoaded;
}

} // namespace

bool confirmProgramEnd()
{
    // An editor without an image has nothing to lose.
    if (!editorHoldsImage()) return true;
    if (!Form85->CheckBox2->isChecked()) return true;
    return orv::messageDlg(TranslationStrings(45), orv::MsgIcon::Warning, orv::MsgYes | orv::MsgNo) ==
           orv::MsgYes;
}

void endShutterUse()
{
    if (Form1) orv::guarded([] { Form1->endShutterUse(); });
}

void endProgram()
{
    // The shutter closes first: a message box about the settings must not hold it open.
    endShutterUse();
    // Whatever happens while the settings are written, the program ends: every window may be
    // hidden already, and a program without a window could not be closed any more.
    orv::guarded([] { Form1->SaveSettings1(); });
    orv::ui().exitProcess(0);
}

void endProgramWhenNoTopLevelVisible()
{
    if (topLevelVisibleBesides(nullptr)) return;
    endProgram();
}

namespace {

int terminationSocket[2] = {-1, -1};
bool terminationSeen = false;

void onTerminationSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(terminationSocket[1], &byte, 1);
}

} // namespace

void endEventLoopOnTermination(QCoreApplication& app)
{
    if (terminationSocket[0] < 0) {
        if (::socketpair(AF_UNIX, SOCK_STREAM, 0, terminationSocket) != 0) return;
        auto* notifier = new QSocketNotifier(terminationSocket[0], QSocketNotifier::Read, &app);
        QObject::connect(notifier, &QSocketNotifier::activated, &app, [] {
            char byte = 0;
            [[maybe_unused]] const ssize_t n = ::read(terminationSocket[0], &byte, 1);
            terminationSeen = true;
            QCoreApplication::exit(0);
        });
    }
    struct sigaction action = {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    // The terminal the program was started from sends SIGHUP when it closes, and Ctrl+\ SIGQUIT:
    // each ends the program as SIGTERM and SIGINT do, so no shutter stays open behind it.
    for (const int number : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) sigaction(number, &action, nullptr);
}

bool terminationRequested() { return terminationSeen; }

int runUntilProgramEnd(QCoreApplication& app)
{
    const int code = app.exec();
    // However the loop ended (the close rule, a signal), no shutter stays open behind it.
    endShutterUse();
    return code;
}
