// The "Tools - shortcuts" window: one toolbar of one-click operations with fixed arguments
// (brightness and gamma steps, 2 × 2 and 3 × 3 binning by the mean, gradient removal, three fixed
// filters, histogram optimisation, quarter turns and flips). No menu shows it; the editor's
// "Shortcuts" bar and its "Filters" menu run its buttons.
#pragma once

#include <QIcon>
#include <QList>

#include "platform/form.h"

class QSpinBox;
class QToolBar;
class QToolButton;

class TForm57 : public Form {
    Q_OBJECT
public:
    TForm57();
    // Counts on the splash and loads the sixteen icons of ImageList1 from the program folder.
    void FormCreate() override;

    // The steps on LayerPlane act in single-plane mode only (their buttons are disabled in colour
    // mode); each redraws.
    // "Less brightness", "More brightness": the "Brightness" window's Brightness(∓650).
    static constexpr int BrightnessStep = 650;
    void ToolButton1Click();
    void ToolButton2Click();
    // "Gamma (-)", "Gamma(+)": the gamma step with 1.1 and 0.909 (when the plane and the mask hold
    // the image).
    void ToolButton3Click();
    void ToolButton4Click();
    // "Remove gradient": the editor's RemoveGradient2 with tile size 2 and the ceiling in the
    // editor's DsEdit1.
    void ToolButton5Click();
    // "Histogram optimization": the editor's "Uniform" stretch of the edited plane.
    void ToolButton12Click();
    // "Binning 2x2", "Binning 3x3": the "Binning" window's method set to "Arithmetic mean" (which
    // the editor's method list follows), then the editor's binning shortcut.
    void ToolButton6Click();
    void ToolButton8Click();
    // "Mean softening" (3 × 3 ones), "Laplace sharpening" (0 −1 0 / −1 9 −1 / 0 −1 0) and "Smart
    // sharpening" (5 × 5: outer ring 1, inner ring −3, centre 0) through the filtering-masks
    // window, gain 1, offset 0; in either mode.
    void ToolButton10Click();
    void ToolButton11Click();
    void ToolButton13Click();
    // "Rotate left", "Rotate right", "Flip horizontal", "Flip vertical": the editor's commands.
    void ToolButton14Click();
    void ToolButton16Click();
    void ToolButton17Click();
    void ToolButton18Click();

    // The toolbar (buttons 24 pixels wide) and its buttons in their order.
    QToolBar* ToolBar1 = nullptr;
    QToolButton* ToolButton1 = nullptr;
    QToolButton* ToolButton2 = nullptr;
    QToolButton* ToolButton3 = nullptr;
    QToolButton* ToolButton4 = nullptr;
    QToolButton* ToolButton6 = nullptr;
    QToolButton* ToolButton8 = nullptr;
    QToolButton* ToolButton5 = nullptr;
    // 0..255, 128; nothing reads it.
    QSpinBox* SpinEdit1 = nullptr;
    QToolButton* ToolButton10 = nullptr;
    QToolButton* ToolButton11 = nullptr;
    QToolButton* ToolButton13 = nullptr;
    QToolButton* ToolButton12 = nullptr;
    QToolButton* ToolButton14 = nullptr;
    QToolButton* ToolButton16 = nullptr;
    QToolButton* ToolButton17 = nullptr;
    QToolButton* ToolButton18 = nullptr;
    // Icons 0..15 ("img/Bright2.ico" .. "img/flipV.ico"); index 10 is on no button.
    QList<QIcon> ImageList1;

private:
    QToolButton* addButton(const char* name, const char* hint, int image, void (TForm57::*handler)());
};

extern TForm57* Form57;
