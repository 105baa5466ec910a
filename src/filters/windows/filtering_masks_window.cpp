/*
 * Implements the "Filtering masks" window and the filter routines it exposes, all of which work in
 * place on the editor document reached through Form11. The constructor builds a row with the
 * filter list, "Apply" and the pin picture, and FormCreate fills the list in single-plane mode.
 * "Apply" turns the list position into an entry of builtInFilters. Mask entries go to filterImage,
 * and the others go to the neighbourhood wrappers. Every routine reports progress through
 * editorGauge onto Form11->Gauge1, and only BilateralFilter2 reads BilateralRangeDecay, which the
 * caller must set beforehand.
 */
#include "filters/windows/filtering_masks_window.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>

#include <cmath>
#include <vector>

#include "core/progress.h"
#include "document/windows/editor_window.h"
#include "filters/convolution.h"
#include "filters/neighbourhood_filters.h"
#include "frame/startup.h"
#include "frame/string_table_window.h"
#include "platform/pin_picture.h"

TForm42* Form42 = nullptr;
std::int32_t BilateralRangeDecay = 0;

namespace {

// Entries of the string table: the list's prompt, its first filter, and its last filter in
// colour and in single-plane mode.
constexpr int selectFilterEntry = 16;
// The list holds entries 17..37 (21 items) in colour mode and 17..44 (28 items) otherwise. These
// ranges must stay in step with the order and length of builtInFilters, because Button1Click picks
// the filter by list position alone.
constexpr int firstFilterEntry = 17;
constexpr int lastColourFilterEntry = 37;
constexpr int lastSinglePlaneFilterEntry = 44;

} // namespace

// The window is a fixed 433 × 57 tool window centred on the desktop.
TForm42::TForm42() : Form(42, QStringLiteral("Filtering masks"), FormKind::Tool, QSize(433, 57))
{
    GroupBox1 = addControl<QGroupBox>("GroupBox1");
    // The layout is parented to GroupBox1 on construction, so the combo box, button and picture
    // that follow are laid out in one row.
    new QHBoxLayout(GroupBox1);
    ComboBox1 = addControlTo<QComboBox>(GroupBox1, "ComboBox1");
    ComboBox1->setFixedWidth(265);
    Button1 = addControlTo<QPushButton>(GroupBox1, "Button1", QStringLiteral("Apply"));
    Image1 = addControlTo<QLabel>(GroupBox1, "Image1");

    onSignal(Button1, &QPushButton::clicked, [this] { Button1Click(); });
    orv::setUpPinPicture(Image1, [this] { Image1Click(); });

    setCentredOnDesktop(true);
}

void TForm42::FormCreate()
{
    startupTick();
    Pinned = false;
    // Starts in single-plane mode with all 28 filters; refillFilterList(true) later narrows the
    // list to the 21 masks.
    refillFilterList(false);
}

void TForm42::FormShow() { orv::showPinPicture(Image1, Pinned); }

void TForm42::Image1Click() { orv::togglePin(Image1, Pinned); }

void TForm42::refillFilterList(bool colourMode)
{
    // Changing the items from code runs no change handler.
    const QSignalBlocker blocker(ComboBox1);
    // The index is read before clear(), which resets it. For example, index 5 survives a refill
    // for colour mode. Index 24 (Light blur) does not fit 21 items, so it becomes -1 and the
    // placeholder shows.
    const int remembered = ComboBox1->currentIndex();
    ComboBox1->clear();
    ComboBox1->setPlaceholderText(TranslationStrings(selectFilterEntry));
    const int lastEntry = colourMode ? lastColourFilterEntry : lastSinglePlaneFilterEntry;
    for (int entry = firstFilterEntry; entry <= lastEntry; ++entry) ComboBox1->addItem(TranslationStrings(entry));
    // The filter is chosen by position: keep it while it is still in the list.
    ComboBox1->setCurrentIndex(remembered < ComboBox1->count() ? remembered : -1);
}

