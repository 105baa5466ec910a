// The "Help editor" window: writes the script help pages of "help1/" as rich text, with bold,
// italic, colours and the page's font.
#pragma once

#include "platform/form.h"

class QAction;
class QComboBox;
class QPushButton;
class QTextEdit;

class TForm80 : public Form {
    Q_OBJECT
public:
    TForm80();
    void FormCreate() override;

    QTextEdit* RichEdit1 = nullptr;
    QPushButton* boldButton = nullptr;        // "Bold"
    QPushButton* italicButton = nullptr;      // "Itallic"
    QPushButton* normalButton = nullptr;      // "Normal"
    QComboBox* ColorBox1 = nullptr;           // the selection's colour
    QPushButton* courierNewButton = nullptr;  // "Courier New"
    QPushButton* tenPointButton = nullptr;    // "10pt."
    // File: "Open...", "Save...".
    QAction* Open1 = nullptr;
    QAction* Save1 = nullptr;

    // The selection (or the text typed next) bold, italic or plain.
    void boldClick();
    void italicClick();
    void normalClick();
    // The selection in the colour chosen in ColorBox1.
    void ColorBox1Change();
    // The whole editor in "Courier New", or at 10 points.
    void courierNewClick();
    void tenPointClick();
    void Open1Click();
    void Save1Click();
};

extern TForm80* Form80;
