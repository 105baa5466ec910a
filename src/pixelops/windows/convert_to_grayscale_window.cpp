/*
 * Offers five grey conversion methods as radio buttons; Apply converts the editor's three colour
 * planes in place, limited by the selection mask, redraws the editor and closes the window. The
 * window closes the same way when requireColourPlanes fails, with nothing converted.
 */
#include "pixelops/windows/convert_to_grayscale_window.h"

#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "document/windows/editor_window.h"
#include "frame/startup.h"
#include "pixelops/colour_effects.h"

TForm99* Form99 = nullptr;

TForm99::TForm99() : Form(99, QStringLiteral("Convert to grayscale"), FormKind::Modal)
{
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setCentredOnDesktop(true);
    GroupBox1 = addControl<QGroupBox>("GroupBox1", QStringLiteral("Conversion method"));
    auto* group = new QVBoxLayout(GroupBox1);
    auto radio = [&](const char* name, const char* caption) {
        auto* b = new QRadioButton(QString::fromLatin1(caption), GroupBox1);
        b->setObjectName(QString::fromLatin1(name));
        group->addWidget(b);
        return b;
    };
    RadioButton1 = radio("RadioButton1", "Lumianance");
    RadioButton2 = radio("RadioButton2", "Maximum value");
    RadioButton3 = radio("RadioButton3", "Minimum value");
    RadioButton4 = radio("RadioButton4", "RMS");
    RadioButton5 = radio("RadioButton5", "Pale brown");
    RadioButton1->setChecked(true);
    Button1 = addControl<QPushButton>("Button1", QStringLiteral("Apply"));
    onSignal(Button1, &QPushButton::clicked, [this] { Button1Click(); });
}

void TForm99::FormCreate() { startupTick(); }

void TForm99::Button1Click()
{
    TForm11& e = *Form11;
    if (e.requireColourPlanes()) {
        using orv::GrayscaleMethod;
        const std::pair<QRadioButton*, GrayscaleMethod> methods[] = {
            {RadioButton1, GrayscaleMethod::Luminance}, {RadioButton2, GrayscaleMethod::Maximum},
            {RadioButton3, GrayscaleMethod::Minimum},   {RadioButton4, GrayscaleMethod::Rms},
            {RadioButton5, GrayscaleMethod::PaleBrown}};
        // Luminance when none is checked; otherwise the checked button, as the radios of the group
        // exclude one another.
        GrayscaleMethod method = GrayscaleMethod::Luminance;
        for (const auto& [button, m] : methods)
            if (button->isChecked()) method = m;
        orv::convertToGrayscale(orv::TonePlanes::colour(e.RedPlane, e.GreenPlane, e.BluePlane), e.SelectionMask,
                                e.ChannelSize[1].width, e.ChannelSize[1].height, method);
        e.drawimage();
    }
    // The result is mrCancel whether or not a conversion ran.
    closeModal(orv::mrCancel);
}
