// The "Measurements" window: the image point under the cursor, the distance and angle of the
// line from a start point to it, the angular distance and field of view of the optics, the size
// of a sensor cell, and "Level", which turns the image so that the measured line is horizontal.
#pragma once

#include <cstdint>

#include "platform/form.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTimer;

class TForm59 : public Form {
    Q_OBJECT
public:
    TForm59();
    void FormCreate() override;

    // Start point and cursor point in image pixels, y counted from the top.
    std::int32_t MeasureStartX = 0;
    std::int32_t MeasureStartY = 0;
    std::int32_t MeasureCursorX = 0;
    std::int32_t MeasureCursorY = 0;
    // The turn in degrees that makes the line from the start point to the cursor horizontal; 0
    // while that line is horizontal.
    double LevelAngle = 0;

    // The read-out (every 200 ms, while visible, the cursor is over the view and no point is
    // picked).
    void Timer1Timer();
    // "Set": the cursor point becomes the start point.
    void Button1Click();
    // "Level": turns the three colour planes by LevelAngle through the free-rotation window. Only
    // in colour mode with the three planes loaded at one size; otherwise says so.
    void Button2Click();
    // Micrometre mode enables the sensor width and height.
    void CheckBox1Click();

    // "Cursor position" X and Y, "Start point" X and Y, "Distance:", "Angle (to horiz. axis)",
    // "Angle distance:", "Filed of view (FOV):", "Cell size:"; "N/A" at start.
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label7 = nullptr;
    QLabel* Label8 = nullptr;
    QLabel* Label9 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    // "show real image size (in micro meters)", unchecked.
    QCheckBox* CheckBox1 = nullptr;
    // Sensor width and height (µm, 1, disabled until micrometre mode), frame resolution X and Y
    // (1024, 768), focal length (mm, 700); each 1..40000.
    QSpinBox* SpinEdit1 = nullptr;
    QSpinBox* SpinEdit2 = nullptr;
    QSpinBox* SpinEdit3 = nullptr;
    QSpinBox* SpinEdit4 = nullptr;
    QSpinBox* SpinEdit5 = nullptr;
    // "Sensor type:", a fixed list: the crop factor of the optics.
    QComboBox* ComboBox1 = nullptr;
    QTimer* Timer1 = nullptr;
};

extern TForm59* Form59;
