/*
 * Lets the user pick the converter program that Form4 starts: either the default one in the
 * program's converters folder or a custom executable chosen in an open dialog. The choice lives in
 * ConverterPath, which Form4 reads when a conversion starts. Each change is mirrored in Label1 and
 * in Form4's Label9.
 */
#include "acquisition/windows/converter_choice_window.h"

#include <QFileInfo>
#include <QLabel>
#include <QPushButton>

#include "acquisition/conversion_files.h"
#include "acquisition/windows/camera_control_window.h"
#include "acquisition/windows/converter_window.h"
#include "frame/startup.h"
#include "platform/radio_group.h"

TForm7* Form7 = nullptr;

TForm7::TForm7() : Form(7, QStringLiteral("Choose External Converter"), FormKind::Tool)
{
    RadioGroup1 = addControl<RadioGroup>("RadioGroup1", QString());
    RadioGroup1->setItems({QString::fromLatin1(DefaultConverterProgram) + QStringLiteral(" (default)"),
                           QStringLiteral("Custom")});
    RadioGroup1->setItemIndex(0);
    Label1 = addControl<QLabel>("Label1");
    Label1->setTextInteractionFlags(Qt::TextSelectableByMouse);
    Label1->setWordWrap(true);
    Label1->setMinimumWidth(320);
    QWidget* buttons = addRow();
    Button1 = addControlTo<QPushButton>(buttons, "Button1", QStringLiteral("Choose..."));
    Button1->setEnabled(false);
    Button2 = addControlTo<QPushButton>(buttons, "Button2", QStringLiteral("OK"));

    onSignal(RadioGroup1, &RadioGroup::clicked, [this] { RadioGroup1Click(); });
    onSignal(Button1, &QPushButton::clicked, [this] { Button1Click(); });
    onSignal(Button2, &QPushButton::clicked, [this] { Button2Click(); });
}

void TForm7::FormCreate() { startupTick(); }

QString TForm7::defaultConverterPath()
{
    return Form1->ProgramFolder + QStringLiteral("converters/") + QString::fromLatin1(DefaultConverterProgram);
}

void TForm7::RadioGroup1Click()
{
    const bool custom = RadioGroup1->itemIndex() == 1;
    Button1->setEnabled(custom);
    if (!custom) ConverterPath = defaultConverterPath();
    // Label9 gets the item text, so with Custom it reads 'Custom' rather than the program path.
    Form4->Label9->setText(RadioGroup1->items().value(RadioGroup1->itemIndex()));
    Label1->setText(ConverterPath);
}

void TForm7::Button1Click()
{
    orv::FileDialogRequest request;
    request.title = QStringLiteral("Choose External Converter");
    // Opens in the converters folder until a pick has been made, and after that in the folder of
    // the last pick.
    request.directory = OpenDialog1.InitialDir.isEmpty() ? Form1->ProgramFolder + QStringLiteral("converters/")
                                                         : OpenDialog1.InitialDir;
    request.fileName = OpenDialog1.FileName;
    request.filters = {QStringLiteral("Executable files (*)")};
    const std::optional<QString> chosen = orv::openFileName(request);
    if (!chosen) return;
    // The dialog remembers the pick even when it fails the check below. The next dialog opens
    // there again, while ConverterPath keeps the previous program.
    OpenDialog1.FileName = *chosen;
    OpenDialog1.InitialDir = QFileInfo(*chosen).absolutePath();
    if (!orv::converterStartable(*chosen)) {
        orv::messageDlg(orv::converterNotStartableText(*chosen), orv::MsgIcon::Error, orv::MsgOk);
        return;
    }
    ConverterPath = *chosen;
    Label1->setText(ConverterPath);
}

void TForm7::Button2Click() { Hide(); }
