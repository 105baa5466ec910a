// FITS files exchanged with astropy, and what we write checked by fitsverify.

#include <gtest/gtest.h>

#include <QDir>

#include "fits_fixtures.h"
#include "formats/fits_codec.h"
#include "support/reference.h"

namespace orv::test {
namespace {

using fits::SampleRange;

// Runs the reference script once to produce the astropy files, then decodes each file and compares
// every sample with the pattern the row expects.
TEST(FitsReference, FilesWrittenByAstropyReadCorrectly)
{
    const QString folder = referenceWorkFolder(QStringLiteral("fits-astropy"));
    // The make step must succeed before anything is decoded, since it is what writes every file in
    // the folder; the assertion prints the script's output when it fails.
    const ReferenceResult made = runReferenceCheck(QStringLiteral("fits_check.py"), {QStringLiteral("make"), folder});
    ASSERT_EQ(made.exitCode, 0) << made.output.toStdString();

    // Rows give the size, the plane count and the expected sample for each file. An i16 sample is
    // the pattern with its top bit flipped, so 0x0001 becomes 0x8001, and an 8-bit sample is
    // spread over 16 bits by times 257, so 0xAB becomes 0xABAB.
    struct Row {
        const char* file;
        int w, h, channels;
        std::function<int(int x, int y, int p)> value;  // expected sample with the signed range
    } rows[] = {
        {"u16.fits", 7, 5, 1, [](int x, int y, int) { return patternSample(x, y, 0); }},
        {"i16.fits", 7, 5, 1, [](int x, int y, int) { return patternSample(x, y, 0) ^ 0x8000; }},
        {"u8.fits", 7, 5, 1, [](int x, int y, int) { return (patternSample(x, y, 0) & 0xFF) * 257; }},
        {"cube.fits", 7, 5, 3, [](int x, int y, int p) { return patternSample(x, y, p); }},
        {"cube8.fits", 7, 5, 3, [](int x, int y, int p) { return (patternSample(x, y, p) & 0xFF) * 257; }},
        {"single.fits", 7, 5, 1, [](int x, int y, int) { return patternSample(x, y, 0); }},
        {"wide.fits", 12000, 2, 1, [](int x, int y, int) { return patternSample(x, y, 0); }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.file);
        NullProgress progress;
        const DecodeResult d = fits::decodeFile(QDir(folder).filePath(QString::fromLatin1(r.file)),
                                                SampleRange::Signed, fits::Planes::All, progress);
        ASSERT_TRUE(d.ok) << d.error.toStdString();
        EXPECT_EQ(d.image.width, r.w);
        EXPECT_EQ(d.image.height, r.h);
        // This is fatal because the loop below indexes planes up to r.channels.
        ASSERT_EQ(d.image.channels, r.channels);
        int wrong = 0;
        // Planes are indexed [plane][column][row] from 1, and mismatches are counted rather than
        // asserted one by one, so a bad 12000 × 2 file yields one failure instead of 24000.
        for (int p = 0; p < r.channels; ++p)
            for (int x = 1; x <= r.w; ++x)
                for (int y = 1; y <= r.h; ++y) wrong += d.image.planes[p][x][y] != r.value(x, y, p);
        EXPECT_EQ(wrong, 0);
    }
    NullProgress progress;
    const DecodeResult floats = fits::decodeFile(QDir(folder).filePath(QStringLiteral("f32.fits")),
                                                 SampleRange::Signed, fits::Planes::All, progress);
    // A 32-bit float file must be refused, and its error must name BITPIX -32.
    EXPECT_FALSE(floats.ok);
    EXPECT_TRUE(floats.error.contains(QLatin1String("BITPIX -32")));
}

// Writes 2 ranges × 2 plane counts × 3 sizes = 12 files, then has the script check them all in one
// run.
TEST(FitsReference, FilesWeWriteReadInAstropyAndPassFitsverify)
{
    const QString folder = referenceWorkFolder(QStringLiteral("fits-ours"));
    QStringList files;
    struct Size {
        int w, h;
    } sizes[] = {{7, 5}, {1, 3}, {12000, 2}};
    for (const SampleRange range : {SampleRange::Signed, SampleRange::Unsigned})
        for (const int count : {1, 3})
            for (const Size s : sizes) {
                // All three planes are always built, and count tells writeFile how many of the
                // three pointers to use.
                ImagePlane planes[3] = {patternPlane(s.w, s.h, 0), patternPlane(s.w, s.h, 1), patternPlane(s.w, s.h, 2)};
                const ImagePlane* p[] = {&planes[0], &planes[1], &planes[2]};
                // For example, the signed range, three planes and a 7 × 5 size give
                // ours_signed_3_7x5.fits.
                const QString name = QStringLiteral("ours_%1_%2_%3x%4.fits")
                                         .arg(range == SampleRange::Signed ? "signed" : "unsigned")
                                         .arg(count)
                                         .arg(s.w)
                                         .arg(s.h);
                const QString path = QDir(folder).filePath(name);
                NullProgress progress;
                ASSERT_TRUE(fits::writeFile(path, p, count, s.w, s.h, range, progress));
                files << path;
            }
    const ReferenceResult checked =
        runReferenceCheck(QStringLiteral("fits_check.py"), QStringList{QStringLiteral("verify")} + files);
    EXPECT_EQ(checked.exitCode, 0) << checked.output.toStdString();
}

} // namespace
} // namespace orv::test
