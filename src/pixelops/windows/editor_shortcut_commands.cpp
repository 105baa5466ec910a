// The editor's "Shortcuts" bar: in single-plane mode its buttons run those of the "Tools -
// shortcuts" window; in colour mode brightness, gamma and the histogram stretch work on the three
// colour planes and the other buttons do the same as in single-plane mode. Also the gradient
// ceiling beside "Remove gradient", and the two "Filters" > "Sharpening" items that run the
// window's buttons.

#include <QSpinBox>

#include "document/windows/editor_window.h"
#include "pixelops/tone.h"
#include "pixelops/windows/tools_shortcuts_window.h"

void TForm11::buildShortcutControls()
{
    DsEdit1 = new QSpinBox(this);
    DsEdit1->setObjectName(QStringLiteral("DsEdit1"));
    DsEdit1->setRange(0, 65535);
    DsEdit1->setValue(32767);
}

void TForm11::RToolsButtons1()
{
    if (ActiveChannel != "rgb") {
        Form57->ToolButton1Click();
        return;
    }
    RGBBrightness(-TForm57::BrightnessStep);
    drawimage();
}

void TForm11::RToolsButtons2()
{
    if (ActiveChannel != "rgb") {
        Form57->ToolButton2Click();
        return;
    }
    RGBBrightness(TForm57::BrightnessStep);
    drawimage();
}

void TForm11::RToolsButtons3()
{
    if (ActiveChannel != "rgb") {
        Form57->ToolButton3Click();
        return;
    }
    RGBGammaCorrection(static_cast<double>(orv::kGammaStepDarker));
}

void TForm11::RToolsButtons4()
{
    if (ActiveChannel != "rgb") {
        Form57->ToolButton4Click();
        return;
    }
    RGBGammaCorrection(static_cast<double>(orv::kGammaStepBrighter));
}

void TForm11::RToolsButtons12()
{
    if (ActiveChannel != "rgb") {
        Form57->ToolButton12Click();
        return;
    }
    RGBOptimizeHistogram();
}

void TForm11::RToolsButtons5() { Form57->ToolButton5Click(); }
void TForm11::RToolsButtons10() { Form57->ToolButton10Click(); }
void TForm11::RToolsButtons11() { Form57->ToolButton11Click(); }
void TForm11::RToolsButtons13() { Form57->ToolButton13Click(); }
void TForm11::RToolsButtons14() { Form57->ToolButton14Click(); }
void TForm11::RToolsButtons16() { Form57->ToolButton16Click(); }
void TForm11::RToolsButtons17() { Form57->ToolButton17Click(); }
void TForm11::RToolsButtons18() { Form57->ToolButton18Click(); }

void TForm11::Laplacesharpening1Click() { Form57->ToolButton11Click(); }
void TForm11::Smart1Click() { Form57->ToolButton13Click(); }
