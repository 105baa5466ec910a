// The "Color processing" window: brightness and saturation per channel, a common tone curve and
// an absolute hue of a colour image, previewed live on the editor's view and applied to the three
// colour planes. Shown modally by the editor's "Color processing" toggle; its creation handler
// also shows the editor maximised when a file was named on the command line.
#pragma once

#include <QImage>

#include <array>

#include "pixelops/colour_processing.h"
#include "platform/form.h"

class BitmapView;
class QChartView;
class QCheckBox;
class QLabel;
class QLineSeries;
class QProgressBar;
class QPushButton;
class QSlider;
class QTabWidget;
class QTimer;

class TForm58 : public Form {
    Q_OBJECT
public:
    TForm58();
    void FormCreate() override;

    // A preview is due at the next tick.
    void drawSmallImage();
    // The preview: the adjustment of the screen bytes, shown on the editor's view. Without three
    // complete colour planes of one size it shows the error message instead.
    void drawSmallImage2();
    // The tone curve (t, f(t)) for t = 1000, 2000, .., 65000 in Chart2.
    void drawContrastCurve();
    // The hue strip Image2.
    void drawHue();

    // "Apply": adjusts the three colour planes, redraws and closes the window.
    void Button1Click();
    // "Preview".
    void Button5Click();
    // "Original": the editor's view shows the image without the preview (the readers run it after
    // a load while this window is visible).
    void Button8Click();
    // "Default (all)", after a question; "Default" of the saturation, brightness, hue and gamma tab.
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void Button6Click();
    void Button7Click();
    // Every 300 ms: the pending preview.
    void Timer1Timer();
    // The sliders: brightness 1..3, gamma 4, saturation 5..7, hue 8.
    void JvxSlider1Changed() { brightnessChanged(1); }
    void JvxSlider2Changed() { brightnessChanged(2); }
    void JvxSlider3Changed() { brightnessChanged(3); }
    void JvxSlider4Changed();
    void JvxSlider5Changed() { saturationChanged(5); }
    void JvxSlider6Changed() { saturationChanged(6); }
    void JvxSlider7Changed() { saturationChanged(7); }
    void JvxSlider8Changed();
    // The mouse wheel over the gamma slider: one step down or up.
    void JvxSlider4MouseWheelDown() { gammaWheel(-1); }
    void JvxSlider4MouseWheelUp() { gammaWheel(1); }

    // The slider values as the operation takes them.
    orv::ColourProcessingParams sliderValues() const;

    bool PreviewPending = false;

    QTabWidget* PageControl2 = nullptr;
    // JvxSlider[1..8]; entry 0 is unused.
    std::array<QSlider*, 9> JvxSlider{};
    // Value labels: brightness, saturation, hue, gamma.
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label7 = nullptr;
    QLabel* Label9 = nullptr;
    QLabel* Label10 = nullptr;
    // "Link RGB" of the saturation tab and of the brightness tab.
    QCheckBox* CheckBox1 = nullptr;
    QCheckBox* CheckBox2 = nullptr;
    // "Apply", "Default (all)", "Default" (saturation), "Default" (brightness), "Preview",
    // "Default" (hue), "Default" (gamma), "Original".
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button3 = nullptr;
    QPushButton* Button4 = nullptr;
    QPushButton* Button5 = nullptr;
    QPushButton* Button6 = nullptr;
    QPushButton* Button7 = nullptr;
    QPushButton* Button8 = nullptr;
    QChartView* Chart2 = nullptr;
    // The hue strip, 190 × 17.
    BitmapView* Image2 = nullptr;
    QProgressBar* Gauge1 = nullptr;
    QTimer* Timer1 = nullptr;

protected:
    // Showing: a fresh copy of the view for the preview, which follows at the next tick.
    void FormShow() override;
    // Closing (also at the end of Apply): nothing stays pending and the view shows the image.
    void FormHide() override;

private:
    void brightnessChanged(int k);
    void saturationChanged(int k);
    void gammaWheel(int step);
    void refreshBrightnessLabels();
    void refreshSaturationLabels();
    void refreshGammaLabel();
    // Sets slider k to `value` without running its handler.
    void setSlider(int k, int value);

    QLineSeries* curveSeries_ = nullptr;
    QImage hueStrip_;
};

extern TForm58* Form58;
