// The "Animated GIF" window: writes the pictures of the batch list as the frames of an animated
// GIF file.
#pragma once

#include <QColor>

#include "platform/form.h"

class QCheckBox;
class QPushButton;
class QSpinBox;

namespace orv {
class ClickablePanel;
}

class TForm91 : public Form {
    Q_OBJECT
public:
    TForm91();
    void FormCreate() override;

    // "Delay" 0..20000 ms in steps of 10.
    QSpinBox* SpinEdit1 = nullptr;
    // "Transparent color" and its colour sample; a click on the sample chooses the colour.
    QCheckBox* CheckBox1 = nullptr;
    orv::ClickablePanel* Shape1 = nullptr;
    // "Export".
    QPushButton* Button1 = nullptr;

    // Asks for a file name and writes every listed picture of the first picture's size as a
    // frame, with the delay and, when checked, the transparent colour.
    void Button1Click();
    // The colour dialog of the sample.
    void chooseSampleColour();
    QColor sampleColour() const { return sampleColour_; }

private:
    void setSampleColour(const QColor& colour);
    // Writes the animation to `name`; reports a failure and keeps the old file.
    void exportAnimation(const QString& name, const QStringList& files, int delayMs, bool transparent,
                         const QColor& colour);

    QColor sampleColour_ = Qt::white;
    orv::FileDialogMemory SaveDialog1;
};

extern TForm91* Form91;
