/*
 * Implements the buffered reader and writer. want() moves unused bytes to the buffer's front,
 * growing it for requests beyond its size, then reads until enough bytes arrive or the device ends
 * or fails. The writer copies into its buffer, hands full buffers to the device and, after each
 * successful write, starts the system's write-back of the file.
 */
#include "core/chunked_io.h"

#include <QFileDevice>

#include <algorithm>

#if defined(Q_OS_LINUX)
#include <fcntl.h>
#endif

namespace orv {

namespace {

QString deviceError(const QIODevice& device, const char* fallback)
{
    const QString why = device.errorString();
    return why.isEmpty() ? QString::fromLatin1(fallback) : why;
}

} // namespace

void startWriteback(QIODevice& out)
{
#if defined(Q_OS_LINUX)
    auto* file = qobject_cast<QFileDevice*>(&out);
    // Qt's own buffer must reach the descriptor before the system can write it out.
    if (!file || !file->flush()) return;
    const int fd = file->handle();
    // Offset and length 0 cover the whole file; pages already on their way are skipped.
    if (fd >= 0) ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
#else
    Q_UNUSED(out);
#endif
}

ChunkReader::ChunkReader(QIODevice& in, std::size_t capacity)
    : in_(in), capacity_(std::max<std::size_t>(capacity, 64))
{
    buffer_.reset(new char[capacity_]);
    at_ = end_ = buffer_.get();
}

bool ChunkReader::want(std::size_t n)
{
    if (available() >= n) return true;
    // Keep the unused bytes at the front, then read as much as fits.
    const std::size_t kept = available();
    const std::size_t used = std::size_t(at_ - buffer_.get());
    // For a larger request, a new buffer of exactly n bytes replaces the old one, with the kept
    // bytes copied over.
    if (n > capacity_) {
        std::unique_ptr<char[]> larger(new char[n]);
        std::memcpy(larger.get(), at_, kept);
        buffer_ = std::move(larger);
        capacity_ = n;
    } else {
        std::memmove(buffer_.get(), at_, kept);
    }
    // offset_ advances by the bytes discarded from the front, so position() stays a device offset.
    offset_ += qint64(used);
    at_ = buffer_.get();
    end_ = at_ + kept;
    // Read errors stop the loop through failed(); end of file is remembered, so later calls read
    // no more.
    while (available() < n && !atEnd_ && !failed()) {
        char* const tail = buffer_.get() + available();
        const qint64 got = in_.read(tail, qint64(capacity_ - available()));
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
    else startWriteback(out_);
}

} // namespace orv
