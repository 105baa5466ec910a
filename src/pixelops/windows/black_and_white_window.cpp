/*
 * Builds a modal, always-on-top window that turns the editor's colour planes black and white.
 * Estimate runs KSW or WSH over the three planes and puts the resulting threshold into the spin
 * box. Apply uses that threshold within the selection mask, or, when "Local approx." is checked,
 * runs a local threshold over bins of the chosen size. Gauge1 shows progress and is reset to 0
 * afterwards. The window closes with mrCancel whether or not anything was applied.
 */
#include "pixelops/windows/black_and_white_window.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include "core/progress.h"
#include "document/windows/editor_window.h"
#include "frame/startup.h"
#include "pixelops/threshold.h"

TForm62* Form62 = nullptr;

namespace {

// Adapts the progress bar into a callback that sets it to each percent reported.
orv::CallbackProgress gaugeOf(QProgressBar* gauge)
{
    return orv::CallbackProgress([gauge](int percent) { gauge->setValue(percent); });
}

} // namespace

TForm62::TForm62() : Form(62, QStringLiteral("Black and white"), FormKind::Modal)
{
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    setCentredOnDesktop(true);

    EstimateGroup = addControl<QGroupBox>("EstimateGroup", QStringLiteral("Estimate threshold"));
    auto* estimate = new QFormLayout(EstimateGroup);
    RadioButton1 = new QRadioButton(QStringLiteral("KSW algorithm"), EstimateGroup);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    RadioButton1->setChecked(true);
    RadioButton2 = new QRadioButton(QStringLiteral("WSH algorithm"), EstimateGroup);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    Button2 = new QPushButton(QStringLiteral("Estimate"), EstimateGroup);
    Button2->setObjectName(QStringLiteral("Button2"));
    SpinEdit1 = new QSpinBox(EstimateGroup);
    SpinEdit1->setObjectName(QStringLiteral("SpinEdit1"));
    // The threshold spin box runs from 1 to 65535 and starts at 32767.
    SpinEdit1->setRange(1, 65535);
    SpinEdit1->setValue(32767);
    estimate->addRow(RadioButton1);
    estimate->addRow(RadioButton2);
    estimate->addRow(Button2);
    estimate->addRow(QStringLiteral("Threshold"), SpinEdit1);

    abfGroupBox1 = addControl<QGroupBox>("abfGroupBox1", QStringLiteral("Local approx."));
    // The group starts unchecked. Checking it disables the global threshold box, since local mode
    // does not read it.
    abfGroupBox1->setCheckable(true);
    abfGroupBox1->setChecked(false);
    auto* local = new QFormLayout(abfGroupBox1);
    SpinEdit2 = new QSpinBox(abfGroupBox1);
    SpinEdit2->setObjectName(QStringLiteral("SpinEdit2"));
    SpinEdit2->setRange(1, 1000);
    SpinEdit2->setValue(100);
    local->addRow(QStringLiteral("Bin size"), SpinEdit2);

    Button1 = addControl<QPushButton>("Button1", QStringLiteral("Apply"));
    Gauge1 = addControl<QProgressBar>("Gauge1");
    Gauge1->setRange(0, 100);
    Gauge1->setValue(0);

    onSignal(abfGroupBox1, &QGroupBox::toggled, [this](bool checked) { localApproxToggled(checked); });
    onSignal(Button2, &QPushButton::clicked, [this] { Button2Click(); });
    onSignal(Button1, &QPushButton::clicked, [this] { Button1Click(); });
    adjustSize();
}

void TForm62::FormCreate() { startupTick(); }

void TForm62::localApproxToggled(bool checked) { SpinEdit1->setEnabled(!checked); }

std::optional<std::int32_t> TForm62::Estimate()
{
    if (!Form11->requireColourPlanes()) return std::nullopt;
    const TForm11& e = *Form11;
    auto gauge = gaugeOf(Gauge1);
    // The width and height come from ChannelSize entry 1, the colour planes' size.
    return orv::estimateThreshold(e.RedPlane, e.GreenPlane, e.BluePlane, e.ChannelSize[1].width,
                                  e.ChannelSize[1].height,
                                  RadioButton1->isChecked() ? orv::ThresholdMethod::KSW : orv::ThresholdMethod::WSH,
                                  gauge);
}

bool TForm62::ApplyThreshold(std::int32_t threshold)
{
    if (!Form11->requireColourPlanes()) return false;
    TForm11& e = *Form11;
    // Only the global threshold receives SelectionMask; the local call is given no mask.
    return orv::applyThreshold(e.RedPlane, e.GreenPlane, e.BluePlane, e.SelectionMask, e.ChannelSize[1].width,
                               e.ChannelSize[1].height, threshold);
}

bool TForm62::ApplyLocalThreshold(std::uint8_t method, std::int32_t binSize)
{
    // A bin size below 1 returns false before the planes are checked, so no warning is shown for
    // it.
    if (binSize < 1 || !Form11->requireColourPlanes()) return false;
    TForm11& e = *Form11;
    auto gauge = gaugeOf(Gauge1);
    return orv::applyLocalThreshold(e.RedPlane, e.GreenPlane, e.BluePlane, e.ChannelSize[1].width,
                                    e.ChannelSize[1].height,
                                    method == 0 ? orv::ThresholdMethod::KSW : orv::ThresholdMethod::WSH, binSize,
                                    gauge);
}

void TForm62::Button2Click()
{
    // When estimation is refused, the spin box keeps its value.
    if (const auto threshold = Estimate()) SpinEdit1->setValue(*threshold);
}

void TForm62::Button1Click()
{
    // Local mode maps RadioButton1 to method 0 (KSW) and otherwise to 1 (WSH).
    const bool applied = abfGroupBox1->isChecked()
                             ? ApplyLocalThreshold(RadioButton1->isChecked() ? 0 : 1, SpinEdit2->value())
                             : ApplyThreshold(SpinEdit1->value());
    // The gauge is cleared whether or not the threshold was applied.
    Gauge1->setValue(0);
    if (applied) Form11->drawimage();
    // The window closes after every Apply, including one that was refused.
    closeModal(orv::mrCancel);
}
