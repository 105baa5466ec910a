/*
 * Loads a synthetic colour image into the editor's document (Form11), copies its three planes, and
 * serialises a before/after pair with its selection weights for an external reference check. A
 * test calls loadColourImage first, takes colourPlanesNow as the "before", runs a command, then
 * passes both snapshots to writeColourCase, which writes one .bin file and appends one line to the
 * shared index stream.
 */
#include "pixelops/colour_document.h"

#include <QFile>

#include <gtest/gtest.h>

#include "document/windows/editor_window.h"

namespace orv::test {

void loadColourImage(int w, int h, const Sample& red, const Sample& green, const Sample& blue, std::uint8_t weight)
{
    TForm11& e = *Form11;
    e.ImageWidth = w;
    e.ImageHeight = h;
    e.RedPlane = makePlane(w, h, red);
    e.GreenPlane = makePlane(w, h, green);
    e.BluePlane = makePlane(w, h, blue);
    // Slots 1 to 3 of ChannelSize get the size, one per colour plane; slot 0 is not touched.
    for (std::size_t i = 1; i <= 3; ++i) e.ChannelSize[i] = TPlaneSize{w, h};
    e.RedLoaded = e.GreenLoaded = e.BlueLoaded = true;
    e.SelectionMask = makeMask(w, h, weight);
    e.ActiveChannel = "rgb";
    e.ColorSpace = "RGB";
}

std::array<ImagePlane, 3> colourPlanesNow()
{
    return {Form11->RedPlane.clone(), Form11->GreenPlane.clone(), Form11->BluePlane.clone()};
}

void writeColourCase(const QString& folder, const QString& name, const QString& params, int w, int h,
                     const MaskPlane& mask, const std::array<ImagePlane, 3>& before,
                     const std::array<ImagePlane, 3>& after, QTextStream& index)
{
    QFile f(folder + QLatin1Char('/') + name + QStringLiteral(".bin"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    const std::int32_t size[2] = {w, h};
    // The header is w, then h, as two int32 values in the host's byte order: 8 bytes.
    f.write(reinterpret_cast<const char*>(size), sizeof size);
    // Columns are indexed from 1 and mask[x] + 1 is the sample at y = 1, so each column goes out
    // as h bytes.
    for (int x = 1; x <= w; ++x) f.write(reinterpret_cast<const char*>(mask[x] + 1), h);
    for (const auto* planes : {&before, &after})
        for (const ImagePlane& p : *planes)
            for (int x = 1; x <= w; ++x) f.write(reinterpret_cast<const char*>(p[x] + 1), 2 * h);
    index << name << ' ' << params << '\n';
}

} // namespace orv::test
