/*
 * Enlarges the current mode's image either two times by linear interpolation or n times by
 * duplicating pixels, with n taken from SpinEdit1. expand gets the planes of the current mode from
 * orv::modePlanes. It computes the new size first, so an oversize result is refused before any
 * work is done. It then builds the new planes and hands them to installNewPlanes. Button1Click
 * redraws only when expand reports a change, and hides the window either way; the radio buttons
 * enable the factor field only for duplication.
 */
#include "pixelops/windows/expand_window.h"

#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "document/windows/editor_window.h"
#include "frame/startup.h"
#include "pixelops/resampling.h"
#include "pixelops/windows/resampling_document.h"

TForm44* Form44 = nullptr;

TForm44::TForm44() : Form(44, QStringLiteral("Expand"), FormKind::Tool)
{
    auto* group = addControl<QGroupBox>("GroupBox1", QStringLiteral("Expand"));
    new QVBoxLayout(group);
    RadioButton1 = addControlTo<QRadioButton>(group, "RadioButton1", QStringLiteral("2 times (linear)"));
    RadioButton2 = addControlTo<QRadioButton>(group, "RadioButton2", QStringLiteral("n- times (duplicate)"));
    SpinEdit1 = addControlTo<QSpinBox>(group, "SpinEdit1");
    SpinEdit1->setRange(2, 1024);
    SpinEdit1->setValue(2);
    SpinEdit1->setEnabled(false);
    RadioButton1->setChecked(true);
    Button1 = addControl<QPushButton>("Button1", QStringLiteral("Apply"));

    // Only the button being switched on reacts, so each change of mode runs one handler, not two.
    onSignal(RadioButton1, &QRadioButton::toggled, [this](bool on) { if (on) RadioButton1Click(); });
    onSignal(RadioButton2, &QRadioButton::toggled, [this](bool on) { if (on) RadioButton2Click(); });
    onSignal(Button1, &QPushButton::clicked, [this] { Button1Click(); });
    bodyLayout()->setSizeConstraint(QLayout::SetFixedSize);
}

void TForm44::FormCreate() { startupTick(); }

void TForm44::RadioButton1Click() { SpinEdit1->setEnabled(false); }
void TForm44::RadioButton2Click() { SpinEdit1->setEnabled(true); }

bool TForm44::expand()
{
    TForm11& e = *Form11;
    const orv::ModePlanes mode = orv::modePlanes(e);
    if (!mode) return false;
    const bool linear = RadioButton1->isChecked();
    const int n = SpinEdit1->value();
    const orv::WideSize size = linear ? orv::linearExpansionSize(mode.width, mode.height)
                                      : orv::duplicateExpansionSize(mode.width, mode.height, n);
    if (orv::refuseTooLarge(size)) return false;
    auto gauge = e.toneGauge();
    std::vector<TImagePlane> planes = linear ? orv::expandLinear(mode.sources(), mode.width, mode.height, gauge)
                                             : orv::expandDuplicate(mode.sources(), mode.width, mode.height, n, gauge);
    // An empty result leaves the document untouched.
    if (planes.empty()) return false;
    // The wide size is narrowed to 32 bits only after refuseTooLarge has accepted it.
    orv::installNewPlanes(e, mode, std::move(planes), static_cast<std::int32_t>(size.width),
                          static_cast<std::int32_t>(size.height));
    return true;
}

void TForm44::Button1Click()
{
    if (expand()) Form11->drawimage();
    Hide();
}
