// The "Graph settings" window of the densitogram: the chart's titles, the curve's width and
// colour, hidden axes, and the profile filter.
#pragma once

#include "filters/densitogram.h"
#include "platform/form.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

class TForm89 : public Form {
    Q_OBJECT
public:
    TForm89();
    void FormCreate() override;

    // "Apply": hides the window; the chart takes the titles, the colour and the hidden axes (the
    // line width takes effect at the densitogram's next tick).
    void Button1Click();
    // A click on the colour: a colour chosen in the colour dialog becomes the shape's colour.
    void Shape1MouseDown();
    // The filter buttons: each sets the densitogram's left axis (fixed for None, the means and
    // the smoothing, automatic for the derivatives); the filter acts from the next tick.
    void RadioButton1Click();
    void RadioButton2Click();
    void RadioButton3Click();
    void RadioButton4Click();
    void RadioButton5Click();
    void RadioButton6Click();
    void RadioButton7Click();
    void RadioButton8Click();

    // The filter chosen.
    orv::ProfileFilter chosenFilter() const;

    // "Graph title", "X axis title", "Y axis title".
    QLineEdit* Edit1 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QLineEdit* Edit3 = nullptr;
    // "Line size" 1..20, 2 at start.
    QSpinBox* SpinEdit1 = nullptr;
    // "Color" of the curve.
    QLabel* Shape1 = nullptr;
    // "Hide left axis", "Hide bottom axis".
    QCheckBox* CheckBox1 = nullptr;
    QCheckBox* CheckBox2 = nullptr;
    QPushButton* Button1 = nullptr;
    // "Filtering": None (checked), the three means, the cubic smoothing (6), the first and second
    // derivatives (7, 8) and the third derivative (5).
    QRadioButton* RadioButton1 = nullptr;
    QRadioButton* RadioButton2 = nullptr;
    QRadioButton* RadioButton3 = nullptr;
    QRadioButton* RadioButton4 = nullptr;
    QRadioButton* RadioButton5 = nullptr;
    QRadioButton* RadioButton6 = nullptr;
    QRadioButton* RadioButton7 = nullptr;
    QRadioButton* RadioButton8 = nullptr;

protected:
    // Fills the titles and the colour from the densitogram's chart.
    void FormShow() override;

private:
    void filterChosen(orv::ProfileFilter filter);
};

extern TForm89* Form89;
