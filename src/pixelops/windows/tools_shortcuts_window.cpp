/*
 * Builds a toolbar of shortcut buttons that call other windows' operations: brightness and gamma
 * steps, 2×2 and 3×3 mean binning, gradient removal, three fixed convolution masks through the
 * filtering window, histogram optimisation, and rotations and flips. Each button stores an index
 * into ImageList1; FormCreate fills that list from the editor's icon files and then gives every
 * button its icon. The brightness, gamma, gradient and histogram shortcuts act only while the
 * editor shows one channel in LayerPlane. Binning, filtering, rotation and flips are passed on
 * without that check.
 */
#include "pixelops/windows/tools_shortcuts_window.h"

#include <QSpinBox>
#include <QToolBar>
#include <QToolButton>

#include <array>

#include "acquisition/windows/camera_control_window.h"
#include "document/editor_icons.h"
#include "document/layer_rows.h"
#include "document/windows/editor_window.h"
#include "filters/windows/filtering_masks_window.h"
#include "frame/startup.h"
#include "platform/accessible_names.h"
#include "pixelops/tone.h"
#include "pixelops/windows/binning_window.h"
#include "pixelops/windows/brightness_window.h"

TForm57* Form57 = nullptr;

namespace {

// The window's icons are the first sixteen of the editor's "Shortcuts" bar list.
constexpr int kIcons = 16;

// The fixed masks, row below the pixel first; all are applied with gain 1 and offset 0.
constexpr std::array<double, 9> kMeanSoftening = {1, 1, 1, 1, 1, 1, 1, 1, 1};
// The centre weight 9 minus four neighbours of 1 gives a mask sum of 5; kMeanSoftening above sums
// to 9.
constexpr std::array<double, 9> kLaplaceSharpening = {0, -1, 0, -1, 9, -1, 0, -1, 0};
// The 5 × 5 mask has 1 on its outer ring of 16 cells, −3 on the inner ring of 8 and 0 at the
// centre, summing to 16 − 24 = −8.
constexpr std::array<double, 25> kSmartSharpening = {1, 1,  1,  1,  1, 1, -3, -3, -3, 1, 1, -3, 0,
                                                     -3, 1, 1, -3, -3, -3, 1, 1, 1,  1,  1, 1};

// "Remove gradient" works on tiles of 2 × 2.
constexpr int kGradientTile = 2;

// The editor shows one channel in LayerPlane.
bool layerShown() { return Form11 && orv::channelNumber(Form11->ActiveChannel) != 0; }

void brightnessStep(std::int32_t d)
{
    // Without an editor or a single shown channel, the click does nothing.
    if (!layerShown()) return;
    Form15->Brightness(d);
    Form11->drawimage();
}

void gammaStep(long double g)
{
    if (!layerShown()) return;
    TForm11& e = *Form11;
    auto gauge = e.toneGauge();
    // Redraws only when gammaStep reports a change; the step is limited by SelectionMask and
    // ImageWidth × ImageHeight.
    if (orv::gammaStep(e.LayerPlane, e.SelectionMask, e.ImageWidth, e.ImageHeight, g, gauge)) e.drawimage();
}

} // namespace

TForm57::TForm57() : Form(57, QStringLiteral("Tools - shortcuts"), FormKind::Tool)
{
    ToolBar1 = addControl<QToolBar>("ToolBar1");
    orv::nameToolBarExtension(ToolBar1);
    ToolButton1 = addButton("ToolButton1", "Less brightness", 0, &TForm57::ToolButton1Click);
    ToolButton2 = addButton("ToolButton2", "More brightness", 1, &TForm57::ToolButton2Click);
    ToolButton3 = addButton("ToolButton3", "Gamma (-)", 2, &TForm57::ToolButton3Click);
    ToolButton4 = addButton("ToolButton4", "Gamma(+)", 3, &TForm57::ToolButton4Click);
    ToolBar1->addSeparator();
    ToolButton6 = addButton("ToolButton6", "Binning 2x2", 5, &TForm57::ToolButton6Click);
    ToolButton8 = addButton("ToolButton8", "Binning 3x3", 6, &TForm57::ToolButton8Click);
    ToolBar1->addSeparator();
    ToolButton5 = addButton("ToolButton5", "Remove gradient", 4, &TForm57::ToolButton5Click);
    SpinEdit1 = new QSpinBox(ToolBar1);
    SpinEdit1->setObjectName(QStringLiteral("SpinEdit1"));
    SpinEdit1->setRange(0, 255);  // at most three characters
    SpinEdit1->setValue(128);
    ToolBar1->addWidget(SpinEdit1);
    ToolBar1->addSeparator();
    ToolButton10 = addButton("ToolButton10", "Mean softening", 7, &TForm57::ToolButton10Click);
    ToolButton11 = addButton("ToolButton11", "Laplace sharpening", 8, &TForm57::ToolButton11Click);
    ToolButton13 = addButton("ToolButton13", "Smart sharpening", 11, &TForm57::ToolButton13Click);
    ToolButton12 = addButton("ToolButton12", "Histogram optimization", 9, &TForm57::ToolButton12Click);
    ToolBar1->addSeparator();
    ToolButton14 = addButton("ToolButton14", "Rotate left", 12, &TForm57::ToolButton14Click);
    ToolButton16 = addButton("ToolButton16", "Rotate right", 13, &TForm57::ToolButton16Click);
    ToolButton17 = addButton("ToolButton17", "Flip horizontal", 14, &TForm57::ToolButton17Click);
    ToolButton18 = addButton("ToolButton18", "Flip vertical", 15, &TForm57::ToolButton18Click);
}

