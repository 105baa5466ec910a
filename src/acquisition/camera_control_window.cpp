/*
 * Builds the fixed-width top-level camera control window with a checkable "Show Tips" action that
 * starts checked; FormCreate resolves the program folder and notes whether a command-line file was
 * given.
 */
#include "acquisition/camera_control_window.h"

#include <QAction>

#include "core/program_folder.h"
#include "frame/startup.h"

TForm1* Form1 = nullptr;

TForm1::TForm1() : Form(1, QStringLiteral("Orvantica - Camera Control"), FormKind::TopLevel)
{
    setFixedWidth(383);
    ShowTips1 = new QAction(QStringLiteral("Show Tips"), this);
    ShowTips1->setObjectName(QStringLiteral("ShowTips1"));
    ShowTips1->setCheckable(true);
    ShowTips1->setChecked(true);
}

void TForm1::FormCreate()
{
    startupTick();
    ProgramFolder = orv::resolveProgramFolder();
    StartedWithFile = !CommandLineFile.isEmpty();
}
