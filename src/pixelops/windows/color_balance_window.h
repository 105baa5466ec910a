// The "Color balance" window: ten colour corrections chosen from a list.
#pragma once

#include <cstdint>

#include "platform/form.h"

class QComboBox;
class QLabel;
class QPushButton;

class TForm67 : public Form {
    Q_OBJECT
public:
    TForm67();
    void FormCreate() override;

    // Adds dr to every sample of RedPlane, dg to GreenPlane and db to BluePlane, each plane over
    // its own size, blended with the selection and clamped after the blend; a plane whose shift
    // is 0 is skipped. Progress on the editor's gauge, back to 0 at the end. No redraw.
    void ShiftColors(std::int32_t dr, std::int32_t dg, std::int32_t db);
    // "Balance levels (mean)" without the redraw (also the script's "balancelevels"): shifts
    // each plane by the difference between the mean of the three plane means and its own.
    // False, after the message on incomplete colour planes, when nothing was done.
    bool BalanceLevels();

    // "Apply": hides the window unless pinned, then applies the chosen correction and redraws;
    // nothing happens while no item is chosen.
    void Button1Click();
    // Toggles the pin.
    void Image1Click();

    QLabel* StaticText1 = nullptr;
    // The corrections, item 0 chosen at creation.
    QComboBox* ComboBox1 = nullptr;
    QPushButton* Button1 = nullptr;
    // The pin picture.
    QLabel* Image1 = nullptr;
    bool Pinned = false;

protected:
    void FormShow() override;
};

extern TForm67* Form67;
