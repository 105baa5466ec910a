// Writing a large file through one buffer of about a megabyte.
//
// Encoders put their bytes straight into the buffer (room() hands out space, advance() keeps
// what was written) and the writer passes the buffer on to the device whenever it fills: no
// per-value stream or string, and the whole file never has to be held in memory.
#pragma once

#include <QIODevice>
#include <QString>

#include <cstddef>
#include <cstring>
#include <vector>

namespace orv {

class ChunkWriter {
public:
    static constexpr std::size_t kDefaultCapacity = std::size_t(1) << 20;

    explicit ChunkWriter(QIODevice& out, std::size_t capacity = kDefaultCapacity);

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
