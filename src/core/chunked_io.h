// Reading and writing large files through one buffer of about a megabyte.
//
// Codecs work on the buffer directly: a reader asks for the bytes it needs next (want()) and
// says how far it got (setPosition()); a writer takes room in the buffer (room()) and keeps what
// it wrote (advance()). The buffer is refilled from or passed on to the device as needed, so no
// value goes through a stream or a string and the file never has to be held in memory as a
// whole.
#pragma once

#include <QIODevice>
#include <QString>

#include <cstddef>
#include <cstring>
#include <memory>
#include <vector>

namespace orv {

inline constexpr std::size_t kChunkBytes = std::size_t(1) << 20;

// Starts writing what has been handed to `out` so far from the system's cache to the disk,
// without waiting, when `out` is a file on a system that allows it (Linux). A writer that makes
// a large file block by block calls it after each block: the disk then works while the next
// blocks are made, and the final flush of a safe replacement (QSaveFile::commit) finds little
// left to wait for. Other devices are left alone; a refusal changes nothing.
void startWriteback(QIODevice& out);

class ChunkReader {
public:
    explicit ChunkReader(QIODevice& in, std::size_t capacity = kChunkBytes);

    // The bytes read and not yet used.
    const char* begin() const { return at_; }
    const char* end() const { return end_; }
    std::size_t available() const { return std::size_t(end_ - at_); }
    // Marks the bytes before `p` (a position in begin()..end()) as used.
    void setPosition(const char* p) { at_ = p; }
    void skip(std::size_t n) { at_ += n; }

    // Reads on until at least `n` bytes are available, filling the buffer as far as it goes
    // (it grows when `n` is larger). False when the file ends first or reading fails.
    bool want(std::size_t n);
    // Reads on when every byte has been used; false at the end of the file.
    bool refill() { return at_ < end_ || want(1); }
    // True after a read error (error() says which).
    bool failed() const { return !error_.isEmpty(); }
    const QString& error() const { return error_; }
    // Bytes of the device used so far.
    qint64 position() const { return offset_ + (at_ - buffer_.get()); }

private:
    QIODevice& in_;
    // Left unset until read into: the reads fill it, and clearing a buffer of several megabytes
    // costs as much as a read.
    std::unique_ptr<char[]> buffer_;
    std::size_t capacity_;
    const char* at_;
    const char* end_;
    qint64 offset_ = 0;  // device position of buffer_[0]
    bool atEnd_ = false;
    QString error_;
};

class ChunkWriter {
public:
    explicit ChunkWriter(QIODevice& out, std::size_t capacity = kChunkBytes);

    // At least `n` (≤ the capacity) writable bytes at the returned position; writes the
    // buffered bytes first when fewer are free.
    char* room(std::size_t n)
    {
        if (std::size_t(end_ - at_) < n) flush();
        return at_;
    }
    // Keeps the bytes written up to `to` (a position inside the last room()).
    void advance(char* to) { at_ = to; }

    void append(const char* bytes, std::size_t n);
    void append(const QByteArray& bytes) { append(bytes.constData(), std::size_t(bytes.size())); }

    // Writes the buffered bytes to the device.
    void flush();
    // True while every write succeeded; error() gives the device's reason after a failure.
    bool ok() const { return error_.isEmpty(); }
    const QString& error() const { return error_; }

private:
    QIODevice& out_;
    std::vector<char> buffer_;
    char* at_;
    char* end_;
    QString error_;
};

} // namespace orv
