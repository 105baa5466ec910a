/*
 * Builds the Binning tool window: size buttons, six method buttons and Apply. methodButtons lists
 * the method buttons in BinMethod order, so a button's position is its method value. Checking a
 * method button sets the editor's ComboBox2 to the same index, and setBinningMethod drives the
 * buttons from an index the other way. Apply hides the window and picks the block size. binning
 * then resizes the document, bins the planes in place, and the view is redrawn only when the image
 * changed.
 */
#include "pixelops/windows/binning_window.h"

#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "document/windows/editor_window.h"
#include "frame/startup.h"
#include "pixelops/windows/resampling_document.h"

TForm36* Form36 = nullptr;

TForm36::TForm36() : Form(36, QStringLiteral("Binning"), FormKind::Tool)
{
    auto* sizes = addControl<QGroupBox>("GroupBox1", QStringLiteral("Binning"));
    // The layout is installed on the group so that addControlTo can place the buttons inside it.
    new QVBoxLayout(sizes);
    RadioButton1 = addControlTo<QRadioButton>(sizes, "RadioButton1", QStringLiteral("2x2"));
    RadioButton2 = addControlTo<QRadioButton>(sizes, "RadioButton2", QStringLiteral("3x3"));
    RadioButton3 = addControlTo<QRadioButton>(sizes, "RadioButton3", QStringLiteral("5x5"));
    RadioButton1->setChecked(true);

    auto* methods = addControl<QGroupBox>("GroupBox2", QStringLiteral("Method"));
    new QVBoxLayout(methods);
    RadioButton4 = addControlTo<QRadioButton>(methods, "RadioButton4", QStringLiteral("Arithmetic mean"));
    RadioButton5 = addControlTo<QRadioButton>(methods, "RadioButton5", QStringLiteral("RMS"));
    RadioButton6 = addControlTo<QRadioButton>(methods, "RadioButton6", QStringLiteral("Min. value"));
    RadioButton7 = addControlTo<QRadioButton>(methods, "RadioButton7", QStringLiteral("Max. value"));
    RadioButton8 = addControlTo<QRadioButton>(methods, "RadioButton8", QStringLiteral("RM10"));
    RadioButton9 = addControlTo<QRadioButton>(methods, "RadioButton9", QStringLiteral("Median"));
    RadioButton4->setChecked(true);
    const auto buttons = methodButtons();
    // Each method button is connected with its position, which methodButtonClick passes on as the
    // list index.
    for (int i = 0; i < orv::kBinMethodCount; ++i)
        onSignal(buttons[static_cast<std::size_t>(i)], &QRadioButton::toggled, [this, i](bool on) {
            if (on) methodButtonClick(i);
        });

    Button1 = addControl<QPushButton>("Button1", QStringLiteral("Apply"));
    onSignal(Button1, &QPushButton::clicked, [this] { Button1Click(); });
    // The window takes the size its contents need and cannot be resized.
    bodyLayout()->setSizeConstraint(QLayout::SetFixedSize);
}

void TForm36::FormCreate() { startupTick(); }

std::array<QRadioButton*, orv::kBinMethodCount> TForm36::methodButtons() const
{
    return {RadioButton4, RadioButton5, RadioButton6, RadioButton7, RadioButton8, RadioButton9};
}

orv::BinMethod TForm36::binningMethod() const
{
    const auto buttons = methodButtons();
    for (int i = 0; i < orv::kBinMethodCount; ++i)
        if (buttons[static_cast<std::size_t>(i)]->isChecked()) return static_cast<orv::BinMethod>(i);
    // Mean is returned if no method button is checked.
    return orv::BinMethod::Mean;
}

void TForm36::setBinningMethod(int index)
{
    // Indexes outside 0..kBinMethodCount-1 are ignored.
    if (index < 0 || index >= orv::kBinMethodCount) return;
    methodButtons()[static_cast<std::size_t>(index)]->setChecked(true);
}

void TForm36::methodButtonClick(int index)
{
    // Setting the list's item in code runs no handler of the list.
    if (Form11 && Form11->ComboBox2) Form11->ComboBox2->setCurrentIndex(index);
}

bool TForm36::binning(int n)
{
    if (n < 1) return false;
    TForm11& e = *Form11;
    const orv::ModePlanes mode = orv::modePlanes(e);
    if (!mode || n == 1) return false;
    // A result with no rows or columns is refused; for example, width 4 with n = 5 gives 4 / 5 =
    // 0.
    if (mode.width / n < 1 || mode.height / n < 1) return orv::refuseEmptyResult();
    // The masks of the new size exist before the planes are rewritten in place.
    orv::DocumentResize resize(e, mode.width / n, mode.height / n, false);
    auto gauge = e.toneGauge();
    // The RMS sum starts at 1 in colour mode and at 0 otherwise. If binning fails, the function
    // returns before the new size is taken.
    if (!orv::binPlanes(mode.list(), mode.width, mode.height, n, binningMethod(), mode.colour ? 1 : 0, gauge))
        return false;
    orv::takeReducedSize(e, mode, resize);
    // The view shift is cleared because the old offsets refer to the larger image.
    e.ViewShiftX = 0;
    e.ViewShiftY = 0;
    return true;
}

void TForm36::Button1Click()
{
    Hide();
    // 5 when "5x5" is checked, else 3 when "3x3" is checked, else 2.
    const int n = RadioButton3->isChecked() ? 5 : RadioButton2->isChecked() ? 3 : 2;
    if (binning(n)) Form11->drawimage();
}
