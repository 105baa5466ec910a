// The "Orvantica - Camera Control" window.
// Not yet built: only the program folder, the start-up flag and the settings writer's entry.
#pragma once

#include <QString>

#include <cstdint>

#include "platform/form.h"

class QAction;

class TForm1 : public Form {
    Q_OBJECT
public:
    TForm1();
    void FormCreate() override;

    // Writes the settings and the recent files (only the close rule calls it).
    void SaveSettings1();

    // The folder of the program's files, ending with '/'.
    QString ProgramFolder;
    // A file was named on the command line.
    bool StartedWithFile = false;

    // Night colour scheme (0x00BBGGRR).
    std::int32_t NightWindowColor = 64;
    std::int32_t NightFontColor = 0xA0A0A0;
    std::int32_t NightBackgroundColor = 0x202020;
    std::int32_t NightProgressColor = 128;
    // Tool tips of this window are on; ShowTips1 is the menu item that switches them.
    bool ShowTips = true;
    QAction* ShowTips1 = nullptr;
    // Number of the chosen port (1-based).
    int PortNumber = 1;
};

extern TForm1* Form1;
