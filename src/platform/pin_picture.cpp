/*
 * Turns a QLabel into a clickable pin picture. showPinPicture loads the icon for the state, and
 * onPictureClick installs a PictureClick filter, owned by the label, that runs the handler on a
 * left press. onPinClick and setUpPinPicture add the name, size and cursor, and togglePin flips
 * the caller's flag and redraws.
 */
#include "platform/pin_picture.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>

#include "acquisition/windows/camera_control_window.h"
#include "platform/ui.h"

namespace orv {

namespace {

class PictureClick : public QObject {
public:
    PictureClick(QLabel* picture, std::function<void()> handler) : QObject(picture), handler_(std::move(handler))
    {
        setObjectName(QStringLiteral("pictureClick"));  // marks the picture as one a click acts on
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The left press is consumed, so the label never sees it; other buttons and events pass
        // on.
        if (event->type() == QEvent::MouseButtonPress &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            guarded(handler_);
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> handler_;
};

} // namespace

void showPinPicture(QLabel* picture, bool pinned)
{
    const QString file = Form1->ProgramFolder + (pinned ? QStringLiteral("img/pin2.ico") : QStringLiteral("img/pin1.ico"));
    picture->setPixmap(QPixmap(file));
}

void onPictureClick(QLabel* picture, std::function<void()> handler)
{
    // A name already set is kept, so the "Pin" set by onPinClick before this call is not replaced
    // by the tooltip.
    if (picture->accessibleName().isEmpty()) picture->setAccessibleName(picture->toolTip());
    picture->installEventFilter(new PictureClick(picture, std::move(handler)));
}

void onPinClick(QLabel* picture, std::function<void()> onClick)
{
    picture->setAccessibleName(QStringLiteral("Pin"));
    onPictureClick(picture, std::move(onClick));
}

void setUpPinPicture(QLabel* picture, std::function<void()> onClick)
{
    picture->setFixedSize(33, 33);
    picture->setCursor(Qt::PointingHandCursor);
    onPinClick(picture, std::move(onClick));
}

void togglePin(QLabel* picture, bool& pinned)
{
    pinned = !pinned;
    showPinPicture(picture, pinned);
}

} // namespace orv