namespace {

// Progress published on the editor's gauge.
orv::CallbackProgress editorGauge()
{
    // The lambda captures nothing and reads Form11->Gauge1 at each report, so progress is dropped
    // while the gauge is null.
    return orv::CallbackProgress([](int percent) {
        if (Form11->Gauge1) Form11->Gauge1->setValue(percent);
    });
}

// The planes a whole-image routine filters: LayerPlane, or the three colour planes in colour
// mode when all three are loaded with the image's size. Empty when they do not fit.
std::vector<orv::ImagePlane*> imagePlanes()
{
    TForm11& doc = *Form11;
    // Colour mode is ActiveChannel "rgb"; any other channel filters the single LayerPlane.
    if (!(doc.ActiveChannel == "rgb")) return {&doc.LayerPlane};
    const TPlaneSize size{doc.ImageWidth, doc.ImageHeight};
    // ChannelSize is indexed 1..3 for red, green and blue. A single plane sized differently from
    // ImageWidth × ImageHeight gives the empty result, and callers then return without filtering
    // or redrawing.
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
    // A false return from the convolution skips the redraw.
    if (!orv::convolveImage(planes, doc.SelectionMask, doc.ImageWidth, doc.ImageHeight, mask, offset,
                            gain, order, gauge))
        return;
    doc.drawimage();
}

// Filters the border band of colour plane `channel` (1..3).
void filterBand(std::int32_t width, std::uint8_t channel, std::span<const double> mask, double offset, double gain)
{
    TForm11& doc = *Form11;
    // Slot 0 is null so the channel number 1..3 indexes the array directly; the range check on the
    // next line must come before the dereference.
    orv::ImagePlane* planes[] = {nullptr, &doc.RedPlane, &doc.GreenPlane, &doc.BluePlane};
    if (channel < 1 || channel > 3) return;
    // The band is sized from the channel's own ChannelSize entry rather than ImageWidth ×
    // ImageHeight. Nothing is redrawn, so callers redraw after filtering.
    const TPlaneSize size = doc.ChannelSize[channel];
    orv::CallbackProgress gauge = editorGauge();
    orv::convolveBorderBand(*planes[channel], doc.SelectionMask, size.width, size.height, width, mask,
                            offset, gain, gauge);
}

} // namespace

void TForm42::Filter(double c1, double c2, double c3, double c4, double c5, double c6, double c7,
                     double c8, double c9, double offset, double gain)
{
    // The scalar overloads only pack their arguments; the array overloads do the work, so both
    // forms behave the same.
    Filter(std::array<double, 9>{c1, c2, c3, c4, c5, c6, c7, c8, c9}, offset, gain);
}

void TForm42::Filter(const std::array<double, 9>& c, double offset, double gain)
{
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
    // The count must be exactly 2h + 1: h = 3 needs 7 coefficients, and h = 0 needs 1. Any other
    // count, or h above kMaxConvolutionRadius, returns with the image unchanged. Progress runs by
    // rows here, where the fixed masks run by columns.
    if (h > orv::kMaxConvolutionRadius || coefficients.size() != 2u * h + 1u) return;
    const std::vector<double> mask = orv::starMask(coefficients);
    filterImage(mask, 0.0, 1.0, orv::ConvolutionProgress::Rows);
}

void TForm42::Filter3(std::int32_t width, std::uint8_t channel, double c1, double c2, double c3,
                      double c4, double c5, double c6, double c7, double c8, double c9, double offset,
                      double gain)
{
    const double mask[] = {c1, c2, c3, c4, c5, c6, c7, c8, c9};
    filterBand(width, channel, mask, offset, gain);
}

void TForm42::Smooth(std::int32_t width, std::uint8_t channel, double offset, double gain)
{
    // The 5 × 5 mask of ones is passed to the same band routine as Filter3.
    std::array<double, 25> ones;
    ones.fill(1.0);
    filterBand(width, channel, ones, offset, gain);
}

// ---- Neighbourhood routines ---------------------------------------------------------------------

