/*
 * Builds the densitogram's "Graph settings" window, a form of titles, line size and colour, two
 * axis check boxes, a filter group and Apply. FormShow copies the titles and LineColor in from
 * Form32, and Button1Click writes them back. The filter buttons only switch Form32's left axis
 * between fixed and automatic. The filter itself, like the line size, is read by the densitogram
 * through chosenFilter and SpinEdit1 when it gathers each tick's inputs. Both FormShow and
 * Button1Click need Form32 to exist.
 */
#include "filters/windows/densitogram_settings_window.h"

#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QValueAxis>
#include <QVBoxLayout>

#include <utility>

#include "acquisition/windows/colour_scheme.h"
#include "filters/windows/densitogram_window.h"
#include "frame/startup.h"
#include "pixelops/windows/colour_shape.h"

TForm89* Form89 = nullptr;

using orv::ProfileFilter;

TForm89::TForm89() : Form(89, QStringLiteral("Graph settings"), FormKind::Tool)
{
    auto* fields = addControl<QWidget>("fields");
    auto* form = new QFormLayout(fields);
    form->setContentsMargins(0, 0, 0, 0);
    // Each call adds one labelled line edit as a row of the form and names it, so it can be looked
    // up as Edit1 to Edit3.
    auto edit = [&](const char* name, const char* caption) {
        auto* e = new QLineEdit(fields);
        e->setObjectName(QString::fromLatin1(name));
        form->addRow(QString::fromLatin1(caption), e);
        return e;
    };
    Edit1 = edit("Edit1", "Graph title");
    Edit2 = edit("Edit2", "X axis title");
    Edit3 = edit("Edit3", "Y axis title");
    SpinEdit1 = new QSpinBox(fields);
    SpinEdit1->setObjectName(QStringLiteral("SpinEdit1"));
    // The starting value of 2 is also the width the densitogram uses when this window does not
    // exist.
    SpinEdit1->setRange(1, 20);
    SpinEdit1->setValue(2);
    form->addRow(QStringLiteral("Line size"), SpinEdit1);
    Shape1 = new QLabel(fields);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    // A mouse press on the shape runs Shape1MouseDown. The start colour 0xFF0000 is blue in the
    // 0x00BBGGRR order, the same value the densitogram sets as LineColor.
    orv::setUpColourShape(Shape1, [this] { Shape1MouseDown(); });
    orv::showShapeColour(Shape1, 0xFF0000);
    form->addRow(QStringLiteral("Color"), Shape1);

    CheckBox1 = addControl<QCheckBox>("CheckBox1", QStringLiteral("Hide left axis"));
    CheckBox2 = addControl<QCheckBox>("CheckBox2", QStringLiteral("Hide bottom axis"));

    // The filters in the order they are offered; the numbering of the buttons is their own.
    auto* filtering = addControl<QGroupBox>("FilteringGroup", QStringLiteral("Filtering"));
    new QVBoxLayout(filtering);
    auto radio = [&](const char* name, const char* caption) {
        return addControlTo<QRadioButton>(filtering, name, QString::fromLatin1(caption));
    };
    RadioButton1 = radio("RadioButton1", "None");
    RadioButton2 = radio("RadioButton2", "Mean (5 points)");
    RadioButton3 = radio("RadioButton3", "Mean (11 points)");
    RadioButton4 = radio("RadioButton4", "Mean (21 points)");
    RadioButton6 = radio("RadioButton6", "Savitzky-Golay (cubic) - smoothing");
    RadioButton7 = radio("RadioButton7", "Savitzky-Golay (quadratic) - 1st deriv.");
    RadioButton8 = radio("RadioButton8", "Savitzky-Golay (quadratic) - 2nd deriv.");
    RadioButton5 = radio("RadioButton5", "Savitzky-Golay (quadratic) - 3rd deriv.");
    RadioButton1->setChecked(true);

    Button1 = addControl<QPushButton>("Button1", QStringLiteral("Apply"));

    onSignal(Button1, &QPushButton::clicked, [this] { Button1Click(); });
    // Each filter button is paired with its handler.
    const std::pair<QRadioButton*, void (TForm89::*)()> radios[] = {
        {RadioButton1, &TForm89::RadioButton1Click}, {RadioButton2, &TForm89::RadioButton2Click},
        {RadioButton3, &TForm89::RadioButton3Click}, {RadioButton4, &TForm89::RadioButton4Click},
        {RadioButton5, &TForm89::RadioButton5Click}, {RadioButton6, &TForm89::RadioButton6Click},
        {RadioButton7, &TForm89::RadioButton7Click}, {RadioButton8, &TForm89::RadioButton8Click},
    };
    // Only the button being switched on reacts. In an exclusive group, a click also emits
    // toggled(false) for the button that turns off, and reacting to that would set the axis for
    // the wrong filter.
    for (const auto& [button, handler] : radios)
        onSignal(button, &QRadioButton::toggled, [this, h = handler](bool on) {
            if (on) (this->*h)();
        });
    adjustSize();
}

