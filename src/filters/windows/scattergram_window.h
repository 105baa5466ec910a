// The "Scattergram" window: a 256 × 256 picture of how often each level of one colour channel
// occurs together with each absolute difference between two channels of the colour image
// (filters/scattergram.h). The counts are taken by the editor's menu item, "Refresh" and a change
// of the channel pair; the gamma, palette, axis and grid controls only paint them again.
#pragma once

#include <QImage>

#include "filters/scattergram.h"
#include "platform/form.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSlider;

class TForm74 : public Form {
    Q_OBJECT
public:
    TForm74();
    void FormCreate() override;

    // Counts [level][difference] of the last computation, and 1 / their largest (0 when every
    // count is 0).
    orv::ScatterTable ScatterCounts{};
    long double ScatterScale = 0.0L;

    // Counts the colour image's interior pixels for the chosen pair and paints the picture. Without
    // three colour planes of one size it shows "R,G,B channels are not loaded or channels have
    // different dimensions" and keeps the last counts.
    void ComputeScattergram();
    // Paints the picture from the counts with the gamma, palette, grid and axes chosen now.
    void RedrawScattergram();

    // "Refresh": counts again.
    void Button1Click();
    // "Save...": asks for a BMP file name (an existing file only after Yes to the overwrite
    // question) and writes the picture there.
    void Button2Click();
    // The channel pair changed: counts again.
    void RadioButton1Click();
    void RadioButton2Click();
    void RadioButton3Click();
    // Gamma, axes, axis side, grid and palette: paint again.
    void TrackBar1Change();
    void CheckBox1Click();
    void CheckBox2Click();
    void CheckBox3Click();
    void RadioButton4Click();
    void RadioButton5Click();
    void RadioButton6Click();
    void RadioButton7Click();

    // The picture, 256 × 256.
    QLabel* Image1 = nullptr;
    // "Red - Green" (checked), "Red - Blue", "Blue - Green".
    QRadioButton* RadioButton1 = nullptr;
    QRadioButton* RadioButton2 = nullptr;
    QRadioButton* RadioButton3 = nullptr;
    // Gamma (40..100, 40 at start): γ = (101 − position) / 100, so moving right brightens rare
    // pairs.
    QSlider* TrackBar1 = nullptr;
    // "Grayscale" (checked), "Pseudo-color".
    QRadioButton* RadioButton6 = nullptr;
    QRadioButton* RadioButton7 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    // "Draw X Axis", "Draw Y Asis", "Left" (checked) / "Right", "Draw Grid".
    QCheckBox* CheckBox1 = nullptr;
    QCheckBox* CheckBox2 = nullptr;
    QRadioButton* RadioButton4 = nullptr;
    QRadioButton* RadioButton5 = nullptr;
    QCheckBox* CheckBox3 = nullptr;
    orv::FileDialogMemory SaveDialog1;

    // The picture as painted last (black before the first computation).
    const QImage& picture() const { return picture_; }

private:
    QImage picture_;
};

extern TForm74* Form74;
