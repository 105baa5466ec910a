// The "Orvantica - Camera Control" window.
// Not yet built: only the program folder, the start-up flag and the settings writer's entry.
#pragma once

#include <QString>

#include "platform/form.h"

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
};

extern TForm1* Form1;
