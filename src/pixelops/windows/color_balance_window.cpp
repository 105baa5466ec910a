/*
 * A tool window offering ten corrections; Apply dispatches on the chosen index. Item 0 balances by
 * plane means and item 1 by peaks. Items 2 and 3 add fixed shift triples. Items 4 to 9 map through
 * kEffects to an effect run by applyBalanceEffect. Every shift-based correction goes through
 * ShiftColors, which shifts each colour plane over its own ChannelSize entry, and every path ends
 * in one redraw.
 */
#include "pixelops/windows/color_balance_window.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include "document/windows/editor_window.h"
#include "frame/startup.h"
#include "pixelops/colour_effects.h"
#include "platform/pin_picture.h"

TForm67* Form67 = nullptr;

namespace {

using orv::BalanceEffect;

// Bundles the editor's three colour planes into one view for the helpers.
orv::TonePlanes colourPlanes(TForm11& e) { return orv::TonePlanes::colour(e.RedPlane, e.GreenPlane, e.BluePlane); }

// Shift triples come as 64-bit values and are narrowed to int32 for ShiftColors.
void shiftBy(TForm67& w, const std::array<std::int64_t, 3>& d)
{
    w.ShiftColors(static_cast<std::int32_t>(d[0]), static_cast<std::int32_t>(d[1]), static_cast<std::int32_t>(d[2]));
}

} // namespace

TForm67::TForm67() : Form(67, QStringLiteral("Color balance"), FormKind::Tool)
{
    StaticText1 = addControl<QLabel>("StaticText1", QStringLiteral("Correction"));
    ComboBox1 = addControl<QComboBox>("ComboBox1");
    ComboBox1->setPlaceholderText(QStringLiteral("Choose correction type"));
    ComboBox1->addItems({QStringLiteral("Balance levels (mean)"), QStringLiteral("Balance levels (max value)"),
                         QStringLiteral("Reddish colors"), QStringLiteral("Blueish colors"), QStringLiteral("Grayscale"),
                         QStringLiteral("Fog"), QStringLiteral("Sepia"), QStringLiteral("Old photography"),
                         QStringLiteral("Pseudo color"), QStringLiteral("Iso-luminance")});
    // Item 0 is preselected so Apply works without a choice; the placeholder only appears while
    // the index is −1.
    ComboBox1->setCurrentIndex(0);
    Button1 = addControl<QPushButton>("Button1", QStringLiteral("Apply"));
    Image1 = addControl<QLabel>("Image1");
    Image1->setFixedSize(32, 32);

    onSignal(Button1, &QPushButton::clicked, [this] { Button1Click(); });
    orv::onPinClick(Image1, [this] { Image1Click(); });
}

void TForm67::FormCreate() { startupTick(); }

void TForm67::FormShow() { orv::showPinPicture(Image1, Pinned); }

void TForm67::Image1Click()
{
    Pinned = !Pinned;
    orv::showPinPicture(Image1, Pinned);
}

void TForm67::ShiftColors(std::int32_t dr, std::int32_t dg, std::int32_t db)
{
    TForm11& e = *Form11;
    auto gauge = e.toneGauge();
    // ChannelSize[1], [2] and [3] are passed with the red, green and blue planes, in that order.
    orv::shiftColours(colourPlanes(e), {e.ChannelSize[1], e.ChannelSize[2], e.ChannelSize[3]}, e.SelectionMask,
                      {dr, dg, db}, gauge);
}

bool TForm67::BalanceLevels()
{
    TForm11& e = *Form11;
    // requireColourPlanes shows its own message when it fails.
    if (!e.requireColourPlanes()) return false;
    // The means are taken over ChannelSize[1]'s size for all three planes.
    shiftBy(*this, orv::meanBalanceShifts(colourPlanes(e), e.ChannelSize[1].width, e.ChannelSize[1].height));
    return true;
}

void TForm67::Button1Click()
{
    if (!Pinned) Hide();
    const int item = ComboBox1->currentIndex();
    // The index is −1 while nothing is chosen; the window may already be hidden by this point.
    if (item < 0) return;
    TForm11& e = *Form11;
    // Checked here for every item, so item 0 goes through the same check a second time inside
    // BalanceLevels.
    if (!e.requireColourPlanes()) return;
    const int w = e.ChannelSize[1].width, h = e.ChannelSize[1].height;
    // Indexed by item − 4: item 4 "Grayscale" gives entry 0 and item 9 "Iso-luminance" gives entry
    // 5, so this order must match list items 4..9.
    static constexpr BalanceEffect kEffects[] = {BalanceEffect::Grayscale,      BalanceEffect::Fog,
                                                 BalanceEffect::Sepia,          BalanceEffect::OldPhotography,
                                                 BalanceEffect::PseudoColour,   BalanceEffect::IsoLuminance};
    switch (item) {
    case 0:
        BalanceLevels();
        break;
    case 1:
        shiftBy(*this, orv::peakBalanceShifts(colourPlanes(e), w, h));
        break;
    case 2:
        shiftBy(*this, orv::kReddishShifts);
        break;
    case 3:
        shiftBy(*this, orv::kBlueishShifts);
        break;
    default:
        // The editor's pseudo-colour tables are passed by address.
        orv::applyBalanceEffect(colourPlanes(e), e.SelectionMask, w, h, kEffects[item - 4],
                                {&e.PseudoColorRed, &e.PseudoColorGreen, &e.PseudoColorBlue});
        break;
    }
    e.drawimage();
}
