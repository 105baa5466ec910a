// A paint area that shows an off-screen bitmap: the editor's view Image1 and overview Image2.
//
// The widget draws its bitmap at (0, 0) and, on top of it, an optional one-pixel red frame (the
// viewport frame of the overview). The bitmap belongs to the editor; the widget only shows it.
#pragma once

#include <QImage>
#include <QWidget>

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

    // What the widget shows: the bitmap with the frame drawn over it.
    QImage picture() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const QImage* bitmap_ = nullptr;
    std::optional<TRect> frame_;
};
