/*
 * Builds the BMP import window: a codec choice added to the shared channel import controls, and a
 * Load action that reads the chosen file with either the platform decoder or the built-in one.
 */
#include "formats/windows/bitmap_import_window.h"

#include <QComboBox>
#include <QGroupBox>
#include <QVBoxLayout>

#include "document/windows/editor_window.h"
#include "formats/windows/format_registry.h"
#include "frame/startup.h"

TForm21* Form21 = nullptr;

using namespace orv::formats;

TForm21::TForm21() : ChannelImportWindow(21, QStringLiteral("Opening bitmap"))
{
    auto* codec = addControl<QGroupBox>("GroupBox2", QStringLiteral("Codec"));
    auto* codecLayout = new QVBoxLayout(codec);
    ComboBox1 = new QComboBox(codec);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    codecLayout->addWidget(ComboBox1);
    addLoadButton();
}

void TForm21::FormCreate()
{
    startupTick();
    ComboBox1->addItem(QStringLiteral("Windows (default)"));
    ComboBox1->addItem(QStringLiteral("Orvantica (built-in)"));
    ComboBox1->setCurrentIndex(0);
}

bool TForm21::Button1Click()
{
    // Index 1 is the built-in parser, which has a separate routine for kLoadColour; the platform
    // decoder serves every code.
    const bool ownParser = ComboBox1->currentIndex() == 1;
    return load(
        [ownParser](int code) {
            // Read when the loader calls this function, not when Load is clicked.
            const QString& name = Form11->OpenFileName;
            if (!ownParser) return readWith(ReadRoutine::readBMP_Windows, name, code);
            if (code == kLoadColour) return readWith(ReadRoutine::readBitmapLRGB, name, code);
            return readWith(ReadRoutine::readBitmap, name, code);
        },
        /*hideBeforeReading=*/true);
}