void TForm89::FormCreate() { startupTick(); }

void TForm89::FormShow()
{
    // Only the titles and colour are refreshed. The check boxes, the line size and the filter keep
    // what was last set in this window.
    Edit1->setText(Form32->Chart1->chart()->title());
    Edit2->setText(Form32->bottomAxis()->titleText());
    Edit3->setText(Form32->leftAxis()->titleText());
    orv::showShapeColour(Shape1, Form32->LineColor);
}

void TForm89::Button1Click()
{
    Hide();
    Form32->Chart1->chart()->setTitle(Edit1->text());
    Form32->bottomAxis()->setTitleText(Edit2->text());
    Form32->leftAxis()->setTitleText(Edit3->text());
    // LineColor is part of the densitogram's tick inputs, so the new colour redraws the curve at
    // the next tick rather than here.
    Form32->LineColor = orv::bgrFromColor(orv::shapeColour(Shape1));
    // A checked box hides its axis, and an unchecked one shows it again.
    Form32->leftAxis()->setVisible(!CheckBox1->isChecked());
    Form32->bottomAxis()->setVisible(!CheckBox2->isChecked());
}

void TForm89::Shape1MouseDown()
{
    // The shape's current colour, converted to a 0x00BBGGRR value, is what chooseShapeColour
    // receives together with the shape.
    std::int32_t colour = orv::bgrFromColor(orv::shapeColour(Shape1));
    orv::chooseShapeColour(Shape1, colour);
}

// In an exclusive group at most one button is checked, so the order of the tests only decides the
// mapping. None is the result for RadioButton1 or when nothing is checked.
ProfileFilter TForm89::chosenFilter() const
{
    if (RadioButton2->isChecked()) return ProfileFilter::Mean5;
    if (RadioButton3->isChecked()) return ProfileFilter::Mean11;
    if (RadioButton4->isChecked()) return ProfileFilter::Mean21;
    if (RadioButton6->isChecked()) return ProfileFilter::CubicSmoothing;
    if (RadioButton7->isChecked()) return ProfileFilter::FirstDerivative;
    if (RadioButton8->isChecked()) return ProfileFilter::SecondDerivative;
    if (RadioButton5->isChecked()) return ProfileFilter::ThirdDerivative;
    return ProfileFilter::None;
}

// Turning the axis to fixed resets its range at once. Turning it to automatic leaves the range
// until the densitogram next draws, which follows at the next tick because the axis mode is one of
// its tick inputs.
void TForm89::filterChosen(ProfileFilter filter) { Form32->setLeftAxisAutomatic(orv::filterScalesAxis(filter)); }

void TForm89::RadioButton1Click() { filterChosen(ProfileFilter::None); }
void TForm89::RadioButton2Click() { filterChosen(ProfileFilter::Mean5); }
void TForm89::RadioButton3Click() { filterChosen(ProfileFilter::Mean11); }
void TForm89::RadioButton4Click() { filterChosen(ProfileFilter::Mean21); }
// RadioButton5 is the third derivative even though it is offered last, so button numbers do not
// follow the on-screen order.
void TForm89::RadioButton5Click() { filterChosen(ProfileFilter::ThirdDerivative); }
void TForm89::RadioButton6Click() { filterChosen(ProfileFilter::CubicSmoothing); }
void TForm89::RadioButton7Click() { filterChosen(ProfileFilter::FirstDerivative); }
void TForm89::RadioButton8Click() { filterChosen(ProfileFilter::SecondDerivative); }
