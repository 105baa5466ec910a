#include "filters/frequency_file.h"

#include <bit>
#include <cmath>
#include <cstring>

#include "core/rounding.h"

namespace orv {

namespace {

constexpr int kSide = 512;
constexpr qint64 kPartBytes = qint64(kSide) * kSide * 8;

static_assert(std::endian::native == std::endian::little, "the file's doubles are copied as they lie in memory");

void putDouble(char* at, double value) { std::memcpy(at, &value, sizeof value); }

double getDouble(const char* at)
{
    double value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

bool fullSpectrum(const SpectrumPlane& part) { return part.columns() == kSide && part.rows() == kSide; }

// The image side a stored value gives, or 0 when it is not finite or does not round to 1..512.
std::int32_t imageSide(double value)
{
    if (!std::isfinite(value)) return 0;
    const long double side = roundHalfEvenValue(value);
    return side >= 1 && side <= kSide ? static_cast<std::int32_t>(side) : 0;
}

// Copies one part (512 columns of 512 values, the plane's storage order) from the file's bytes;
// false when a value is not finite.
bool readPart(const char* from, SpectrumPlane& part)
{
    part.allocateUninitialized(kSide, kSide);
    std::memcpy(part.data(), from, static_cast<std::size_t>(kPartBytes));
    const double* p = part.data();
    bool finite = true;
    for (std::size_t i = 0; i < part.size(); ++i) finite &= std::isfinite(p[i]);
    return finite;
}

SpectrumFileContents refused(QString why)
{
    SpectrumFileContents c;
    c.error = std::move(why);
    return c;
}

QString lengthError(qint64 length)
{
    return QStringLiteral("it holds %1 bytes; a frequency domain file holds %2").arg(length).arg(kSpectrumFileSize);
}

} // namespace

QByteArray encodeSpectrumFile(std::int32_t width, std::int32_t height, const SpectrumPlane& re,
                              const SpectrumPlane& im)
{
    if (!fullSpectrum(re) || !fullSpectrum(im)) return {};
    QByteArray bytes(kSpectrumFileSize, Qt::Uninitialized);
    char* p = bytes.data();
    putDouble(p, width);
    putDouble(p + 8, height);
    // A plane's columns are contiguous, so block u of the file is column u of the plane.
    std::memcpy(p + 16, re.data(), static_cast<std::size_t>(kPartBytes));
    std::memcpy(p + 16 + kPartBytes, im.data(), static_cast<std::size_t>(kPartBytes));
    return bytes;
}

FileResult writeSpectrumFile(const QString& path, std::int32_t width, std::int32_t height,
                             const SpectrumPlane& re, const SpectrumPlane& im)
{
    const QByteArray bytes = encodeSpectrumFile(width, height, re, im);
    if (bytes.isEmpty()) return FileResult::failure(QStringLiteral("there is no spectrum to save"));
    return writeFileAtomically(path, bytes);
}

SpectrumFileContents decodeSpectrumFile(const QByteArray& bytes, SpectrumFileSize size)
{
    if (bytes.size() != kSpectrumFileSize) return refused(lengthError(bytes.size()));
    const char* p = bytes.constData();
    SpectrumFileContents c;
    if (size == SpectrumFileSize::Checked) {
        c.width = imageSide(getDouble(p));
        if (c.width == 0) return refused(QStringLiteral("the image width it records is not a number from 1 to 512"));
        c.height = imageSide(getDouble(p + 8));
        if (c.height == 0) return refused(QStringLiteral("the image height it records is not a number from 1 to 512"));
    }
    if (!readPart(p + 16, c.re) || !readPart(p + 16 + kPartBytes, c.im))
        return refused(QStringLiteral("it holds a coefficient that is not a finite number"));
    return c;
}

SpectrumFileContents readSpectrumFile(const QString& path, SpectrumFileSize size)
{
    // One byte beyond the layout is read, so that a file just too long is named by its length.
    QString error;
    const std::optional<QByteArray> bytes = readWholeFile(path, &error, kSpectrumFileSize + 1);
    if (!bytes) return refused(error);
    return decodeSpectrumFile(*bytes, size);
}

} // namespace orv
