#include "document/windows/dock_host.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDockWidget>

#include "document/windows/editor_window.h"
#include "frame/forms.h"

namespace orv {

namespace {

// The dock widget's close box closes the window inside: its closing handler decides, and a
// window that stays open keeps its dock widget open.
class CloseForwarder final : public QObject {
public:
    CloseForwarder(QDockWidget* dock, Form* window) : QObject(dock), window_(window) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Close || !window_) return QObject::eventFilter(watched, event);
        QCloseEvent close;
        QCoreApplication::sendEvent(window_, &close);
        if (close.isAccepted()) return false;
        event->ignore();
        return true;
    }

private:
    Form* window_;
};

} // namespace

QDockWidget* dockWidgetOf(const Form& window) { return qobject_cast<QDockWidget*>(window.dockContainer()); }

QDockWidget* dockIntoEditor(TForm11& editor, Form& window)
{
    if (QDockWidget* existing = dockWidgetOf(window)) return existing;
    const bool wasVisible = window.isVisible();

    auto* dock = new QDockWidget(window.windowTitle(), &editor);
    dock->setObjectName(window.objectName() + QStringLiteral("Dock"));
    dock->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable |
                      QDockWidget::DockWidgetClosable);
    dock->setAllowedAreas(Qt::AllDockWidgetAreas);
    editor.addDockWidget(Qt::RightDockWidgetArea, dock);
    dock->setFloating(true);
    dock->hide();

    // From here on the window is a part of its dock widget, shown whenever the dock widget is.
    window.setWindowFlags(Qt::Widget);
    dock->setWidget(&window);
    window.show();
    window.setDockContainer(dock);
    QObject::connect(&window, &QWidget::windowTitleChanged, dock, &QWidget::setWindowTitle);
    dock->installEventFilter(new CloseForwarder(dock, &window));

    if (wasVisible) window.Show();
    return dock;
}

void dockEditorToolWindows()
{
    if (!Form11) return;
    for (Form* window : {static_cast<Form*>(Form15), static_cast<Form*>(Form54), static_cast<Form*>(Form67),
                         static_cast<Form*>(Form42), static_cast<Form*>(Form95), static_cast<Form*>(Form73),
                         static_cast<Form*>(Form94)})
        if (window) dockIntoEditor(*Form11, *window);
}

} // namespace orv
