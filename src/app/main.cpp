// Orvantica: imaging workstation for astrophotography and scientific imaging.

#include <QDir>
#include <QSocketNotifier>
#include <QStringList>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

#include "frame/forms.h"
#include "frame/startup.h"
#include "frame/window_set.h"
#include "platform/application.h"
#include "platform/qt_ui.h"

namespace {

int terminationSocket[2] = {-1, -1};
bool terminationRequested = false;

void onTerminationSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(terminationSocket[1], &byte, 1);
}

// SIGTERM and SIGINT end the event loop with code 0 instead of killing the process wherever it
// is: a signal that arrives during start-up takes effect once start-up is complete (a message box
// open meanwhile is closed), so no file is left half written. The settings are not written:
// only closing the windows does that.
void endEventLoopOnTermination(QCoreApplication& app)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, terminationSocket) != 0) return;
    auto* notifier = new QSocketNotifier(terminationSocket[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [] {
        char byte = 0;
        [[maybe_unused]] const ssize_t n = ::read(terminationSocket[0], &byte, 1);
        terminationRequested = true;
        QCoreApplication::exit(0);
    });
    struct sigaction action = {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

} // namespace

int main(int argc, char** argv)
{
    orv::Application app(argc, argv);
    orv::QtUi qtUi;
    orv::setUi(&qtUi);
    endEventLoopOnTermination(app);

    // The image file to open at start; Qt has taken its own options out of the arguments.
    const QStringList args = QCoreApplication::arguments();
    if (args.size() > 1 && !args.at(1).isEmpty()) CommandLineFile = QDir::current().absoluteFilePath(args.at(1));

    createWindowSet();
    if (terminationRequested) return 0;
    Form38->Show();
    return app.exec();
}
