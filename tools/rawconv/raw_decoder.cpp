/*
 * Runs an external decoder program as a child process, collects the binary portable pixmap it
 * writes to standard output and parses it into a Picture. decodeRaw starts the child, waits for it
 * to exit, and on a normal zero exit passes the output to parsePortablePixmap; otherwise it
 * reports the last non-blank line of standard error. parsePortablePixmap checks the two-byte
 * magic, reads width, height and maximum through HeaderReader, checks their ranges and the data
 * length, and then widens the samples to 16 bits.
 */
#include "raw_decoder.h"

#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

namespace rawconv {

namespace {

// Largest side accepted from a decoder's header: far beyond any camera.
constexpr std::int64_t kMaxSide = 1 << 17;

// A cursor over a pixmap header. It reads numbers in order and leaves pos_ at the first sample
// byte.
class HeaderReader {
public:
    explicit HeaderReader(const QByteArray& bytes) : b_(bytes) {}

    // The next unsigned number after blanks and comments; nothing when there is none.
    std::optional<std::int64_t> number()
    {
        skipBlanks();
        std::int64_t v = 0;
        qsizetype digits = 0;
        // At most ten digits are read, so v stays at or below 9999999999 and fits in int64.
        while (pos_ < b_.size() && b_[pos_] >= '0' && b_[pos_] <= '9' && digits < 10) {
            v = v * 10 + (b_[pos_] - '0');
            ++pos_;
            ++digits;
        }
        // A number with an eleventh digit is rejected instead of truncated, so "12345678901" gives
        // nothing.
        if (digits == 0 || (pos_ < b_.size() && b_[pos_] >= '0' && b_[pos_] <= '9')) return std::nullopt;
        return v;
    }
    // After the maximum value exactly one blank separates the header from the samples.
    bool endOfHeader()
    {
        // Only one blank is consumed, because the samples start right after it and a sample byte
        // that looks blank must not be skipped.
        if (pos_ >= b_.size() || !isBlank(b_[pos_])) return false;
        ++pos_;
        return true;
    }
    qsizetype position() const { return pos_; }

private:
    static bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
    void skipBlanks()
    {
        while (pos_ < b_.size()) {
            if (isBlank(b_[pos_])) {
                ++pos_;
            } else if (b_[pos_] == '#') {
                while (pos_ < b_.size() && b_[pos_] != '\n') ++pos_;
            } else {
                break;
            }
        }
    }

    // Only a reference is held, so the bytes must outlive the reader.
    const QByteArray& b_;
    // Starts past the "P5" or "P6" magic, which the caller has already checked.
    qsizetype pos_ = 2;
};

} // namespace

std::optional<Picture> parsePortablePixmap(const QByteArray& bytes, QString* error)
{
    // error is written without a check, so callers must pass a non-null pointer.
    auto fail = [error](const QString& why) -> std::optional<Picture> {
        *error = why;
        return std::nullopt;
    };
    if (bytes.size() < 2 || bytes[0] != 'P' || (bytes[1] != '5' && bytes[1] != '6'))
        return fail(QStringLiteral("the decoder gave no picture"));
    HeaderReader header(bytes);
    const std::optional<std::int64_t> width = header.number();
    const std::optional<std::int64_t> height = header.number();
    const std::optional<std::int64_t> maximum = header.number();
    if (!width || !height || !maximum || !header.endOfHeader())
        return fail(QStringLiteral("the decoder's picture has a damaged header"));
    // Sides are capped at kMaxSide, so the sample count below cannot overflow a 64-bit size.
    if (*width < 1 || *height < 1 || *width > kMaxSide || *height > kMaxSide || *maximum < 1 || *maximum > 65535)
        return fail(QStringLiteral("the decoder's picture has an impossible size"));
    Picture p;
    p.width = static_cast<std::int32_t>(*width);
    p.height = static_cast<std::int32_t>(*height);
    p.channels = bytes[1] == '6' ? 3 : 1;
    // A maximum above 255 means two bytes per sample. Values keep their stored scale, and only the
    // byte width depends on the maximum.
    const int bytesPerSample = *maximum > 255 ? 2 : 1;
    const std::size_t count = static_cast<std::size_t>(p.width) * p.height * p.channels;
    // Bytes beyond the expected sample data are ignored.
    if (static_cast<std::size_t>(bytes.size() - header.position()) < count * bytesPerSample)
        return fail(QStringLiteral("the decoder's picture is cut short"));
    p.samples.resize(count);
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData() + header.position());
    if (bytesPerSample == 2) {
        for (std::size_t i = 0; i < count; ++i)
            p.samples[i] = static_cast<std::uint16_t>((data[2 * i] << 8) | data[2 * i + 1]);
    } else {
        // Scaling by 257 maps 255 to 65535 and 128 to 32896.
        for (std::size_t i = 0; i < count; ++i) p.samples[i] = static_cast<std::uint16_t>(data[i] * 257);
    }
    return p;
}

std::optional<Picture> decodeRaw(const QString& decoder, const QString& input, const QStringList& options,
                                 QString* error)
{
    QProcess dcraw;
    // The decoder reads numbers with "." and dies with this program when an abort kills it.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    dcraw.setProcessEnvironment(environment);
    // This runs in the child before exec. PR_SET_PDEATHSIG asks for SIGKILL when the parent dies.
    // If the parent has already died before prctl, the parent id no longer matches, and the child
    // exits with 127.
    dcraw.setChildProcessModifier([parent = ::getpid()] {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent) ::_exit(127);
    });
    // An absolute path never reads as an option.
    const QString file = QFileInfo(input).absoluteFilePath();
    // The fixed flags come first, then the caller's options, then the file as the last argument.
    dcraw.start(decoder, QStringList{QStringLiteral("-c"), QStringLiteral("-6")} + options + QStringList{file});
    // A timeout of -1 waits without a limit.
    if (!dcraw.waitForStarted(-1)) {
        *error = QStringLiteral("dcraw cannot be started: ") + dcraw.errorString();
        return std::nullopt;
    }
    // Closing standard input means the decoder sees end of input if it ever reads it.
    dcraw.closeWriteChannel();
    // Both output channels are gathered while waiting, so the decoder never blocks on a pipe.
    dcraw.waitForFinished(-1);
    const QByteArray picture = dcraw.readAllStandardOutput();
    const QByteArray complaints = dcraw.readAllStandardError();
    if (dcraw.exitStatus() != QProcess::NormalExit || dcraw.exitCode() != 0) {
        QString last;
        // Keeps the last non-empty trimmed line, so standard error "a\nb\n\n" gives "b".
        for (const QByteArray& line : complaints.split('\n'))
            if (!line.trimmed().isEmpty()) last = QString::fromLocal8Bit(line.trimmed());
        *error = last.isEmpty() ? QStringLiteral("dcraw failed") : last;
        return std::nullopt;
    }
    // On a parse failure, parsePortablePixmap fills in error itself.
    return parsePortablePixmap(picture, error);
}

} // namespace rawconv
