// A paint area that shows an off-screen bitmap: the editor's view Image1 and overview Image2.
//
// The widget draws its bitmap at (0, 0) and, on top of it, an optional one-pixel red frame (the
// viewport frame of the overview) and an optional overlay (the view's rubber band and picked
// square). The bitmap belongs to the editor; the widget only shows it. Mouse presses, moves,
// releases and clicks are reported in widget-local pixels.
#pragma once

#include <QImage>
#include <QWidget>

#include <functional>
#include <optional>

#include "document/editor_document.h"

class BitmapView : public QWidget {
    Q_OBJECT
public:
    explicit BitmapView(QWidget* parent = nullptr);

    // The bitmap shown (not owned); null shows nothing.
    void setBitmap(const QImage* bitmap);
    const QImage* bitmap() const { return bitmap_; }

    // A red one-pixel frame drawn over the bitmap: columns Left and Right − 1, rows Top and
    // Bottom − 1; nothing when the rectangle is empty.
    void setFrame(std::optional<TRect> frame);
    const std::optional<TRect>& frame() const { return frame_; }

    // Drawn over the bitmap and the frame at every paint; empty draws nothing.
    using Overlay = std::function<void(QPainter&)>;
    void setOverlay(Overlay overlay);

    // What the widget shows: the bitmap with the frame and the overlay drawn over it.
    QImage picture() const;

signals:
    // A mouse button went down or up at `at`; `button` is the one that changed.
    void mousePressed(Qt::MouseButton button, QPoint at);
    void mouseReleased(Qt::MouseButton button, QPoint at);
    // The mouse moved to `at` (also without a button held when mouse tracking is on).
    void mouseMoved(Qt::MouseButtons buttons, QPoint at);
    // The left button went down and came up again over the widget (before mouseReleased).
    void clicked(QPoint at);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    const QImage* bitmap_ = nullptr;
    std::optional<TRect> frame_;
    Overlay overlay_;
    bool leftPressed_ = false;
};