namespace {

// Runs a filter of LayerPlane (ImageWidth × ImageHeight) with the editor's gauge and redraws
// when it ran.
template <class Filter>
void filterLayer(Filter filter)
{
    TForm11& doc = *Form11;
    orv::CallbackProgress gauge = editorGauge();
    // The filter must accept (plane, selection, width, height, gauge) and return whether it ran;
    // only a true result redraws.
    if (filter(doc.LayerPlane, doc.SelectionMask, doc.ImageWidth, doc.ImageHeight, gauge)) doc.drawimage();
}

} // namespace

void TForm42::BilateralFilter2(std::uint16_t radius, std::uint16_t iterations)
{
    TForm11& doc = *Form11;
    const std::vector<orv::ImagePlane*> planes = imagePlanes();
    if (planes.empty()) return;
    orv::CallbackProgress gauge = editorGauge();
    // The decay is read from the global at call time, so whatever value was last stored is used.
    if (orv::bilateralSmooth(planes, doc.SelectionMask, doc.ImageWidth, doc.ImageHeight, radius, iterations,
                             BilateralRangeDecay, gauge))
        doc.drawimage();
}

void TForm42::MotionBlur(std::int32_t radius, std::uint8_t direction, double offset, double gain, std::uint8_t channel)
{
    TForm11& doc = *Form11;
    // Same channel lookup as filterBand. The channel is also passed on so motionBlur can place its
    // progress.
    orv::ImagePlane* planes[] = {nullptr, &doc.RedPlane, &doc.GreenPlane, &doc.BluePlane};
    if (channel < 1 || channel > 3) return;
    const TPlaneSize size = doc.ChannelSize[channel];
    orv::CallbackProgress gauge = editorGauge();
    orv::motionBlur(*planes[channel], doc.SelectionMask, size.width, size.height, radius, direction, offset, gain,
                    channel, gauge);
}

void TForm42::MedianFilter()
{
    filterLayer([](auto& plane, auto& sel, int w, int h, auto& gauge) {
        return orv::rankFilter(plane, sel, w, h, orv::RankFilter::Median, gauge);
    });
}

void TForm42::DilateErode(std::uint8_t erosion)
{
    // Only 1 selects erosion; 0, 2 or any other value dilates.
    const orv::RankFilter kind = erosion == 1 ? orv::RankFilter::Erosion : orv::RankFilter::Dilation;
    filterLayer([kind](auto& plane, auto& sel, int w, int h, auto& gauge) { return orv::rankFilter(plane, sel, w, h, kind, gauge); });
}

// The routine is passed as a function, so its signature must match what filterLayer calls.
void TForm42::Filter5() { filterLayer(orv::artisticBlur); }

void TForm42::Filter6() { filterLayer(orv::verticalBlur); }

void TForm42::Filter7() { filterLayer(orv::radialBlur); }

// ---- The built-in filters ----------------------------------------------------------------------

