// Planes: the two-level [x][y] arrays that hold image samples, masks and spectra.
//
// A plane is one contiguous column-major buffer: column x holds entries 0..rows()−1, so
// plane[x][y] is entry y of column x and a column is a contiguous run of memory. Image planes
// are indexed from 1 with index 0 present but holding no sample; y = 1 is the bottom row.
//
// Storage is shared as a whole: shareFrom() makes two planes name the same samples, so a sample
// written through one is read through the other. allocate() always gives the plane storage of
// its own (zero-filled, keeping the samples that fit), which separates it from any plane it
// shared with. The copy constructor is deleted so that sharing never happens by accident;
// clone() is a plain deep copy.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>

namespace orv {

template <class T>
class Plane {
public:
    Plane() = default;
    Plane(int columns, int rows) { allocate(columns, rows); }
    Plane(const Plane&) = delete;
    Plane& operator=(const Plane&) = delete;
    Plane(Plane&& other) noexcept { swap(other); }
    Plane& operator=(Plane&& other) noexcept
    {
        Plane tmp(std::move(other));
        swap(tmp);
        return *this;
    }

    // Gives the plane `columns` × `rows` entries of its own: new entries are zero, entries that
    // fit both sizes keep their values. Negative sizes count as 0.
    void allocate(int columns, int rows)
    {
        columns = std::max(columns, 0);
        rows = std::max(rows, 0);
        if (columns == columns_ && rows == rows_ && buffer_ && buffer_.use_count() == 1) return;
        if (columns == 0 || rows == 0) {
            release();
            columns_ = columns;
            rows_ = rows;
            return;
        }
        const std::size_t n = static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows);
        if (n / static_cast<std::size_t>(columns) != static_cast<std::size_t>(rows)) throw std::bad_alloc();
        std::shared_ptr<T[]> fresh(new T[n]());
        if (buffer_) {
            const int keepCols = std::min(columns, columns_);
            const int keepRows = std::min(rows, rows_);
            for (int x = 0; x < keepCols; ++x)
                std::copy_n(buffer_.get() + static_cast<std::size_t>(x) * rows_, keepRows,
                            fresh.get() + static_cast<std::size_t>(x) * rows);
        }
        buffer_ = std::move(fresh);
        columns_ = columns;
        rows_ = rows;
    }

    // Gives the plane `columns` × `rows` entries of its own whose values are left unset, for a
    // reader that fills every entry at once (clearing a large plane first costs as much as
    // reading it). Negative sizes count as 0.
    void allocateUninitialized(int columns, int rows)
    {
        columns = std::max(columns, 0);
        rows = std::max(rows, 0);
        release();
        if (columns == 0 || rows == 0) {
            columns_ = columns;
            rows_ = rows;
            return;
        }
        const std::size_t n = static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows);
        if (n / static_cast<std::size_t>(columns) != static_cast<std::size_t>(rows)) throw std::bad_alloc();
        buffer_ = std::shared_ptr<T[]>(new T[n]);
        columns_ = columns;
        rows_ = rows;
    }

    // Drops the storage: the plane has length 0.
    void release()
    {
        buffer_.reset();
        columns_ = 0;
        rows_ = 0;
    }

    // Makes this plane name the same storage as `other`.
    void shareFrom(const Plane& other)
    {
        buffer_ = other.buffer_;
        columns_ = other.columns_;
        rows_ = other.rows_;
    }

    Plane clone() const
    {
        Plane copy;
        if (buffer_) {
            copy.buffer_ = std::shared_ptr<T[]>(new T[size()]);
            std::copy_n(buffer_.get(), size(), copy.buffer_.get());
        }
        copy.columns_ = columns_;
        copy.rows_ = rows_;
        return copy;
    }

    bool sharesWith(const Plane& other) const { return buffer_ && buffer_ == other.buffer_; }

    // Number of columns (the length of the outer level); 0 when not allocated.
    int columns() const { return columns_; }
    // Number of entries of each column.
    int rows() const { return rows_; }
    bool empty() const { return columns_ == 0 || rows_ == 0; }
    std::size_t size() const { return static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_); }

    // True when [x][y] lies inside the storage.
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < columns_ && y < rows_; }
    // True when the plane holds an image of w × h samples (x = 1..w, y = 1..h), w and h ≥ 1.
    bool covers(int w, int h) const { return w >= 1 && h >= 1 && columns_ > w && rows_ > h; }

    T* operator[](int x) { return buffer_.get() + static_cast<std::ptrdiff_t>(x) * rows_; }
    const T* operator[](int x) const { return buffer_.get() + static_cast<std::ptrdiff_t>(x) * rows_; }
    T* column(int x) { return (*this)[x]; }
    const T* column(int x) const { return (*this)[x]; }
    T* data() { return buffer_.get(); }
    const T* data() const { return buffer_.get(); }

    void fill(T value)
    {
        if (buffer_) std::fill_n(buffer_.get(), size(), value);
    }

    void swap(Plane& other) noexcept
    {
        std::swap(buffer_, other.buffer_);
        std::swap(columns_, other.columns_);
        std::swap(rows_, other.rows_);
    }

private:
    std::shared_ptr<T[]> buffer_;
    int columns_ = 0;
    int rows_ = 0;
};

using ImagePlane = Plane<std::uint16_t>;
using MaskPlane = Plane<std::uint8_t>;
using SpectrumPlane = Plane<double>;

// A width and a height.
struct PlaneSize {
    std::int32_t width = 0;
    std::int32_t height = 0;
    bool operator==(const PlaneSize&) const = default;
};

} // namespace orv

// The names the rest of the program uses for these types.
using TImagePlane = orv::ImagePlane;
using TMaskPlane = orv::MaskPlane;
using TSpectrumPlane = orv::SpectrumPlane;
using TPlaneSize = orv::PlaneSize;
