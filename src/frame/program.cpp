#include "frame/program.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QStringList>
#include <QTimer>

#include "core/parallel.h"
#include "frame/forms.h"
#include "frame/shutdown.h"
#include "frame/startup.h"
#include "frame/window_set.h"
#include "platform/application.h"
#include "platform/qt_ui.h"

namespace {

// Shows the launcher and lets its first picture reach the display before the other windows are
// made: the user sees the program at once. Only the launcher exists yet, and no input is handled
// until the event loop runs, when every window exists.
void showLauncherAtOnce()
{
    class FirstPaint : public QObject {
    public:
        bool painted = false;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Paint) painted = true;
            return false;
        }
    } watch;
    Form38->installEventFilter(&watch);
    Form38->Show();
    QElapsedTimer waited;
    waited.start();
    // A window system that never exposes the window must not hold up the start.
    QTimer wake;
    wake.start(10);
    while (!watch.painted && waited.elapsed() < 250)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    Form38->removeEventFilter(&watch);
}

} // namespace

int runProgram(int argc, char** argv, const std::function<void()>& applicationMade)
{
    orv::setUpParallelWork();
    orv::Application app(argc, argv);
    if (applicationMade) applicationMade();
    orv::QtUi qtUi;
    orv::setUi(&qtUi);
    endEventLoopOnTermination(app);

    // The image file to open at start; Qt has taken its own options out of the arguments.
    const QStringList args = QCoreApplication::arguments();
    if (args.size() > 1 && !args.at(1).isEmpty()) CommandLineFile = QDir::current().absoluteFilePath(args.at(1));

    createWindowSet(showLauncherAtOnce);
    if (terminationRequested()) {
        endShutterUse();
        return 0;
    }
    Form38->Show();
    return runUntilProgramEnd(app);
}