QToolButton* TForm57::addButton(const char* name, const char* hint, int image, void (TForm57::*handler)())
{
    auto* button = new QToolButton(ToolBar1);
    button->setObjectName(QString::fromLatin1(name));
    button->setToolTip(QString::fromLatin1(hint));
    button->setAccessibleName(QString::fromLatin1(hint));  // the button shows only its picture
    button->setFixedWidth(24);
    // The icon is attached later: FormCreate reads this index back once ImageList1 is loaded.
    button->setProperty("imageIndex", image);
    ToolBar1->addWidget(button);
    onSignal(button, &QToolButton::clicked, [this, handler] { (this->*handler)(); });
    return button;
}

void TForm57::FormCreate()
{
    startupTick();
    // A file that cannot be read leaves an empty icon; the editor's creation names it.
    const QString folder = Form1 ? Form1->ProgramFolder : QString();
    // Cleared first, so running FormCreate again replaces the icons instead of appending
    // duplicates.
    ImageList1.clear();
    // Only the first kIcons entries of icon list 2 are loaded; the buttons use indices 0..15, with
    // 10 unused.
    for (const char* file : orv::iconListFiles(2).first(kIcons))
        ImageList1.append(orv::loadIconFile(folder + QString::fromLatin1(file)));
    // Only tool buttons that carry the imageIndex property receive an icon.
    for (QToolButton* b : ToolBar1->findChildren<QToolButton*>())
        if (const QVariant image = b->property("imageIndex"); image.isValid()) b->setIcon(ImageList1.value(image.toInt()));
}

// The same BrightnessStep is used both ways, negated for "Less brightness".
void TForm57::ToolButton1Click() { brightnessStep(-TForm57::BrightnessStep); }
void TForm57::ToolButton2Click() { brightnessStep(TForm57::BrightnessStep); }
void TForm57::ToolButton3Click() { gammaStep(orv::kGammaStepDarker); }
void TForm57::ToolButton4Click() { gammaStep(orv::kGammaStepBrighter); }

void TForm57::ToolButton5Click()
{
    // The second argument is the editor's DsEdit1 value, converted to double, with tiles of
    // kGradientTile.
    if (layerShown()) Form11->RemoveGradient2(kGradientTile, static_cast<double>(Form11->DsEdit1->value()));
}

void TForm57::ToolButton12Click()
{
    if (layerShown()) Form11->OptimizeContrast1Click();
}

void TForm57::ToolButton6Click()
{
    // The Binning window's method is set to Mean before the editor's binning shortcut runs, so
    // these buttons always bin by mean whatever was chosen there before.
    Form36->setBinningMethod(static_cast<int>(orv::BinMethod::Mean));
    Form11->RToolsButtons6();
}

void TForm57::ToolButton8Click()
{
    Form36->setBinningMethod(static_cast<int>(orv::BinMethod::Mean));
    Form11->RToolsButtons8();
}

// The two 3 × 3 masks go through Filter and the 5 × 5 one through Filter2, all with offset 0 and
// gain 1; no shown-channel check is made here.
void TForm57::ToolButton10Click() { Form42->Filter(kMeanSoftening, /*offset*/ 0, /*gain*/ 1); }
void TForm57::ToolButton11Click() { Form42->Filter(kLaplaceSharpening, /*offset*/ 0, /*gain*/ 1); }
void TForm57::ToolButton13Click() { Form42->Filter2(kSmartSharpening, /*offset*/ 0, /*gain*/ 1); }

// Rotations and flips call the editor's menu handlers directly.
void TForm57::ToolButton14Click() { Form11->CCW90deg1Click(); }
void TForm57::ToolButton16Click() { Form11->CWClockwise1Click(); }
void TForm57::ToolButton17Click() { Form11->Horizontal1Click(); }
void TForm57::ToolButton18Click() { Form11->Vertical1Click(); }
