// The "Add text" window: a text with its font, colour and opacity, a preview, and where it goes
// (the point picked on the image, or one of six typical places).
#pragma once

#include <QFont>
#include <QImage>

#include <cstdint>

#include "platform/form.h"

class BitmapView;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QSpinBox;

class TForm84 : public Form {
    Q_OBJECT
public:
    TForm84();
    void FormCreate() override;

    // "Apply": counts a start-up tick, then draws the text into the colour image at the picked
    // point ("Selection"; without one it warns "Select position" and stays open) or at the typical
    // place chosen in ComboBox1, hides the window and redraws.
    void Button1Click();
    // A click on the colour shape: the colour dialog for TextColor; the preview follows.
    void Shape1MouseDown();
    // Shows the opacity in Label1 ("30 %").
    void TrackBar1Change();
    // The text, the font, its size or style, or the preview background changed: redraws the preview.
    void Edit2Change();
    void ComboBox2Change();
    void SpinEdit1Change();
    void CheckBox1Click();
    void CheckBox2Click();
    void RadioButton1Click();
    void RadioButton2Click();
    // "Selection" disables the list of typical places, "Typical" enables it.
    void RadioButton3Click();
    void RadioButton4Click();

    // Fills Image1: the background colour, then the text at (0, 0) in TextColor.
    void drawPreview();
    // The font of the text as the controls set it.
    QFont textFont() const;

    // The text to insert.
    QLineEdit* Edit2 = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    // "Opacity:", 0..100 per cent.
    QSlider* TrackBar1 = nullptr;
    QLabel* Label1 = nullptr;
    // "Color:" (click to choose).
    QLabel* Shape1 = nullptr;
    // "Font:": the installed font families, refilled at every showing.
    QComboBox* ComboBox2 = nullptr;
    // "Font size:", the height in pixels, 5..1000.
    QSpinBox* SpinEdit1 = nullptr;
    // "Bold", "Itallic".
    QCheckBox* CheckBox1 = nullptr;
    QCheckBox* CheckBox2 = nullptr;
    // "Preview" (333 × 88) on a "white" or "black" background.
    QGroupBox* GroupBox2 = nullptr;
    BitmapView* Image1 = nullptr;
    QGroupBox* GroupBox3 = nullptr;
    QRadioButton* RadioButton1 = nullptr;
    QRadioButton* RadioButton2 = nullptr;
    // "Position": "Selection" or "Typical" with the list of the six typical places.
    QGroupBox* GroupBox4 = nullptr;
    QRadioButton* RadioButton3 = nullptr;
    QRadioButton* RadioButton4 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QPushButton* Button1 = nullptr;
    // The text colour (0x00BBGGRR), (254, 255, 255) at first.
    std::int32_t TextColor = 0xFFFFFE;
    // The picture the preview shows.
    QImage PreviewBitmap;

protected:
    void FormShow() override;

private:
    // Fills the font list with the installed families, keeping the chosen one when it is listed
    // and choosing `fallback` (or what the font configuration puts in its place) otherwise.
    void fillFontList(const QString& fallback);
};

extern TForm84* Form84;
