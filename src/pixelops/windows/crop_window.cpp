/*
 * Runs the Crop tool window, which cuts the image down to a block chosen by one of four modes.
 * Button1Click turns the chosen mode into 64-bit edges, narrows them to int32 and passes them to
 * CropImage (the layer) or to CropImage2 with channel 5 (all three colour planes). Both crop
 * routines go through keptBlock, which clamps the edges and filters out no-op and empty results.
 * Each then builds a DocumentResize before cropping the planes in place and applies it only after
 * the crop succeeded. The radio buttons only switch the four corner fields on or off; all reading
 * of the mode happens at Crop time.
 */
#include "pixelops/windows/crop_window.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <climits>
#include <optional>

#include "core/rounding.h"
#include "document/document_resize.h"
#include "document/view_render.h"
#include "document/viewport.h"
#include "document/windows/bitmap_view.h"
#include "document/windows/editor_window.h"
#include "document/windows/selection_window.h"
#include "filters/windows/statistics_window.h"
#include "frame/startup.h"
#include "pixelops/resampling.h"
#include "pixelops/windows/resampling_document.h"

// Starts null; the editor's crop shortcuts dereference it, so it has to be assigned before any of
// them runs.
TForm30* Form30 = nullptr;

namespace {

// Crop edges as a mode computes them, before they are clamped into the image.
struct Edges {
    // Kept 64-bit so that a zoomed view extent, or a square about a far point, can pass the int32
    // range without wrapping; Button1Click narrows each edge with orv::saturateShift afterwards.
    std::int64_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

// The block of a w × h image the edges keep; nothing when it is the whole image (no change) or
// empty (refused with a warning).
std::optional<orv::CropBox> keptBlock(int w, int h, const Edges& edges)
{
    // Clamping also puts the corners in order, so swapped corners such as x1 = 90, x2 = 10 still
    // describe a block.
    const orv::CropBox box = orv::clampCropBox(edges.x1, edges.y1, edges.x2, edges.y2, w, h);
    // Checked before the whole-image test so that an empty block is the one case that shows a
    // warning.
    if (box.width() < 1 || box.height() < 1) {
        orv::refuseEmptyResult();
        return std::nullopt;
    }
    // For example, on a 100 × 80 image the edges 0, 0, 100, 80 clamp to the full 100 × 80 and
    // return nothing silently, so the caller reports no change.
    if (box.width() == w && box.height() == h) return std::nullopt;
    return box;
}

// The square of side s about the picked view point, at zoom z.
Edges spotSquare(const TForm11& e, long double z)
{
    // The side comes from Form16's SpinEdit1. For a side of 5 the half is 2.5, so the square's
    // unrounded edges are 2.5 either side of the point.
    const long double half = Form16->SpinEdit1->value() / 2.0L;
    // The picked point is scaled by the zoom and offset by the view shift. PickedX = 10 at z = 2
    // with shift 3 gives x = 23, so the edges before rounding are 20.5 and 25.5.
    const long double x = z * Form16->PickedX + e.ViewShiftX;
    const long double y = z * Form16->PickedY + e.ViewShiftY;
    return {orv::roundHalfEven(x - half), orv::roundHalfEven(y - half), orv::roundHalfEven(x + half),
            orv::roundHalfEven(y + half)};
}

// The part of the image the view shows at zoom z.
Edges activeView(const TForm11& e, long double z)
{
    // The view's origin is the view shift, and its extent is Image1's size times the zoom. A width
    // of 640 at z = 0.5 with shift 0 gives x2 = 320.
    const std::int64_t x1 = e.ViewShiftX, y1 = e.ViewShiftY;
    return {x1, y1, x1 + orv::roundHalfEven(e.Image1->width() * z), y1 + orv::roundHalfEven(e.Image1->height() * z)};
}

} // namespace

TForm30::TForm30() : Form(30, QStringLiteral("Crop"), FormKind::Tool)
{
    auto* modes = addControl<QGroupBox>("GroupBox1", QStringLiteral("Crop to:"));
    new QVBoxLayout(modes);
    RadioButton1 = addControlTo<QRadioButton>(modes, "RadioButton1", QStringLiteral("Selection"));
    RadioButton2 = addControlTo<QRadioButton>(modes, "RadioButton2", QStringLiteral("Active view"));
    RadioButton3 = addControlTo<QRadioButton>(modes, "RadioButton3", QStringLiteral("Custom"));
    // This is checked before the toggled signals are connected below, so no handler runs here;
    // enableCorners(false) further down sets the matching state by hand.
    RadioButton1->setChecked(true);

    auto* corners = new QWidget(body());
    auto* grid = new QGridLayout(corners);
    grid->setContentsMargins(0, 0, 0, 0);
    auto corner = [&](const char* name, int row, int column) {
        auto* field = new QSpinBox(corners);
        field->setObjectName(QString::fromLatin1(name));
        // The full int range lets any typed corner through, including negative or far-off values;
        // keptBlock clamps them later.
        field->setRange(INT_MIN, INT_MAX);
        field->setValue(0);
        grid->addWidget(field, row, column);
        return field;
    };
    grid->addWidget(new QLabel(QStringLiteral("X"), corners), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Y"), corners), 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Upper left:"), corners), 1, 0);
    grid->addWidget(new QLabel(QStringLiteral("Lower right:"), corners), 2, 0);
    SpinEdit1 = corner("SpinEdit1", 1, 1);
    SpinEdit2 = corner("SpinEdit2", 1, 2);
    SpinEdit3 = corner("SpinEdit3", 2, 1);
    SpinEdit4 = corner("SpinEdit4", 2, 2);
    bodyLayout()->addWidget(corners);
    enableCorners(false);

    Button1 = addControl<QPushButton>("Button1", QStringLiteral("Crop"));
    // toggled fires for both the button being unchecked and the one being checked; the `on` test
    // runs only the newly checked button's handler.
    onSignal(RadioButton1, &QRadioButton::toggled, [this](bool on) { if (on) RadioButton1Click(); });
    onSignal(RadioButton2, &QRadioButton::toggled, [this](bool on) { if (on) RadioButton2Click(); });
    onSignal(RadioButton3, &QRadioButton::toggled, [this](bool on) { if (on) RadioButton3Click(); });
    onSignal(Button1, &QPushButton::clicked, [this] { Button1Click(); });
    // Fixes the window at its layout's size hint, so the user cannot resize it.
    bodyLayout()->setSizeConstraint(QLayout::SetFixedSize);
}

