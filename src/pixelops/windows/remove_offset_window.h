// The "Remove offset" window: zeroes the samples of the edited plane up to a limit.
#pragma once

#include <cstdint>

#include "platform/form.h"

class QLabel;
class QPushButton;
class QSpinBox;

class TForm27 : public Form {
    Q_OBJECT
public:
    TForm27();
    void FormCreate() override;

    // "Apply": hides the window, zeroes every sample up to the limit and redraws.
    void Button1Click();
    // Zeroes every sample v ≤ limit of LayerPlane; no redraw.
    void Remove_Offset2(std::uint16_t limit);

    QLabel* StaticText1 = nullptr;   // "Remove offset "
    QSpinBox* SpinEdit1 = nullptr;   // the limit, 0..65535
    QPushButton* Button1 = nullptr;  // "Apply"; enabled in single-plane mode only
};

extern TForm27* Form27;
