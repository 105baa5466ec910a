// Orvantica: imaging workstation for astrophotography and scientific imaging.

#include <QDir>
#include <QStringList>

#include "frame/forms.h"
#include "frame/startup.h"
#include "frame/window_set.h"
#include "platform/application.h"
#include "platform/qt_ui.h"

int main(int argc, char** argv)
{
    orv::Application app(argc, argv);
    orv::QtUi qtUi;
    orv::setUi(&qtUi);

    const QStringList args = QCoreApplication::arguments();
    if (args.size() > 1) CommandLineFile = QDir::current().absoluteFilePath(args.at(1));

    createWindowSet();
    Form38->Show();
    return app.exec();
}
