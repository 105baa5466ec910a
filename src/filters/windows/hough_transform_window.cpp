/*
 * Shows the Hough transform dialog. Its four precision buttons map in order onto
 * orv::kHoughAngleSteps, and the periods field is bounded by the library's limits. Apply hides the
 * dialog and checks that a single-plane image is present. It then runs orv::houghTransform on the
 * edited plane with the editor's gauge. Only after that succeeds does it resize the document to
 * the result's size, move the result into LayerPlane and redraw.
 */
#include "filters/windows/hough_transform_window.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "document/document_resize.h"
#include "document/windows/editor_window.h"
#include "filters/hough.h"
#include "frame/startup.h"

TForm69* Form69 = nullptr;

TForm69::TForm69() : Form(69, QStringLiteral("Hough transform"), FormKind::Tool, QSize(170, 274))
{
    auto* precision = addControl<QGroupBox>("PrecisionGroup", QStringLiteral("Percision"));
    new QVBoxLayout(precision);
    RadioButton1 = addControlTo<QRadioButton>(precision, "RadioButton1", QStringLiteral("5 deg. (36 pix.)"));
    RadioButton2 = addControlTo<QRadioButton>(precision, "RadioButton2", QStringLiteral("1 deg. (180pix.)"));
    RadioButton3 = addControlTo<QRadioButton>(precision, "RadioButton3", QStringLiteral("0.5 deg. (360 pix)"));
    RadioButton4 = addControlTo<QRadioButton>(precision, "RadioButton4", QStringLiteral("0.1 deg. (1800 pix.)"));
    RadioButton3->setChecked(true);

    auto* periods = addControl<QGroupBox>("PeriodsGroup", QString());
    new QHBoxLayout(periods);
    addControlTo<QLabel>(periods, "StaticText1", QStringLiteral("Periods:"));
    SpinEdit1 = addControlTo<QSpinBox>(periods, "SpinEdit1");
    SpinEdit1->setRange(orv::kHoughMinPeriods, orv::kHoughMaxPeriods);
    SpinEdit1->setValue(1);

    Button1 = addControl<QPushButton>("Button1", QStringLiteral("Apply"));
    onSignal(Button1, &QPushButton::clicked, [this] { Button1Click(); });
}

void TForm69::FormCreate() { startupTick(); }

int TForm69::angleSteps() const
{
    const QRadioButton* buttons[] = {RadioButton1, RadioButton2, RadioButton3, RadioButton4};
    for (int i = 0; i < 4; ++i)
        if (buttons[i]->isChecked()) return orv::kHoughAngleSteps[i];
    // Falls back to the third entry, matching the button checked at start, if no button is
    // checked.
    return orv::kHoughAngleSteps[2];
}

bool TForm69::transformAvailable() const
{
    const TForm11& doc = *Form11;
    return doc.ActiveChannel != "rgb" && doc.LayerPlane.covers(doc.ImageWidth, doc.ImageHeight);
}

void TForm69::Button1Click()
{
    // Hidden first, so the dialog closes even when nothing is transformed.
    Hide();
    // The colour view shows the three planes, which the transform of the edited plane would leave
    // behind at the old size; an empty document has nothing to transform.
    if (!transformAvailable()) return;
    TForm11& doc = *Form11;
    auto gauge = doc.toneGauge();
    gauge.reset();
    // The transform is complete before the document changes.
    orv::HoughImage image =
        orv::houghTransform(doc.LayerPlane, doc.ImageWidth, doc.ImageHeight, angleSteps(), SpinEdit1->value(), gauge);
    // A zero-width result leaves the document untouched.
    if (image.width == 0) return;
    // The resize is prepared from the old document and told not to allocate a layer, because the
    // transformed plane is moved into LayerPlane before apply.
    orv::DocumentResize resize(doc, image.width, image.height, /*allocateLayer=*/false);
    doc.LayerPlane = std::move(image.plane);
    resize.apply(doc);
    doc.drawimage();
}