void TForm30::FormCreate() { startupTick(); }

void TForm30::enableCorners(bool enabled)
{
    for (QSpinBox* field : {SpinEdit1, SpinEdit2, SpinEdit3, SpinEdit4}) field->setEnabled(enabled);
}

void TForm30::RadioButton1Click() { enableCorners(false); }
void TForm30::RadioButton2Click() { enableCorners(false); }
void TForm30::RadioButton3Click() { enableCorners(true); }

bool TForm30::CropImage(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2)
{
    TForm11& e = *Form11;
    const int w = e.ImageWidth, h = e.ImageHeight;
    // A layer that does not hold ImageWidth × ImageHeight is refused with no message.
    if (!e.LayerPlane.covers(w, h)) return false;
    const std::optional<orv::CropBox> box = keptBlock(w, h, {x1, y1, x2, y2});
    if (!box) return false;
    // The masks of the new size exist before the plane is cropped in place.
    orv::DocumentResize resize(e, box->width(), box->height(), false);
    // A single plane; CropImage2 passes up to three planes through the same cropPlanes call.
    TImagePlane* planes[] = {&e.LayerPlane};
    // apply is reached only after the planes were cropped, so a failed crop never takes the new
    // size.
    if (!orv::cropPlanes(planes, w, h, *box)) return false;
    resize.apply(e);
    return true;
}

