#include "frame/string_table_window.h"

#include <QListWidget>

TForm23* Form23 = nullptr;

namespace {

// The texts of the built-in language, in table order.
const char* const builtInTexts[TranslationStringCount] = {
    // 0..15: rows of the editor's Layers list (colour spaces and their planes).
    "RGB",
    "Red",
    "Green",
    "Blue",
    "YIQ",
    "Y Luminosity",
    "I Chrominance",
    "Q Chrominance",
    "XYZ",
    "X",
    "Y",
    "Z",
    "CMY",
    "Cyan",
    "Magenta",
    "Yellow",
    // 16: the filter list's text before a choice; 17..44: the filters, chosen by position
    // (17..37 in colour mode, 17..44 in single-plane mode).
    "Select filter",
    "(Sharpening) Laplace filter",
    "(Sharpening) Laplace filter (strong)",
    "(Sharpening) Bartlett filter",
    "(Sharpening) Smart sharpening",
    "(Edge) Emboss",
    "(Edge) Laplace (isotropic)",
    "(Edge) Isotropic filter",
    "(Edge) Sobel filter (vertical)",
    "(Edge) Sobel filter (horizontal)",
    "(Edge) Inverse Sobel filter (vertical)",
    "(Edge) Inverse Sobel filter (horizontal)",
    "(Edge) Sobel filter (negative)",
    "(Edge) Prewitt filter (vertical)",
    "(Edge) Prewitt filter (45 deg.)",
    "(Edge) Prewitt filter (horizontal)",
    "(Edge) Kirsch filter (vertical)",
    "(Edge) Kirsch filter (horizontal)",
    "(Edge) Robinson filter (vertical)",
    "(Softening) Mean filter (3x3)",
    "(Softening) Mean filter (5x5)",
    "(Softening) Gaussian Blur",
    "(Softening) Median filter",
    "Dilation filter",
    "Erosion filter",
    "(Softening) Light blur",
    "(Softening) Artistic blur",
    "(Softening) Vertical blur",
    "(Softening) Radial blur      ",
    // 45: the exit question of the launcher and the editor.
    "Are you sure you want to close the application? All unsaved information will be lost.",
    // 46..48: captions of the editor's overview label.
    "RGB / Grayscale preview",
    "Pseudo color preview",
    "Overexposures preview",
};

} // namespace

TForm23::TForm23() : Form(23, QStringLiteral("Translations"), FormKind::Empty)
{
    ListBox1 = addControl<QListWidget>("ListBox1");
    for (const char* text : builtInTexts) ListBox1->addItem(QString::fromLatin1(text));
}

void TForm23::FormCreate() {}

QString TranslationStrings(int index)
{
    if (!Form23 || !Form23->ListBox1) return {};
    const QListWidgetItem* item = Form23->ListBox1->item(index);
    return item ? item->text() : QString();
}
