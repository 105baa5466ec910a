// The "Histogram (area)" window: a live histogram of the statistics square around the image point
// under the mouse cursor (filters/area_histogram.h), one curve per plane, refreshed every 100 ms
// while the window is shown.
#pragma once

#include <cstdint>

#include "filters/cursor_point.h"
#include "platform/form.h"

class QAction;
class QChartView;
class QLineSeries;
class QTimer;
class QValueAxis;

class TForm77 : public Form {
    Q_OBJECT
public:
    TForm77();
    void FormCreate() override;

    // The curve made last (the chart owns it).
    QLineSeries* AreaSeries = nullptr;

    // The read-out: while the window is visible, the cursor is over the editor's view and the
    // statistics window holds no picked point, counts the square of the statistics window's sample
    // size around the image point under the cursor in 131 bins of 504 values and draws one curve
    // per plane: black for the edited plane, red, green and blue for the three colour planes. The
    // curves show counts of samples. A tick whose inputs (point, size, image, redraw count, mode)
    // are unchanged returns at once.
    void Timer1Timer();
    // "Export" > "Graph to BMP..." and "Graph to EPS...": the chart as a BMP or EPS file (an
    // existing file only after Yes to the overwrite question).
    void GraphtoBPM1Click();
    void GraphtoEPS1Click();

    QChartView* Chart1 = nullptr;
    // 100 ms; runs only while the window is shown.
    QTimer* Timer1 = nullptr;
    QAction* GraphtoBPM1 = nullptr;
    QAction* GraphtoEPS1 = nullptr;
    orv::FileDialogMemory SaveDialog1;

protected:
    // Starts the read-out.
    void FormShow() override;
    // Stops it (the editor's "Histogram (area)" toggle goes up with the window).
    void FormClose(CloseAction& action) override;
    // A hidden window reads nothing out: the timer stops with it.
    void FormHide() override;

private:
    // What a tick's curves depend on.
    struct TickInputs {
        orv::ImagePoint point;
        int half = -1;
        int width = 0;
        int height = 0;
        bool colour = false;
        const void* samples[3] = {nullptr, nullptr, nullptr};
        std::uint64_t redraws = 0;
        bool operator==(const TickInputs&) const = default;
    };
    void drawCurves(const TickInputs& inputs);

    QValueAxis* axisX_ = nullptr;
    QValueAxis* axisY_ = nullptr;
    TickInputs lastTick_;
};

extern TForm77* Form77;
