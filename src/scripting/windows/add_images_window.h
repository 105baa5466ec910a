// The "Add Images" window: combines the pictures of the batch list pixel by pixel into a new
// colour image in the editor.
#pragma once

#include <cstdint>

#include "platform/form.h"
#include "scripting/image_combining.h"

class QPushButton;
class QRadioButton;
class TForm11;

class TForm92 : public Form {
    Q_OBJECT
public:
    TForm92();
    void FormCreate() override;

    // The methods: "Mean", "Mean + Hist. optimization" (checked), "Maximum brightness", "RMS",
    // "Noise level".
    QRadioButton* RadioButton1 = nullptr;
    QRadioButton* RadioButton2 = nullptr;
    QRadioButton* RadioButton3 = nullptr;
    QRadioButton* RadioButton4 = nullptr;
    QRadioButton* RadioButton5 = nullptr;
    // "Add images".
    QPushButton* Button1 = nullptr;

    // Hides the window and combines the listed pictures of the first picture's size with the
    // chosen method into the editor; fewer than two such pictures change nothing.
    void Button1Click();

    orv::CombineMethod chosenMethod() const;
};

extern TForm92* Form92;

namespace orv {

// Makes the combined planes of width × height the editor's new colour image: colour mode, the
// composite view, all planes loaded, ColorSpace "RGB", both masks re-created, redrawn and shown.
void showCombinedImage(TForm11& editor, CombinedPlanes&& planes, std::int32_t width, std::int32_t height);

} // namespace orv
