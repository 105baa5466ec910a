/*
 * Edits the script help pages as rich text. The button row merges bold, italic, plain or a colour
 * into the current character format. The Courier New and 10pt buttons set the editor font and also
 * merge that family or size into every character of the document. Open and Save pick a .txt file
 * in TForm35::helpFolder(): Open goes through readRichTextFile and setRichText, and Save through
 * richTextOf and writeRichTextFile, which writes the editor font's family and size along with the
 * runs.
 */
#include "scripting/windows/help_editor_window.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QPushButton>
#include <QTextCursor>
#include <QTextEdit>

#include "frame/startup.h"
#include "scripting/windows/menu_item.h"
#include "scripting/windows/rich_text_document.h"
#include "scripting/windows/script_help_window.h"

TForm80* Form80 = nullptr;

namespace {

// The sixteen standard colours of the colour box.
const struct {
    const char* name;
    QRgb rgb;
} kStandardColours[] = {
    {"Black", 0x000000},  {"Maroon", 0x800000}, {"Green", 0x008000}, {"Olive", 0x808000},
    {"Navy", 0x000080},   {"Purple", 0x800080}, {"Teal", 0x008080},  {"Gray", 0x808080},
    {"Silver", 0xC0C0C0}, {"Red", 0xFF0000},    {"Lime", 0x00FF00},  {"Yellow", 0xFFFF00},
    {"Blue", 0x0000FF},   {"Fuchsia", 0xFF00FF}, {"Aqua", 0x00FFFF}, {"White", 0xFFFFFF},
};

QTextCharFormat styleFormat(bool bold, bool italic)
{
    // Weight and italic are both set every time and underline is cleared explicitly. As a result
    // Bold also removes italic, Italic removes bold, and any of the three buttons removes
    // underlining.
    QTextCharFormat format;
    format.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    format.setFontItalic(italic);
    format.setFontUnderline(false);
    return format;
}

} // namespace

TForm80::TForm80() : Form(80, QStringLiteral("Help editor"), FormKind::Tool)
{
    QMenu* file = menuBar()->addMenu(QStringLiteral("File"));
    file->setObjectName(QStringLiteral("File1"));
    Open1 = orv::addMenuItem(file, "Open1", "Open...");
    Save1 = orv::addMenuItem(file, "Save1", "Save...");

    QWidget* row = addRow();
    boldButton = addControlTo<QPushButton>(row, "boldButton", QStringLiteral("Bold"));
    italicButton = addControlTo<QPushButton>(row, "italicButton", QStringLiteral("Itallic"));
    normalButton = addControlTo<QPushButton>(row, "normalButton", QStringLiteral("Normal"));
    ColorBox1 = addControlTo<QComboBox>(row, "ColorBox1");
    for (const auto& c : kStandardColours) {
        QPixmap swatch(16, 16);
        swatch.fill(QColor::fromRgb(c.rgb));
        // The colour is stored as item data, and ColorBox1Change reads it back from there.
        ColorBox1->addItem(QIcon(swatch), QString::fromLatin1(c.name), QColor::fromRgb(c.rgb));
    }
    courierNewButton = addControlTo<QPushButton>(row, "courierNewButton", QStringLiteral("Courier New"));
    tenPointButton = addControlTo<QPushButton>(row, "tenPointButton", QStringLiteral("10pt."));

    RichEdit1 = addControl<QTextEdit>("RichEdit1");
    // 13 pixels. courierNewFont falls back to the system fixed font when Courier New does not come
    // out fixed-pitch.
    RichEdit1->setFont(orv::courierNewFont(13));
    bodyLayout()->setStretchFactor(RichEdit1, 1);
    // A single border: the window keeps its size.
    setFixedSize(600, 440);

    onSignal(boldButton, &QPushButton::clicked, [this] { boldClick(); });
    onSignal(italicButton, &QPushButton::clicked, [this] { italicClick(); });
    onSignal(normalButton, &QPushButton::clicked, [this] { normalClick(); });
    // activated fires on every user choice, so choosing the same colour again applies it again.
    onSignal(ColorBox1, &QComboBox::activated, [this] { ColorBox1Change(); });
    onSignal(courierNewButton, &QPushButton::clicked, [this] { courierNewClick(); });
    onSignal(tenPointButton, &QPushButton::clicked, [this] { tenPointClick(); });
    onSignal(Open1, &QAction::triggered, [this] { Open1Click(); });
    onSignal(Save1, &QAction::triggered, [this] { Save1Click(); });
}

void TForm80::FormCreate() { startupTick(); }

void TForm80::boldClick() { RichEdit1->mergeCurrentCharFormat(styleFormat(true, false)); }

void TForm80::italicClick() { RichEdit1->mergeCurrentCharFormat(styleFormat(false, true)); }

void TForm80::normalClick() { RichEdit1->mergeCurrentCharFormat(styleFormat(false, false)); }

void TForm80::ColorBox1Change()
{
    QTextCharFormat format;
    // With no selection, the colour applies to the text typed next.
    format.setForeground(ColorBox1->currentData().value<QColor>());
    RichEdit1->mergeCurrentCharFormat(format);
}

void TForm80::courierNewClick()
{
    const QString family = QStringLiteral("Courier New");
    QFont font = RichEdit1->font();
    font.setFamily(family);
    // Setting the widget font alone would leave characters that carry their own family in their
    // format unchanged, so the family is also merged into the whole document. Save writes the
    // widget font's family as the default.
    RichEdit1->setFont(font);
    QTextCharFormat format;
    format.setFontFamilies(QStringList{family});
    QTextCursor all(RichEdit1->document());
    all.select(QTextCursor::Document);
    all.mergeCharFormat(format);
}

void TForm80::tenPointClick()
{
    QFont font = RichEdit1->font();
    font.setPointSize(10);
    RichEdit1->setFont(font);
    QTextCharFormat format;
    // For example, a run at 12 points becomes 10. On save, halfPointsOf turns the widget's 10
    // points into 20.
    format.setFontPointSize(10);
    QTextCursor all(RichEdit1->document());
    all.select(QTextCursor::Document);
    all.mergeCharFormat(format);
}

void TForm80::Open1Click()
{
    const std::optional<QString> chosen = orv::chooseTextFileToOpen(TForm35::helpFolder());
    if (!chosen) return;
    const std::optional<orv::RtfText> page = orv::readRichTextFile(*chosen);
    // withFonts is true, so each run keeps its stored font and size. A failed read has already
    // been reported, and the editor is left as it was.
    if (page) orv::setRichText(RichEdit1, *page, true);
}

void TForm80::Save1Click()
{
    const std::optional<QString> path = orv::chooseTextFileToSave(TForm35::helpFolder());
    if (!path) return;
    const QFont font = RichEdit1->font();
    // The widget font's family and size in half points are written as the page's defaults.
    orv::writeRichTextFile(*path, orv::richTextOf(RichEdit1->document()), font.family(), orv::halfPointsOf(font));
}
