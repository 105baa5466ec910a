// The "Contrast curves" window: one five-node tone curve per colour channel (one curve in
// single-plane mode), shown in a chart, previewed live on the editor's view and applied to the
// image through lookup tables. Shown modally by the editor's "Contrast curves" toggle.
#pragma once

#include <array>

#include "pixelops/contrast_curves.h"
#include "platform/form.h"

class QChartView;
class QCheckBox;
class QLineSeries;
class QMenu;
class QPushButton;
class QSlider;
class QSpinBox;
class QTabWidget;
class QTimer;

class TForm97 : public Form {
    Q_OBJECT
public:
    TForm97();
    void FormCreate() override;

    // Fills the six curve tables from the sliders and clears the chart.
    void RecalcCoefficients();
    // Applies the 16-bit tables to the image, blended by the selection, with progress; redraws.
    // In colour mode it changes nothing unless the three planes and the mask have the image's size.
    void ApplyContrastCurves();
    // Rebuilds the chart: the red curve, and in colour mode the green and blue curves.
    void drawGraph();
    // Prepares the preview buffers from the editor's view; shows the first tab.
    void PreviewPreprocessing();
    // Sets each slider to the value of its number field. With "Link RGB" checked only the fields
    // that differ from their sliders are taken, and the link carries them to the other channels.
    void RefreshTrackBars();
    // Loads a preset: the red, green and blue nodes as slider values.
    void ExecutePreset(const std::array<int, 15>& values);

    // "Preview": recomputes the tables and paints the preview on the editor's view.
    void Button1Click();
    // "Apply": applies the curves and closes the window.
    void Button2Click();
    // "Original": the editor's view shows the image without the preview.
    void Button3Click();
    // Every 200 ms while shown: after a slider move, the number fields follow and the preview runs
    // (when "Preview" is checked).
    void Timer1Timer();
    // A key pressed in any of the fifteen number fields; Enter (13) takes their values.
    void SpinEdit1KeyDown(int key);
    // Slider k (1..15) moved: red 1..5, green 6..10, blue 11..15.
    void vqTrackBarChange(int k);
    void vqTrackBar1Change() { vqTrackBarChange(1); }
    void vqTrackBar2Change() { vqTrackBarChange(2); }
    void vqTrackBar3Change() { vqTrackBarChange(3); }
    void vqTrackBar4Change() { vqTrackBarChange(4); }
    void vqTrackBar5Change() { vqTrackBarChange(5); }
    void vqTrackBar6Change() { vqTrackBarChange(6); }
    void vqTrackBar7Change() { vqTrackBarChange(7); }
    void vqTrackBar8Change() { vqTrackBarChange(8); }
    void vqTrackBar9Change() { vqTrackBarChange(9); }
    void vqTrackBar10Change() { vqTrackBarChange(10); }
    void vqTrackBar11Change() { vqTrackBarChange(11); }
    void vqTrackBar12Change() { vqTrackBarChange(12); }
    void vqTrackBar13Change() { vqTrackBarChange(13); }
    void vqTrackBar14Change() { vqTrackBarChange(14); }
    void vqTrackBar15Change() { vqTrackBarChange(15); }
    // The "Presets" menu.
    void Shadows1Click();
    void HighContrast1Click();
    void Veryhightcontrast1Click();
    void HightcontrastShadows1Click();
    void Oldphotography1Click();
    void Fog1Click();
    void Overexposure1Click();
    void Underexposure1Click();

    // A slider moved since the last timer tick.
    bool CurvesChanged = false;
    // The curves of the red, green and blue channel on the sample range and the screen range.
    orv::CurveTable16 RedCurve16 = orv::CurveTable16(65536);
    orv::CurveTable16 GreenCurve16 = orv::CurveTable16(65536);
    orv::CurveTable16 BlueCurve16 = orv::CurveTable16(65536);
    orv::CurveTable8 RedCurve8{};
    orv::CurveTable8 GreenCurve8{};
    orv::CurveTable8 BlueCurve8{};
    // The chart series last filled.
    QLineSeries* GraphSeries = nullptr;

    QChartView* Chart1 = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr;
    QWidget* TabSheet2 = nullptr;
    QWidget* TabSheet3 = nullptr;
    // vqTrackBar[1..15] and SpinEdit[1..15]; entry 0 is unused.
    std::array<QSlider*, 16> vqTrackBar{};
    std::array<QSpinBox*, 16> SpinEdit{};
    // "Link RGB", "Preview".
    QCheckBox* CheckBox1 = nullptr;
    QCheckBox* CheckBox2 = nullptr;
    // "Preview", "Apply", "Original".
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button3 = nullptr;
    QMenu* presetsMenu = nullptr;
    QTimer* Timer1 = nullptr;

protected:
    void FormShow() override;
    // Closing (also at the end of Apply): the timer stops and the view shows the image again.
    void FormHide() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    orv::CurveSliders slidersOfChannel(int channel) const;
    bool colourMode() const;
    // The node ordinates each channel's tables were last filled from.
    std::array<orv::CurveNodes, 3> filledFrom_{};
    std::array<bool, 3> filled_{};
    std::array<QLineSeries*, 3> series_{};
};

extern TForm97* Form97;
