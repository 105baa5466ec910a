// The window base class: what every window of the program has in common.
//
// A window is created once at start-up (its constructor builds the controls, its creation
// handler FormCreate runs after the global pointer to it is set) and lives until the program
// ends. Show, Hide, Visible and ShowModal behave as the program's windows expect; closing a
// window hides it unless its FormClose handler decides otherwise.
#pragma once

#include <QLayout>
#include <QMainWindow>
#include <QPointer>
#include <QSize>
#include <QString>

#include <utility>

#include "platform/ui.h"

class QVBoxLayout;

enum class FormKind {
    TopLevel,  // one of the four windows that decide when the program ends
    Tool,      // modeless, stays on top
    Modal,     // shown modally, closes at the end of its Apply or OK
    NotOnTop,  // modeless, not kept on top
    Splash,    // borderless start-up window
    Empty,     // never shown
};

enum class CloseAction { None, Hide };

class Form : public QMainWindow {
    Q_OBJECT
public:
    // `number` gives the object name "Form<number>"; `clientSize` may be empty.
    Form(int number, const QString& caption, FormKind kind, QSize clientSize = {});

    int formNumber() const { return number_; }
    FormKind kind() const { return kind_; }

    // Creation handler; runs once after all earlier windows were created and the global set.
    virtual void FormCreate() {}

    // Shows the window (or its dock widget) above the others and makes it the active window.
    void Show();
    void Hide();
    bool Visible() const { return isVisible(); }
    // A window placed into a dock widget of another window: Show and Hide then act on the dock
    // widget (which Visible follows), and hiding the window itself hides its dock widget too.
    void setDockContainer(QWidget* container) { dockContainer_ = container; }
    QWidget* dockContainer() const { return dockContainer_; }
    // Shows the window modally through the user-interface seam; returns its modal result.
    int ShowModal();
    int modalResult() const { return modalResult_; }
    void setModalResult(int result) { modalResult_ = result; }
    // Ends a modal showing with `result`.
    void closeModal(int result);
    // Places the window centred on the desktop (the primary screen's work area) whenever it is
    // shown as a window of its own (never inside a dock widget or another window); otherwise the
    // window manager places it.
    void setCentredOnDesktop(bool centred) { centredOnDesktop_ = centred; }

signals:
    void hidden();
    void shown();

protected:
    virtual void FormShow() {}
    virtual void FormHide() {}
    // Runs when the user (or code) closes the window; set `action` to None to keep it open.
    virtual void FormClose(CloseAction& action) { (void)action; }

    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

    // The widget that holds the window's controls and its vertical layout.
    QWidget* body() const { return body_; }
    QVBoxLayout* bodyLayout() const { return layout_; }

    // Creates a control of type T named `name` in the window's body.
    template <class T, class... Args>
    T* addControl(const char* name, Args&&... args)
    {
        T* w = new T(std::forward<Args>(args)..., body_);
        w->setObjectName(QString::fromLatin1(name));
        addToBody(w);
        return w;
    }
    // Creates a control of type T named `name` in `container`, appended to the container's
    // layout (a row or group box of the body that has one).
    template <class T, class... Args>
    T* addControlTo(QWidget* container, const char* name, Args&&... args)
    {
        T* w = new T(std::forward<Args>(args)..., container);
        w->setObjectName(QString::fromLatin1(name));
        container->layout()->addWidget(w);
        return w;
    }
    // A row of the body whose controls are laid out left to right.
    QWidget* addRow();
    // Connects `signal` of `sender` to `handler`, running it guarded.
    template <class Sender, class Signal, class Handler>
    void onSignal(Sender* sender, Signal signal, Handler handler)
    {
        connect(sender, signal, this, orv::guardedSlot(std::move(handler)));
    }

private:
    void addToBody(QWidget* w);

    int number_;
    FormKind kind_;
    int modalResult_ = orv::mrNone;
    bool centredOnDesktop_ = false;
    QWidget* body_ = nullptr;
    QVBoxLayout* layout_ = nullptr;
    QPointer<QWidget> dockContainer_;
};
