// The "Binning" window: bins the image by 2, 3 or 5 with one of six combining rules. Its method
// buttons and the editor's method list on the "Shortcuts" bar follow each other.
#pragma once

#include <array>

#include "pixelops/resampling.h"
#include "platform/form.h"

class QPushButton;
class QRadioButton;

class TForm36 : public Form {
    Q_OBJECT
public:
    TForm36();
    void FormCreate() override;

    // Bins the image of the current mode (LayerPlane, or the three colour planes at ChannelSize entry
    // 1's size) by n × n in place with the checked method; the RMS sum starts at 1 in colour mode,
    // at 0 otherwise. Sets the new size and ViewShiftX, ViewShiftY := 0; does not redraw. True when
    // the image changed: n < 1 is refused and n = 1 changes nothing (both false, silently); a result
    // 0 wide or high is refused with a warning.
    bool binning(int n);
    // "Apply": hides the window, bins by the checked size and redraws.
    void Button1Click();
    // Checks method button `index` (0 "Arithmetic mean" .. 5 "Median"), which runs its click
    // handler; the checked button again, or an index outside 0..5, does nothing.
    void setBinningMethod(int index);
    // A method button was checked: the editor's method list shows the item at its position.
    void methodButtonClick(int index);
    // The checked method.
    orv::BinMethod binningMethod() const;

    // "Binning": "2x2" (checked), "3x3", "5x5".
    QRadioButton* RadioButton1 = nullptr;
    QRadioButton* RadioButton2 = nullptr;
    QRadioButton* RadioButton3 = nullptr;
    // "Method": "Arithmetic mean" (checked), "RMS", "Min. value", "Max. value", "RM10", "Median".
    QRadioButton* RadioButton4 = nullptr;
    QRadioButton* RadioButton5 = nullptr;
    QRadioButton* RadioButton6 = nullptr;
    QRadioButton* RadioButton7 = nullptr;
    QRadioButton* RadioButton8 = nullptr;
    QRadioButton* RadioButton9 = nullptr;
    QPushButton* Button1 = nullptr;

private:
    std::array<QRadioButton*, orv::kBinMethodCount> methodButtons() const;
};

extern TForm36* Form36;
