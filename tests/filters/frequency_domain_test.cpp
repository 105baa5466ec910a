// The spectrum picture as an operation: the level table against the level formula pixel by pixel.

#include <gtest/gtest.h>

#include <QImage>

#include <cmath>
#include <limits>
#include <random>

#include "core/rounding.h"
#include "filters/frequency_domain.h"

namespace orv {
namespace {

// The picture's level written straight from its formula.
int formulaLevel(double quantity, double scale, int c, double e)
{
    // The expected level is quantity times scale times brightness, raised to the exponent and
    // scaled to 255; for example quantity 2, scale 0.25 and brightness 2 give x = 1, so level 255.
    const double x = quantity * scale * c;
    // The zero test keeps a zero quantity at level 0 whatever the exponent, since pow(0, 0) is 1.
    return x == 0.0 ? 0 : roundToByte(std::pow(x, e) * 255.0);
}

TEST(SpectrumPicture, EveryPixelHasTheLevelOfTheFormula)
{
    SpectrumPlane re(512, 512), im(512, 512);
    // A fixed seed makes every run draw the same spectrum.
    std::mt19937_64 gen(17);
    // A log-normal spread with sigma 6 gives magnitudes over many orders, each with a random sign.
    std::lognormal_distribution<double> magnitude(0.0, 6.0);
    std::bernoulli_distribution sign(0.5);
    for (std::size_t i = 0; i < re.size(); ++i) {
        re.data()[i] = (sign(gen) ? -1 : 1) * magnitude(gen);
        im.data()[i] = (sign(gen) ? -1 : 1) * magnitude(gen);
    }
    re[3][7] = 0.0;
    re[300][9] = std::numeric_limits<double>::quiet_NaN();  // shown at level 0
    im[400][1] = std::numeric_limits<double>::infinity();   // level 255 in the Im view
    struct Case {
        SpectrumDisplayMode mode;
        int brightness;
        int gammaPosition;
    };
    const Case cases[] = {{SpectrumDisplayMode::Re, 1, 20},     {SpectrumDisplayMode::Re, 5000, 100},
                          {SpectrumDisplayMode::Im, 37, 60},    {SpectrumDisplayMode::Power, 1, 20},
                          {SpectrumDisplayMode::Power, 250, 77}, {SpectrumDisplayMode::Power, 4999, 99}};
    QImage picture(513, 513, QImage::Format_RGB32);
    for (const Case& c : cases) {
        SpectrumLook look;
        look.mode = c.mode;
        look.brightness = c.brightness;
        look.exponent = spectrumExponent(c.gammaPosition, 100);
        const double scale = drawSpectrumPicture(re, im, look, picture);
        double largest = 0.0;
        // The expected scale comes only from u 0 to 255 over every v. std::max skips the NaN, and
        // the infinite sample at u 400 lies outside this range, so the scale stays finite.
        for (int u = 0; u < 256; ++u)
            for (int v = 0; v < 512; ++v) largest = std::max(largest, spectrumDisplayValue(re, im, c.mode, u, v));
        ASSERT_EQ(scale, largest != 0.0 ? 1.0 / largest : 0.0);
        int wrong = 0;
        for (int y = 0; y < 512; ++y)
            for (int x = 0; x < 512; ++x) {
                const int u = spectrumIndexAt(x), v = spectrumIndexAt(y);
                const int level =
                    formulaLevel(spectrumDisplayValue(re, im, c.mode, u, v), scale, c.brightness, look.exponent);
                // Mismatches are counted rather than asserted one by one, so each case reports a
                // single total.
                wrong += picture.pixel(x, y) != qRgb(level, level, level);
            }
        EXPECT_EQ(wrong, 0) << int(c.mode) << " " << c.brightness << " " << c.gammaPosition;
    }
    // The last case is the Power view.
    EXPECT_EQ(picture.pixel(spectrumIndexAt(400), spectrumIndexAt(1)), qRgb(255, 255, 255));
}

} // namespace
} // namespace orv
