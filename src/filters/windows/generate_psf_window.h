// The "Generate PSF" window: writes a centred Gaussian or Airy-disk point-spread function into the
// edited plane (filters/psf.h), to be transformed and saved as the Wiener filter's PSF file.
#pragma once

#include "platform/form.h"

class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSlider;

class TForm39 : public Form {
    Q_OBJECT
public:
    TForm39();
    void FormCreate() override;

    // "Generate": s = TrackBar1 position / 10, the Gaussian or the Airy disk as checked.
    void Button1Click();
    // Shows s with two decimals in Label1 ("0.10").
    void TrackBar1Change();
    // Fill every sample of the editor's W × H LayerPlane with the PSF of width s (no selection
    // mask), then drawimage; nothing happens when LayerPlane does not hold W × H samples.
    void GaussianPsf(double s);
    void AiryPsf(double s);

    // "Function": "Gaussian" (checked) and "Airy disk".
    QGroupBox* functionGroup = nullptr;
    QRadioButton* RadioButton1 = nullptr;
    QRadioButton* RadioButton2 = nullptr;
    // "s =": 1..1000, s = position / 10, shown in Label1.
    QSlider* TrackBar1 = nullptr;
    QLabel* Label1 = nullptr;
    QPushButton* Button1 = nullptr;
};

extern TForm39* Form39;