bool TForm30::CropImage2(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::uint8_t channel)
{
    TForm11& e = *Form11;
    orv::ModePlanes mode;
    if (channel == 5) {
        // On failure requireColourPlanes has already shown its error message.
        if (!e.requireColourPlanes()) return false;
        mode.planes = {&e.RedPlane, &e.GreenPlane, &e.BluePlane};
        mode.count = 3;
        mode.colour = true;
        // All three planes are cropped over entry 1's size, not over each plane's own entry.
        mode.width = e.ChannelSize[1].width;
        mode.height = e.ChannelSize[1].height;
    } else if (channel >= 1 && channel <= 3) {
        // Slot 0 is padding so that `channel` indexes these arrays directly. Only 1..3 reach this
        // point, so the null entry is never used.
        TImagePlane* planes[] = {nullptr, &e.RedPlane, &e.GreenPlane, &e.BluePlane};
        const bool loaded[] = {false, e.RedLoaded, e.GreenLoaded, e.BlueLoaded};
        mode.planes[0] = planes[channel];
        mode.count = 1;
        mode.width = e.ChannelSize[channel].width;
        mode.height = e.ChannelSize[channel].height;
        // A channel that is not loaded, or whose plane is shorter than its ChannelSize entry, is
        // refused before any size or plane changes.
        if (!loaded[channel] || !mode.planes[0]->covers(mode.width, mode.height)) return false;
    } else {
        return false;
    }
    const std::optional<orv::CropBox> box = keptBlock(mode.width, mode.height, {x1, y1, x2, y2});
    if (!box) return false;
    // The masks of the new size exist before the planes are cropped in place.
    orv::DocumentResize resize(e, box->width(), box->height(), false);
    if (!orv::cropPlanes(mode.list(), mode.width, mode.height, *box)) return false;
    // The colour case hands the whole mode and the pending resize to takeReducedSize. A single
    // channel writes its own ChannelSize entry and then applies the resize.
    if (channel == 5) {
        orv::takeReducedSize(e, mode, resize);
    } else {
        e.ChannelSize[channel] = TPlaneSize{box->width(), box->height()};
        resize.apply(e);
    }
    return true;
}

void TForm30::Button1Click()
{
    // The window hides first, so it also closes when the crop is refused or changes nothing.
    Hide();
    TForm11& e = *Form11;
    // The image counts as colour only while ActiveChannel is exactly "rgb"; any other value crops
    // the layer.
    const bool colour = e.ActiveChannel == "rgb";
    const long double z = orv::zoomFactor(e.TrackBar1->value());
    Edges edges;
    // With "Selection" checked, Form88's RadioButton10 switches from the mask's bounding box to
    // the square about the picked point.
    if (RadioButton1->isChecked() && Form88->RadioButton10->isChecked()) {
        edges = spotSquare(e, z);
    } else if (RadioButton1->isChecked()) {
        const TPlaneSize size = orv::modeSize(e);
        // The bounding box is taken over the size returned by modeSize, so it matches whichever
        // planes the crop will use.
        const std::optional<orv::CropBox> box = orv::selectionBoundingBox(e.SelectionMask, size.width, size.height);
        if (!box) {
            orv::messageDlg(QStringLiteral("Nothing is selected."), orv::MsgIcon::Warning, orv::MsgOk);
            return;
        }
        edges = {box->x1, box->y1, box->x2, box->y2};
    } else if (RadioButton2->isChecked()) {
        edges = activeView(e, z);
    } else {
        // The corner fields are used only in "Custom"; their int values widen losslessly into the
        // 64-bit edges.
        edges = {SpinEdit1->value(), SpinEdit2->value(), SpinEdit3->value(), SpinEdit4->value()};
    }
    const std::int32_t x1 = orv::saturateShift(edges.x1), y1 = orv::saturateShift(edges.y1);
    const std::int32_t x2 = orv::saturateShift(edges.x2), y2 = orv::saturateShift(edges.y2);
    // Channel 5 crops all three colour planes together.
    if (!(colour ? CropImage2(x1, y1, x2, y2, 5) : CropImage(x1, y1, x2, y2))) return;
    // Reached only when the image changed. The old shift would point past the smaller image, so
    // the view goes back to the origin.
    e.ViewShiftX = 0;
    e.ViewShiftY = 0;
    e.CommitOnDraw = true;
    e.drawimage();
}
