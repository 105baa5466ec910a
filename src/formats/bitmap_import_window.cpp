/*
 * Builds the "Opening bitmap" tool window and loads Form11's OpenFileName with the chosen channel
 * and decoder. The radio buttons give a channel code, and the combo box picks the platform reader
 * or the built-in parsers. Button1Click chooses the read routine from both, puts back the editor's
 * colour space and menus when reading fails, and finishes the import when it succeeds. FormShow
 * can press Load by itself right after the window appears.
 */
#include "formats/bitmap_import_window.h"

#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

#include "document/editor_window.h"
#include "formats/editor_file_commands.h"
#include "formats/format_registry.h"
#include "frame/startup.h"

TForm21* Form21 = nullptr;

using namespace orv::formats;

TForm21::TForm21() : Form(21, QStringLiteral("Opening bitmap"), FormKind::Tool)
{
    auto* channel = addControl<QGroupBox>("GroupBox1", QStringLiteral("Load channel"));
    auto* channelLayout = new QVBoxLayout(channel);
    // Every button made here has the group box as parent. Qt's default auto-exclusivity for radio
    // buttons therefore lets only one channel be checked at a time.
    auto radio = [&](const char* name, const QString& text) {
        auto* b = new QRadioButton(text, channel);
        b->setObjectName(QString::fromLatin1(name));
        channelLayout->addWidget(b);
        return b;
    };
    RadioButton1 = radio("RadioButton1", QStringLiteral("Red"));
    RadioButton2 = radio("RadioButton2", QStringLiteral("Green"));
    RadioButton3 = radio("RadioButton3", QStringLiteral("Blue"));
    RadioButton5 = radio("RadioButton5", QStringLiteral("RGB"));
    RadioButton5->setChecked(true);

    auto* codec = addControl<QGroupBox>("GroupBox2", QStringLiteral("Codec"));
    auto* codecLayout = new QVBoxLayout(codec);
    ComboBox1 = new QComboBox(codec);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    codecLayout->addWidget(ComboBox1);

    Button1 = addControl<QPushButton>("Button1", QStringLiteral("Load"));
    onSignal(Button1, &QPushButton::clicked, [this] { Button1Click(); });
    // The window is fixed at the size its layout asks for, so it cannot be resized.
    adjustSize();
    setFixedSize(size());
}

void TForm21::FormCreate()
{
    startupTick();
    // The item order matters: Button1Click treats index 1 as the built-in parser and every other
    // index as the Windows reader.
    ComboBox1->addItem(QStringLiteral("Windows (default)"));
    ComboBox1->addItem(QStringLiteral("Orvantica (built-in)"));
    ComboBox1->setCurrentIndex(0);
}

int TForm21::channelCode() const
{
    if (RadioButton1->isChecked()) return kLoadRed;
    if (RadioButton2->isChecked()) return kLoadGreen;
    if (RadioButton3->isChecked()) return kLoadBlue;
    // RGB is the fallback, so the colour code is returned even when no button is checked.
    return kLoadColour;
}

bool TForm21::Button1Click()
{
    // The window hides before reading, so it is already closed when the load ends.
    Hide();
    const QString name = Form11->OpenFileName;
    const int code = channelCode();
    // The colour space is saved before a colour load sets "RGB", so that a refused file can
    // restore it.
    const auto previousColorSpace = Form11->ColorSpace;
    if (code == kLoadColour) Form11->ColorSpace = "RGB";
    bool loaded = false;
    // Any index other than 1, including -1 for an empty box, reads with the Windows reader and the
    // same channel code.
    if (ComboBox1->currentIndex() != 1) {
        loaded = readWith(ReadRoutine::readBMP_Windows, name, code);
    } else if (code == kLoadColour) {
        loaded = readWith(ReadRoutine::readBitmapLRGB, name, code);
    } else {
        loaded = readWith(ReadRoutine::readBitmap, name, code);
    }
    if (loaded) {
        finishImportDialogLoad();
    } else {
        Form11->ColorSpace = previousColorSpace;
        restoreMenusAfterRefusal();
    }
    return loaded;
}

void TForm21::FormShow()
{
    if (!alwaysLoadRgb()) return;
    // The zero-delay timer runs Load after showing has finished. The Visible() check skips it if
    // the window was hidden in the meantime.
    QTimer::singleShot(0, this, [this] {
        if (Visible()) orv::guarded([this] { Button1Click(); });
    });
}
