// Direct access to the pixels of a 32-bit off-screen bitmap by [x][y].
//
// A pixel table names a QImage of Format_RGB32; entry [x][y] is the pixel in column x of row y
// (row 0 at the top), four bytes blue, green, red and a fourth byte, in that order. Code writes
// screen pixels through it without going through the bitmap's row access each time.
#pragma once

#include <QImage>

#include <cstdint>

class TPixelTable {
public:
    // Pixels of one bitmap column.
    class Column {
    public:
        Column(QImage* image, int x) : image_(image), x_(x) {}
        // The four bytes (blue, green, red, fourth) of the pixel in row y.
        std::uint8_t* operator[](int y) const { return image_->scanLine(y) + 4 * x_; }

    private:
        QImage* image_;
        int x_;
    };

    // Makes the table name the pixels of `image` (not owned; a 32-bit image), or nothing.
    void link(QImage* image) { image_ = image && !image->isNull() ? image : nullptr; }
    // Empties the table.
    void clear() { image_ = nullptr; }
    bool empty() const { return image_ == nullptr; }
    int width() const { return image_ ? image_->width() : 0; }
    int height() const { return image_ ? image_->height() : 0; }
    QImage* image() const { return image_; }

    Column operator[](int x) const { return Column(image_, x); }

private:
    QImage* image_ = nullptr;
};