namespace {

// Mask entries carry their own mask, offset and gain. The other routines ignore those fields and
// leave them at the defaults of an empty mask, offset 0 and gain 1.
enum class Routine { Mask, Median, Dilation, Erosion, Artistic, Vertical, Radial };

struct BuiltInFilter {
    Routine routine;
    std::vector<double> mask = {};
    double offset = 0.0;
    double gain = 1.0;
};

// The filters of the list by position; the first 21 are the convolution masks, the only ones
// offered in colour mode. Mask rows run from the row below the pixel to the row above it.
constexpr int kColourFilterCount = lastColourFilterEntry - firstFilterEntry + 1;

const std::vector<BuiltInFilter>& builtInFilters()
{
    // √2 in extended precision, passed as a double.
    static const double root2 = static_cast<double>(std::sqrt(2.0L));
    // Positions 0..27 match list entries 17..44. Light blur is a mask but sits at position 24,
    // after the 21 colour entries, so colour mode never offers it.
    static const std::vector<BuiltInFilter> filters = {
        {Routine::Mask, {0, 1, 0, 1, -5, 1, 0, 1, 0}},  // Laplace
        {Routine::Mask, {1, 1, 1, 1, -9, 1, 1, 1, 1}},  // Laplace (strong)
        {Routine::Mask, {-0.0625, -0.125, -0.0625, -0.125, 0.8125, -0.125, -0.0625, -0.125, -0.0625}},  // Bartlett
        {Routine::Mask, {1, 1, 1, 1, 1, 1, -3, -3, -3, 1, 1, -3, 0, -3, 1, 1, -3, -3, -3, 1, 1, 1, 1, 1, 1}},  // Smart sharpening
        {Routine::Mask, {1, 1, 1, 1, -8, 1, 1, 1, 1}, 32768, 1},        // Emboss
        {Routine::Mask, {1, 1, 1, 1, -8, 1, 1, 1, 1}, 65535, -1},       // Laplace (isotropic)
        {Routine::Mask, {-1, 0, 1, -root2, 0, root2, -1, 0, 1}},        // Isotropic
        {Routine::Mask, {-1, 0, 1, -2, 0, 2, -1, 0, 1}},                // Sobel (vertical)
        {Routine::Mask, {-1, -2, -1, 0, 0, 0, 1, 2, 1}},                // Sobel (horizontal)
        {Routine::Mask, {1, 0, -1, 2, 0, -2, 1, 0, -1}},                // Inverse Sobel (vertical)
        {Routine::Mask, {1, 2, 1, 0, 0, 0, -1, -2, -1}},                // Inverse Sobel (horizontal)
        {Routine::Mask, {-1, 0, 1, -2, 0, 2, -1, 0, 1}, 65535, -1},     // Sobel (negative)
        {Routine::Mask, {-1, 1, 1, -1, -2, 1, -1, 1, 1}},               // Prewitt (vertical)
        {Routine::Mask, {1, 1, 1, -1, -2, 1, -1, -1, 1}},               // Prewitt (45 deg.)
        {Routine::Mask, {1, 1, 1, 1, -2, 1, -1, -1, -1}},               // Prewitt (horizontal)
        {Routine::Mask, {-3, -3, 5, -3, 0, 5, -3, -3, 5}},              // Kirsch (vertical)
        {Routine::Mask, {5, 5, 5, -3, 0, -3, -3, -3, -3}},              // Kirsch (horizontal)
        {Routine::Mask, {-1, 0, 1, -1, 0, 1, -1, 0, 1}},                // Robinson (vertical)
        {Routine::Mask, {1, 1, 1, 1, 1, 1, 1, 1, 1}},                   // Mean (3x3)
        {Routine::Mask, std::vector<double>(25, 1.0)},                  // Mean (5x5)
        {Routine::Mask, {1, 2, 1, 2, 4, 2, 1, 2, 1}},                   // Gaussian blur
        {Routine::Median},
        {Routine::Dilation},
        {Routine::Erosion},
        {Routine::Mask, {0.5, 0.5, 0.5, 0.5, 1, 0.5, 0.5, 0.5, 0.5}},  // Light blur
        {Routine::Artistic},
        {Routine::Vertical},
        {Routine::Radial},
    };
    return filters;
}

} // namespace

void TForm42::Button1Click()
{
    // This is -1 when nothing is chosen, which skips straight to the hide.
    const int index = ComboBox1->currentIndex();
    const bool colourMode = Form11->ActiveChannel == "rgb";
    // Applying the colour limit again guards against an index left from a longer list. For
    // example, index 22 (Dilation) is ignored in colour mode instead of filtering LayerPlane.
    const int available = colourMode ? kColourFilterCount : static_cast<int>(builtInFilters().size());
    if (index >= 0 && index < available) {
        const BuiltInFilter& f = builtInFilters()[static_cast<std::size_t>(index)];
        switch (f.routine) {
        case Routine::Mask:
            filterImage(f.mask, f.offset, f.gain, orv::ConvolutionProgress::Columns);
            break;
        case Routine::Median:
            MedianFilter();
            break;
        case Routine::Dilation:
            // Dilation passes 0 and erosion passes 1, matching the rule in DilateErode.
            DilateErode(0);
            break;
        case Routine::Erosion:
            DilateErode(1);
            break;
        case Routine::Artistic:
            Filter5();
            break;
        case Routine::Vertical:
            Filter6();
            break;
        case Routine::Radial:
            Filter7();
            break;
        }
    }
    // The window hides whether or not a filter ran; Pinned alone keeps it open.
    if (!Pinned) Hide();
}
