/*
 * Buffers writes: append copies bytes in pieces, flushing whenever the buffer is full, and flush
 * passes the filled part to the device, recording the device's reason on a short write.
 */
#include "core/chunk_writer.h"

#include <algorithm>

namespace orv {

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
    // The buffer is reset first, so after a failure later bytes are dropped.
    if (n == 0 || !ok()) return;
    if (out_.write(buffer_.data(), n) != n) {
        error_ = out_.errorString();
        if (error_.isEmpty()) error_ = QStringLiteral("Write error");
    }
}

} // namespace orv
