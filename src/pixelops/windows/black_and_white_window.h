// The "Black and white" window: the colour planes turned black and white by a fixed threshold, by
// one estimated from the luminance histogram (KSW or WSH), or by estimates made tile by tile.
// Shown modally; Apply closes it.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/form.h"

class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;

class TForm62 : public Form {
    Q_OBJECT
public:
    TForm62();
    void FormCreate() override;

    // The whole image's estimated threshold T × 257 by the chosen method, progress on Gauge1; no
    // redraw. Nothing, after the message, when the colour planes are incomplete.
    std::optional<std::int32_t> Estimate();
    // Turns the colour planes black and white by `threshold`, weighed by the selection; no redraw.
    // False, after the message, when the colour planes are incomplete.
    bool ApplyThreshold(std::int32_t threshold);
    // Turns the colour planes black and white tile by tile (method 0 KSW, 1 WSH; tiles of `binSize`),
    // progress on Gauge1; no redraw. False when the colour planes are incomplete (after the
    // message) or binSize is below 1 (no message: the caller reports it).
    bool ApplyLocalThreshold(std::uint8_t method, std::int32_t binSize);

    // "Apply": the local threshold when "Local approx." is checked, else the fixed threshold;
    // then Gauge1 returns to 0, the editor redraws and the window closes.
    void Button1Click();
    // "Estimate": writes the estimate into the threshold field (an estimate of 0 shows as 1).
    void Button2Click();
    // Checking "Local approx." disables the threshold field, unchecking enables it.
    void localApproxToggled(bool checked);

    // "Estimate threshold".
    QGroupBox* EstimateGroup = nullptr;
    QRadioButton* RadioButton1 = nullptr;  // "KSW algorithm", checked
    QRadioButton* RadioButton2 = nullptr;  // "WSH algorithm"
    QPushButton* Button2 = nullptr;        // "Estimate"
    QSpinBox* SpinEdit1 = nullptr;         // "Threshold", 1..65535
    // "Local approx.", a group whose caption holds its check box (unchecked at start); the bin
    // size can be edited only while it is checked.
    QGroupBox* abfGroupBox1 = nullptr;
    QSpinBox* SpinEdit2 = nullptr;  // "Bin size", 1..1000
    QPushButton* Button1 = nullptr;  // "Apply"; enabled in colour mode only
    QProgressBar* Gauge1 = nullptr;
};

extern TForm62* Form62;
