// Ends a program right after its window's first picture has reached the X server: the end point
// of the start-up benchmark, the same for Orvantica's launcher and for the bare Qt window.
#pragma once

#include <QEvent>
#include <QGuiApplication>
#include <QObject>
#include <QString>
#include <QTimer>

#include <xcb/xcb.h>

#include <cstdlib>

namespace orv::bench {

// An application-wide event filter: after the first paint event of the object named `window`,
// once the event loop comes round again (the picture is flushed to the display then), a round
// trip to the X server makes sure it has drawn it, and the process ends with code 0.
class ExitAfterFirstPaint : public QObject {
public:
    explicit ExitAfterFirstPaint(QString window) : window_(std::move(window)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!armed_ && event->type() == QEvent::Paint && watched->objectName() == window_) {
            armed_ = true;
            QTimer::singleShot(0, [] {
                if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>())
                    if (xcb_connection_t* c = x11->connection())
                        std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
                std::_Exit(0);
            });
        }
        return false;
    }

private:
    QString window_;
    bool armed_ = false;
};

} // namespace orv::bench
