/*
 * Produces the image fixtures once by running image_fixtures.py into a work folder, then gives
 * paths and bytes for them. Each fixture's .expect.ppm is parsed into an expected RGB picture.
 * planesMatch checks a decoded image against it by size, plane count and every sample, with the
 * expected 8-bit value multiplied by a scale and rows counted from the bottom.
 */
#include "image_fixtures.h"

#include <QFile>

#include "support/reference.h"

namespace orv::test {

const QString& fixtureFolder()
{
    // The static lambda runs the script only on the first call in the process. A failed run is
    // recorded but the folder is still returned, so later reads fail as missing fixtures.
    static const QString folder = [] {
        const QString dir = referenceWorkFolder(QStringLiteral("image-fixtures"));
        const ReferenceResult r = runReferenceCheck(QStringLiteral("image_fixtures.py"), {dir});
        if (r.exitCode != 0) ADD_FAILURE() << "image_fixtures.py failed:\n" << r.output.toStdString();
        return dir;
    }();
    return folder;
}

QString fixturePath(const QString& name) { return fixtureFolder() + QLatin1Char('/') + name; }

QByteArray fixtureBytes(const QString& name)
{
    QFile f(fixturePath(name));
    if (!f.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "missing fixture " << name.toStdString();
        // A missing file adds a non-fatal failure and yields empty bytes, so the caller goes on
        // with nothing to decode.
        return {};
    }
    return f.readAll();
}

ExpectedPicture expectedPicture(const QString& name)
{
    // The extension is swapped, so png_rgb.png looks for png_rgb.expect.ppm.
    const QString stem = name.left(name.lastIndexOf(QLatin1Char('.')));
    const QByteArray bytes = fixtureBytes(stem + QStringLiteral(".expect.ppm"));
    ExpectedPicture picture;
    // "P6\n<w> <h>\n255\n" then the pixels.
    const QList<QByteArray> lines = bytes.left(64).split('\n');
    if (lines.size() < 3 || lines[0] != "P6") {
        ADD_FAILURE() << "bad expected picture for " << name.toStdString();
        return picture;
    }
    const QList<QByteArray> size = lines[1].split(' ');
    picture.width = size[0].toInt();
    picture.height = size[1].toInt();
    // The header is the three lines plus their three newlines, so "P6", "7 5", "255" give 2 + 3 +
    // 3 + 3 = 11 bytes.
    const qsizetype header = lines[0].size() + lines[1].size() + lines[2].size() + 3;
    const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.constData()) + header;
    picture.rgb.assign(p, p + static_cast<std::size_t>(picture.width) * picture.height * 3);
    return picture;
}

::testing::AssertionResult planesMatch(const DecodedImage& image, const ExpectedPicture& expected, int channelCode,
                                       int scale)
{
    if (image.width != expected.width || image.height != expected.height)
        return ::testing::AssertionFailure() << "size " << image.width << "×" << image.height << ", expected "
                                             << expected.width << "×" << expected.height;
    // Channel code 4 expects three planes holding channels 0 to 2 in turn, and any other code
    // expects one plane holding that channel.
    const int planes = channelCode == 4 ? 3 : 1;
    if (image.channels != planes)
        return ::testing::AssertionFailure() << image.channels << " channels, expected " << planes;
    for (int p = 0; p < planes; ++p) {
        const int channel = channelCode == 4 ? p : channelCode;
        const TImagePlane& plane = image.planes[p];
        // Planes are indexed from 1, so each one is one column and one row larger than the image.
        if (plane.columns() != image.width + 1 || plane.rows() != image.height + 1)
            return ::testing::AssertionFailure() << "plane " << p << " is " << plane.columns() << "×" << plane.rows();
        for (int x = 1; x <= image.width; ++x)
            for (int y = 1; y <= image.height; ++y) {
                // Row y counts from the bottom, so for a height of 5, y = 1 reads expected row 4,
                // the last one.
                const int want = expected.at(x - 1, image.height - y, channel) * scale;
                if (plane[x][y] != want)
                    return ::testing::AssertionFailure() << "channel " << channel << " at [" << x << "][" << y
                                                         << "] is " << plane[x][y] << ", expected " << want;
            }
    }
    return ::testing::AssertionSuccess();
}

} // namespace orv::test
