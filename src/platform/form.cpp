#include "platform/form.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QScreen>
#include <QVBoxLayout>

Form::Form(int number, const QString& caption, FormKind kind, QSize clientSize)
    : QMainWindow(nullptr), number_(number), kind_(kind)
{
    setObjectName(QStringLiteral("Form%1").arg(number));
    setWindowTitle(caption);
    switch (kind) {
    case FormKind::Tool:
        setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint);
        break;
    case FormKind::Modal:
        setWindowFlags(Qt::Dialog);
        break;
    case FormKind::Splash:
        setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);
        break;
    case FormKind::TopLevel:
    case FormKind::NotOnTop:
    case FormKind::Empty:
        setWindowFlags(Qt::Window);
        break;
    }
    body_ = new QWidget(this);
    body_->setObjectName(QStringLiteral("body"));
    layout_ = new QVBoxLayout(body_);
    layout_->setContentsMargins(4, 4, 4, 4);
    layout_->setSpacing(2);
    setCentralWidget(body_);
    if (clientSize.isValid()) resize(clientSize);
}

void Form::addToBody(QWidget* w) { layout_->addWidget(w); }

QWidget* Form::addRow()
{
    auto* row = new QWidget(body_);
    auto* rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    addToBody(row);
    return row;
}

void Form::Show()
{
    show();
    if (dockContainer_) dockContainer_->show();
    QWidget* window = dockContainer_ ? dockContainer_.data() : static_cast<QWidget*>(this);
    if (!orv::headlessPlatform()) window->raise();
    // A window a command shows takes the keyboard: the window manager would otherwise leave it
    // with the window that was active before (after a file dialog, the editor).
    if (window->isWindow()) window->activateWindow();
}

void Form::Hide()
{
    if (dockContainer_) dockContainer_->hide();
    else hide();
}

int Form::ShowModal() { return orv::ui().runModal(*this); }

void Form::closeModal(int result)
{
    modalResult_ = result;
    hide();
}

void Form::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (event->spontaneous()) return;
    // Only a window of its own is centred: inside a dock widget (floating or docked) or a panel
    // the move would push the window out of its container's visible area.
    if (centredOnDesktop_ && isWindow() && !dockContainer_)
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            QRect frame = frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            move(frame.topLeft());
        }
    orv::guarded([this] { FormShow(); });
    emit shown();
}

void Form::hideEvent(QHideEvent* event)
{
    QMainWindow::hideEvent(event);
    if (event->spontaneous()) return;
    // Hidden by itself (not with its dock widget): the dock widget goes with it.
    if (dockContainer_ && isHidden()) dockContainer_->hide();
    orv::guarded([this] { FormHide(); });
    emit hidden();
}

void Form::closeEvent(QCloseEvent* event)
{
    CloseAction action = CloseAction::Hide;
    orv::guarded([&] { FormClose(action); });
    if (action == CloseAction::None)
        event->ignore();
    else
        event->accept();
}
