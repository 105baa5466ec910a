// The "Statistics" window: figures of the square of samples around the image point under the
// cursor (single-plane mode), a 100 × 100 picture of that square, and its magnitude on the
// reference-brightness scale. It also holds the point picked by clicking the editor's view, which
// freezes every cursor read-out while it is set.
#pragma once

#include <QImage>

#include <cstdint>

#include "filters/cursor_point.h"
#include "platform/form.h"

class QLabel;
class QSpinBox;
class QTimer;

class TForm16 : public Form {
    Q_OBJECT
public:
    TForm16();
    void FormCreate() override;

    bool PointPicked = false;
    int PickedX = 0;
    int PickedY = 0;
    // Largest sample and mean of the square at the last tick that measured it.
    int SpotMaxValue = 0;
    double SpotMeanValue = 0;

    // The read-out (every 1 ms): while the window is visible, the editor is in single-plane mode,
    // the cursor is over the view and no point is picked, measures the square of SpinEdit1's size
    // around the image point under the cursor, paints its picture and shows its figures. A tick
    // whose inputs (point, size, image, redraw count, calibration) are unchanged returns at once.
    void Timer1Timer();
    // Key pressed in "Sample size": Enter (13) copies the size to the Selection window's box size
    // and paints the picture white.
    void SpinEdit1KeyDown(int key);
    // The pick icon: shows the "Reference brightness" window.
    void Image2Click();

    // The picture of the square, 100 × 100 grey, white at start.
    QLabel* Image1 = nullptr;
    // "Sample size": side of the square around the picked point, 1..1000, 100 at start.
    QSpinBox* SpinEdit1 = nullptr;
    // Figures, each "-" until the first tick: X, Y, max, mean, magnitude, min, contrast, MSE,
    // RMSE, RMS.
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label7 = nullptr;
    QLabel* Label8 = nullptr;
    QLabel* Label9 = nullptr;
    QLabel* Label10 = nullptr;
    // "Pick pixel as reference brightness".
    QLabel* Image2 = nullptr;
    QTimer* Timer1 = nullptr;

    // The picture as painted so far.
    const QImage& picture() const { return picture_; }
    // Samples read by the ticks so far (both passes count a sample once).
    std::uint64_t samplesRead() const { return samplesRead_; }

protected:
    // Hides the "Reference brightness" window with this one.
    void FormClose(CloseAction& action) override;

private:
    // What a tick's figures depend on.
    struct TickInputs {
        orv::ImagePoint point;
        int half = -1;
        int width = 0;
        int height = 0;
        const void* samples = nullptr;
        std::uint64_t redraws = 0;
        long double slope = 0;
        long double offset = 0;
        bool byMaximum = true;
        bool operator==(const TickInputs&) const = default;
    };
    void measure(const TickInputs& inputs);
    void showPicture();

    QImage picture_;
    TickInputs lastTick_;
    std::uint64_t samplesRead_ = 0;
};

extern TForm16* Form16;
