#include "core/chunked_io.h"

#include <algorithm>

namespace orv {

namespace {

QString deviceError(const QIODevice& device, const char* fallback)
{
    const QString why = device.errorString();
    return why.isEmpty() ? QString::fromLatin1(fallback) : why;
}

} // namespace

ChunkReader::ChunkReader(QIODevice& in, std::size_t capacity) : in_(in), buffer_(std::max<std::size_t>(capacity, 64))
{
    at_ = end_ = buffer_.data();
}

bool ChunkReader::want(std::size_t n)
{
    if (available() >= n) return true;
    // Keep the unused bytes at the front, then read as much as fits.
    const std::size_t kept = available();
    const std::size_t used = std::size_t(at_ - buffer_.data());
    if (n > buffer_.size()) {
        std::vector<char> larger(n);
        std::memcpy(larger.data(), at_, kept);
        buffer_.swap(larger);
    } else {
        std::memmove(buffer_.data(), at_, kept);
    }
    offset_ += qint64(used);
    at_ = buffer_.data();
    end_ = at_ + kept;
    while (available() < n && !atEnd_ && !failed()) {
        char* const tail = buffer_.data() + available();
        const qint64 got = in_.read(tail, qint64(buffer_.size() - available()));
        if (got < 0) error_ = deviceError(in_, "Read error");
        else if (got == 0) atEnd_ = true;
        else end_ += got;
    }
    return available() >= n;
}

ChunkWriter::ChunkWriter(QIODevice& out, std::size_t capacity)
    : out_(out), buffer_(std::max<std::size_t>(capacity, 64))
{
    at_ = buffer_.data();
    end_ = buffer_.data() + buffer_.size();
}

void ChunkWriter::append(const char* bytes, std::size_t n)
{
    while (n > 0) {
        if (at_ == end_) flush();
        const std::size_t part = std::min<std::size_t>(n, std::size_t(end_ - at_));
        std::memcpy(at_, bytes, part);
        at_ += part;
        bytes += part;
        n -= part;
    }
}

void ChunkWriter::flush()
{
    const qint64 n = at_ - buffer_.data();
    at_ = buffer_.data();
    if (n == 0 || !ok()) return;
    if (out_.write(buffer_.data(), n) != n) error_ = deviceError(out_, "Write error");
}

} // namespace orv
