// The "About" window: the version, the authors, the homepage link and the libraries the program
// uses.
#pragma once

#include "platform/form.h"

class QLabel;
class QPushButton;
class QTableWidget;

class TForm2 : public Form {
    Q_OBJECT
public:
    TForm2();
    // Counts the window on the splash and sets the version text.
    void FormCreate() override;
    // The homepage in the user's browser.
    void StaticText4Click();
    // The toolkit's site in the user's browser.
    void toolkitBannerClick();

    QLabel* Label1 = nullptr;            // the version, in the dark red band
    QLabel* authors = nullptr;           // "The Orvantica developers"
    QPushButton* StaticText4 = nullptr;  // the homepage address, blue, hand cursor
    QLabel* StaticText1 = nullptr;       // "Program uses"
    QTableWidget* ValueListEditor1 = nullptr;  // library, maker and licence
    QPushButton* toolkitBanner = nullptr;      // links to the toolkit's site

protected:
    // The version text again, at every showing.
    void FormShow() override;
};

extern TForm2* Form2;
