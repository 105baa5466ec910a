/*
 * Applies convolution masks to the editor window's image on behalf of other windows and scripts.
 * Each routine turns its arguments into a mask and passes it to one of two helpers. filterImage
 * convolves the whole image through convolveImage and then redraws. filterBand convolves only an
 * edge band of one colour plane and does not redraw. imagePlanes chooses the planes, editorGauge
 * routes progress to Gauge1, and all state is read from Form11, which must exist before any
 * routine runs.
 */
#include "filters/filtering_masks_window.h"

#include <QComboBox>
#include <QProgressBar>

#include "core/progress.h"
#include "document/editor_window.h"
#include "filters/convolution.h"
#include "frame/startup.h"

TForm42* Form42 = nullptr;

TForm42::TForm42() : Form(42, QStringLiteral("Filtering masks"), FormKind::Tool, QSize(433, 57))
{
    ComboBox1 = addControl<QComboBox>("ComboBox1");
}

void TForm42::FormCreate() { startupTick(); }

namespace {

// Progress published on the editor's gauge.
orv::CallbackProgress editorGauge()
{
    return orv::CallbackProgress([](int percent) {
        // Form11 is read when the callback runs; without a Gauge1 the percentage is dropped.
        if (Form11->Gauge1) Form11->Gauge1->setValue(percent);
    });
}

// The planes a whole-image routine filters: LayerPlane, or the three colour planes in colour
// mode when all three are loaded with the image's size. Empty when they do not fit.
std::vector<orv::ImagePlane*> imagePlanes()
{
    TForm11& doc = *Form11;
    // Any channel other than "rgb" filters LayerPlane alone, with no size check.
    if (!(doc.ActiveChannel == "rgb")) return {&doc.LayerPlane};
    const TPlaneSize size{doc.ImageWidth, doc.ImageHeight};
    // Every colour plane must match the image size. One mismatch, such as a red plane of 640 × 480
    // in an 800 × 600 image, yields an empty list, so nothing is filtered.
    for (int c = 1; c <= 3; ++c)
        if (doc.ChannelSize[c] != size) return {};
    return {&doc.RedPlane, &doc.GreenPlane, &doc.BluePlane};
}

// Filters the image with a whole mask and redraws once.
void filterImage(std::span<const double> mask, double offset, double gain, orv::ConvolutionProgress order)
{
    TForm11& doc = *Form11;
    const std::vector<orv::ImagePlane*> planes = imagePlanes();
    if (planes.empty()) return;
    orv::CallbackProgress gauge = editorGauge();
    // When convolveImage reports failure, no redraw happens.
    if (!orv::convolveImage(planes, doc.SelectionMask, doc.ImageWidth, doc.ImageHeight, mask, offset,
                            gain, order, gauge))
        return;
    doc.drawimage();
}

// Filters the border band of colour plane `channel` (1..3).
void filterBand(std::int32_t width, std::uint8_t channel, std::span<const double> mask, double offset, double gain)
{
    TForm11& doc = *Form11;
    // Entry 0 is a placeholder so that channel numbers 1..3 index the array directly.
    orv::ImagePlane* planes[] = {nullptr, &doc.RedPlane, &doc.GreenPlane, &doc.BluePlane};
    if (channel < 1 || channel > 3) return;
    // The band is sized by the channel's own recorded size, not by ImageWidth × ImageHeight.
    const TPlaneSize size = doc.ChannelSize[channel];
    orv::CallbackProgress gauge = editorGauge();
    orv::convolveBorderBand(*planes[channel], doc.SelectionMask, size.width, size.height, width, mask,
                            offset, gain, gauge);
}

} // namespace

void TForm42::Filter(double c1, double c2, double c3, double c4, double c5, double c6, double c7,
                     double c8, double c9, double offset, double gain)
{
    // The arguments are packed in order, so c1 becomes the first mask entry.
    Filter(std::array<double, 9>{c1, c2, c3, c4, c5, c6, c7, c8, c9}, offset, gain);
}

void TForm42::Filter(const std::array<double, 9>& c, double offset, double gain)
{
    // The 3 × 3 and 5 × 5 masks report progress per column, while CustomSizeFilter reports it per
    // row.
    filterImage(c, offset, gain, orv::ConvolutionProgress::Columns);
}

void TForm42::Filter2(double c1, double c2, double c3, double c4, double c5, double c6, double c7,
                      double c8, double c9, double c10, double c11, double c12, double c13, double c14,
                      double c15, double c16, double c17, double c18, double c19, double c20, double c21,
                      double c22, double c23, double c24, double c25, double offset, double gain)
{
    Filter2(std::array<double, 25>{c1,  c2,  c3,  c4,  c5,  c6,  c7,  c8,  c9,  c10, c11, c12, c13,
                                   c14, c15, c16, c17, c18, c19, c20, c21, c22, c23, c24, c25},
            offset, gain);
}

void TForm42::Filter2(const std::array<double, 25>& c, double offset, double gain)
{
    filterImage(c, offset, gain, orv::ConvolutionProgress::Columns);
}

void TForm42::CustomSizeFilter(std::span<const double> coefficients, std::uint16_t h)
{
    // The count must equal 2h + 1; for example, h = 3 takes exactly 7 coefficients. Otherwise the
    // call returns without filtering.
    if (h > orv::kMaxConvolutionRadius || coefficients.size() != 2u * h + 1u) return;
    const std::vector<double> mask = orv::starMask(coefficients);
    filterImage(mask, 0.0, 1.0, orv::ConvolutionProgress::Rows);
}

void TForm42::Filter3(std::int32_t width, std::uint8_t channel, double c1, double c2, double c3,
                      double c4, double c5, double c6, double c7, double c8, double c9, double offset,
                      double gain)
{
    // There is no colour-mode check, so the given colour plane is filtered even outside "rgb"
    // mode.
    const double mask[] = {c1, c2, c3, c4, c5, c6, c7, c8, c9};
    filterBand(width, channel, mask, offset, gain);
}

void TForm42::Smooth(std::int32_t width, std::uint8_t channel, double offset, double gain)
{
    // std::array leaves its entries unset, so fill sets all 25 weights to 1 before use.
    std::array<double, 25> ones;
    ones.fill(1.0);
    filterBand(width, channel, ones, offset, gain);
}
