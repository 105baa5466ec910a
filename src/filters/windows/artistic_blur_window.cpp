/*
 * Builds the glow tool window with a mask-size group, a fade-out group and an Apply button, and
 * keeps the instance in Form71. Button1Click turns the checked buttons into a kernel through
 * glowHalfSize and glowKernel. It passes that kernel, the three colour planes with their own
 * ChannelSize entries, the selection mask and the editor's tone gauge to orv::glow, and redraws
 * only on success.
 */
#include "filters/windows/artistic_blur_window.h"

#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "document/windows/editor_window.h"
#include "filters/glow.h"
#include "frame/startup.h"

TForm71* Form71 = nullptr;

TForm71::TForm71() : Form(71, QStringLiteral("Artistic blur (glow)"), FormKind::Tool, QSize(148, 260))
{
    GroupBox1 = addControl<QGroupBox>("GroupBox1", QStringLiteral("Mask size"));
    new QVBoxLayout(GroupBox1);
    RadioButton3 = addControlTo<QRadioButton>(GroupBox1, "RadioButton3", QStringLiteral("5 x 5"));
    RadioButton4 = addControlTo<QRadioButton>(GroupBox1, "RadioButton4", QStringLiteral("11 x 11"));
    RadioButton5 = addControlTo<QRadioButton>(GroupBox1, "RadioButton5", QStringLiteral("21 x 21"));
    RadioButton3->setChecked(true);
    GroupBox2 = addControl<QGroupBox>("GroupBox2", QStringLiteral("Fade out"));
    new QVBoxLayout(GroupBox2);
    RadioButton1 = addControlTo<QRadioButton>(GroupBox2, "RadioButton1", QStringLiteral("Hyperbolic"));
    RadioButton2 = addControlTo<QRadioButton>(GroupBox2, "RadioButton2", QStringLiteral("Logarithmic"));
    RadioButton2->setChecked(true);
    Button1 = addControl<QPushButton>("Button1", QStringLiteral("Apply"));

    onSignal(Button1, &QPushButton::clicked, [this] { Button1Click(); });
}

void TForm71::FormCreate() { startupTick(); }

void TForm71::Button1Click()
{
    // The window is hidden before the glow runs, so it is already gone while the gauge fills.
    Hide();
    // The option index is 1 for 11 x 11 and 2 for 21 x 21. It is 0 otherwise, which covers 5 x 5.
    const int option = RadioButton4->isChecked() ? 1 : RadioButton5->isChecked() ? 2 : 0;
    // Any state other than Hyperbolic checked yields Logarithmic.
    const orv::GlowFade fade = RadioButton1->isChecked() ? orv::GlowFade::Hyperbolic : orv::GlowFade::Logarithmic;
    TForm11& doc = *Form11;
    // ChannelSize entries 1, 2 and 3 belong to the red, green and blue planes in that order.
    const orv::GlowPlane planes[] = {{&doc.RedPlane, doc.ChannelSize[1].width, doc.ChannelSize[1].height},
                                     {&doc.GreenPlane, doc.ChannelSize[2].width, doc.ChannelSize[2].height},
                                     {&doc.BluePlane, doc.ChannelSize[3].width, doc.ChannelSize[3].height}};
    auto gauge = doc.toneGauge();
    // drawimage runs only when glow returns true, so a refused run leaves the view as it was.
    if (orv::glow(planes, doc.SelectionMask, orv::glowKernel(orv::glowHalfSize(option), fade), gauge)) doc.drawimage();
}
