#include "platform/application.h"

#include <QImageReader>

#include "platform/ui.h"

namespace orv {

Application::Application(int& argc, char** argv) : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("Orvantica"));
    setOrganizationName(QStringLiteral("Orvantica"));
    // The windows decide when the program ends, not the last visible window.
    setQuitOnLastWindowClosed(false);
    // Large images are the point of the program: the image size limit is the program's own.
    QImageReader::setAllocationLimit(0);
}

bool Application::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        showUnhandledError(e);
    } catch (...) {
        showUnhandledError();
    }
    return false;
}

} // namespace orv
