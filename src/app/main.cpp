// Orvantica: imaging workstation for astrophotography and scientific imaging.

#include <QDir>
#include <QStringList>

#include "frame/forms.h"
#include "frame/shutdown.h"
#include "frame/startup.h"
#include "frame/window_set.h"
#include "platform/application.h"
#include "platform/qt_ui.h"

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
    if (terminationRequested()) {
        endShutterUse();
        return 0;
    }
    Form38->Show();
    return runUntilProgramEnd(app);
}
