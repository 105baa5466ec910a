/*
 * Builds the "3D images" window: shift spin boxes, a colour-pair choice, and two file-name rows,
 * each with its own "Open..." button. Both Open buttons share OpenDialog1, so the folder and name
 * carry from one choice to the next. "Make 3D image" asks for the output name, checks that both
 * inputs exist, loads them, and rejects pictures of different sizes. It then builds the anaglyph
 * with the editor's tone gauge showing progress, encodes it as a 24-bit bitmap and writes the file
 * atomically. The editor's own images are not changed.
 */
#include "pixelops/windows/anaglyph_window.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include <limits>

#include "acquisition/windows/camera_control_window.h"
#include "core/file_io.h"
#include "document/windows/editor_window.h"
#include "formats/bmp_writer.h"
#include "formats/windows/editor_file_commands.h"
#include "formats/windows/second_image.h"
#include "frame/startup.h"
#include "pixelops/exposure_blend.h"

TForm55* Form55 = nullptr;

TForm55::TForm55() : Form(55, QStringLiteral("3D images"), FormKind::Tool)
{
    auto* settings = addControl<QGroupBox>("GroupBox1", QStringLiteral("Settings"));
    auto* grid = new QGridLayout(settings);
    // Adds a labelled spin box in the given grid row. It accepts the full int range and starts at
    // 10.
    auto spin = [&](const char* name, const char* caption, int row) {
        grid->addWidget(new QLabel(QString::fromLatin1(caption), settings), row, 0);
        auto* s = new QSpinBox(settings);
        s->setObjectName(QString::fromLatin1(name));
        s->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
        s->setValue(10);
        grid->addWidget(s, row, 1);
        return s;
    };
    SpinEdit1 = spin("SpinEdit1", "Shift X:", 0);
    SpinEdit2 = spin("SpinEdit2", "Shift Y", 1);
    RadioButton1 = new QRadioButton(QStringLiteral("Red - Cyan"), settings);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    RadioButton1->setChecked(true);
    RadioButton2 = new QRadioButton(QStringLiteral("Red - Blue"), settings);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    grid->addWidget(RadioButton1, 0, 2);
    grid->addWidget(RadioButton2, 1, 2);
    // Adds a file-name edit spanning grid columns 0 and 1, with its button in column 2. It returns
    // both widgets so std::tie can store them.
    auto fileRow = [&](const char* editName, const char* text, const char* buttonName, int row) {
        auto* edit = new QLineEdit(QString::fromLatin1(text), settings);
        edit->setObjectName(QString::fromLatin1(editName));
        edit->setMinimumWidth(260);
        auto* button = new QPushButton(QStringLiteral("Open..."), settings);
        button->setObjectName(QString::fromLatin1(buttonName));
        grid->addWidget(edit, row, 0, 1, 2);
        grid->addWidget(button, row, 2);
        return std::pair{edit, button};
    };
    // The file rows sit in grid rows 2 and 3, below the two shift rows.
    std::tie(Edit1, Button2) = fileRow("Edit1", "First image filename", "Button2", 2);
    std::tie(Edit2, Button3) = fileRow("Edit2", "Second image filename", "Button3", 3);
    Button1 = addControl<QPushButton>("Button1", QStringLiteral("Make 3D image"));

    onSignal(Button1, &QPushButton::clicked, [this] { Button1Click(); });
    onSignal(Button2, &QPushButton::clicked, [this] { Button2Click(); });
    onSignal(Button3, &QPushButton::clicked, [this] { Button3Click(); });
}

void TForm55::FormCreate() { startupTick(); }

// If the dialog is cancelled, both the edit and the remembered dialog state stay unchanged.
void TForm55::chooseInto(QLineEdit* edit)
{
    orv::FileDialogRequest request;
    request.title = QStringLiteral("Open");
    request.directory = OpenDialog1.InitialDir;
    request.fileName = OpenDialog1.FileName;
    request.filters = {orv::formats::qtNameFilter(QStringLiteral("All known files (*.bmp,*.jpg)"),
                                                  {QStringLiteral("*.jpg"), QStringLiteral("*.bmp")})};
    const std::optional<QString> chosen = orv::openFileName(request);
    if (!chosen) return;
    orv::formats::remember(OpenDialog1, *chosen);
    edit->setText(*chosen);
}

void TForm55::Button2Click() { chooseInto(Edit1); }

void TForm55::Button3Click() { chooseInto(Edit2); }

void TForm55::Button1Click()
{
    using namespace orv;
    FileDialogRequest request;
    request.title = QStringLiteral("Save As");
    // The folder name is appended to ProgramFolder directly, with no separator added between them.
    request.directory = Form1->ProgramFolder + QStringLiteral("output");
    request.fileName = SaveDialog1.FileName;
    request.filters = {formats::qtNameFilter(QStringLiteral("Bitmap 24-bit (*.bmp)"), {QStringLiteral("*.bmp")})};
    request.defaultSuffix = QStringLiteral("bmp");
    const std::optional<QString> chosen = ui().saveFileName(request);
    if (!chosen) return;
    const QString output = formats::withDefaultExtension(*chosen, QStringLiteral(".bmp"));
    // The name is remembered before the overwrite question, so the next save offers it even if the
    // user declines.
    SaveDialog1.FileName = output;
    // Declining the overwrite ends here, before either input is checked.
    if (!mayOverwrite(output)) return;
    if (!QFileInfo::exists(Edit1->text()) || !QFileInfo::exists(Edit2->text())) {
        messageDlg(QStringLiteral("File not found!"), MsgIcon::Error, MsgOk);
        return;
    }
    const formats::SecondImage first = formats::loadBmpOrJpeg(Edit1->text());
    // The second file is read only when the first one loaded. If the first failed, its error is
    // the one shown.
    const formats::SecondImage second = first.ok() ? formats::loadBmpOrJpeg(Edit2->text()) : formats::SecondImage{};
    if (!first.ok() || !second.ok()) {
        messageDlg(first.ok() ? second.error : first.error, MsgIcon::Error, MsgOk);
        return;
    }
    if (first.picture.size() != second.picture.size()) {
        messageDlg(QStringLiteral("Images have different sizes!"), MsgIcon::Error, MsgOk);
        return;
    }
    // The editor's tone gauge shows the anaglyph's progress.
    auto gauge = Form11->toneGauge();
    // A checked RadioButton1 selects red-cyan; otherwise red-blue is used.
    const QImage anaglyph = makeAnaglyph(first.picture, second.picture, SpinEdit1->value(), SpinEdit2->value(),
                                         RadioButton1->isChecked(), gauge);
    const QByteArray bytes = encodeBitmap24(anaglyph);
    // An empty encoding counts as a picture too large for a bitmap; anything else is written
    // atomically.
    const FileResult written = bytes.isEmpty() ? FileResult::failure(QStringLiteral("The picture is too large for a bitmap file"))
                                               : writeFileAtomically(output, bytes);
    // The message names both the output path and the write error.
    if (!written) messageDlg(QStringLiteral("Cannot write %1: %2").arg(output, written.error), MsgIcon::Error, MsgOk);
}
