#include "acquisition/camera_control_window.h"

#include "core/program_folder.h"
#include "frame/startup.h"

TForm1* Form1 = nullptr;

TForm1::TForm1() : Form(1, QStringLiteral("Orvantica - Camera Control"), FormKind::TopLevel)
{
    setFixedWidth(383);
}

void TForm1::FormCreate()
{
    startupTick();
    ProgramFolder = orv::resolveProgramFolder();
    StartedWithFile = !CommandLineFile.isEmpty();
}

void TForm1::SaveSettings1() {}
