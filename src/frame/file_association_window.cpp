/*
 * A tool window with 18 extension check boxes, "Select all" and "Unselect all", and an Associate
 * button. Associate registers each checked extension through fileAssociation(), gathers every
 * failure into one warning and then hides the window. The boxes are placed in screen order, but
 * CheckBoxes is indexed by box number, which is what the click handlers rely on.
 */
#include "frame/file_association_window.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "frame/startup.h"
#include "platform/file_association.h"

TForm29* Form29 = nullptr;

namespace {

// The extension of CheckBox1 … CheckBox18.
const char* const extensions[18] = {"BMP", "GIF", "FITS", "FIT", "TGA", "PPM", "JPG", "PNG", "TIFF",
                                    "MNG", "JP2", "PCX", "HIPS", "RAS", "WMF", "EMF", "CUR", "ICO"};

// The boxes as they stand on screen, top to bottom.
const int screenOrder[18] = {3, 4, 1, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 2};

} // namespace

TForm29::TForm29() : Form(29, QStringLiteral("Associate"), FormKind::Tool, QSize(171, 547))
{
    setCentredOnDesktop(true);
    GroupBox1 = addControl<QGroupBox>("GroupBox1", QStringLiteral("Associate with extentions"));
    auto* boxes = new QVBoxLayout(GroupBox1);
    boxes->setSpacing(2);
    for (int number : screenOrder) {
        auto* box = new QCheckBox(QLatin1String(extensions[number - 1]), GroupBox1);
        box->setObjectName(QStringLiteral("CheckBox%1").arg(number));
        boxes->addWidget(box);
        // Slot number − 1 matches the extensions table, whatever the screen order.
        CheckBoxes[number - 1] = box;
    }
    Button2 = addControl<QPushButton>("Button2", QStringLiteral("Select all"));
    Button3 = addControl<QPushButton>("Button3", QStringLiteral("Unselect all"));
    // The stretch pushes the Associate button to the bottom of the window.
    bodyLayout()->addStretch(1);
    Button1 = addControl<QPushButton>("Button1", QStringLiteral("Associate"));
    onSignal(Button1, &QPushButton::clicked, [this] { Button1Click(); });
    onSignal(Button2, &QPushButton::clicked, [this] { Button2Click(); });
    onSignal(Button3, &QPushButton::clicked, [this] { Button3Click(); });
}

void TForm29::FormCreate() { startupTick(); }

// An empty string means success; any other text is the reason, as Button1Click reads it.
QString TForm29::AssociateExtension(const QString& extension)
{
    return orv::fileAssociation().associate(extension);
}

void TForm29::Button1Click()
{
    // A type that fails leaves the others registered; all failures are told at once.
    QStringList failures;
    // Boxes are visited in number order, so failures are listed in that order rather than in
    // screen order.
    for (int i = 0; i < 18; ++i) {
        if (!CheckBoxes[i]->isChecked()) continue;
        const QString extension = QLatin1String(extensions[i]);
        if (const QString why = AssociateExtension(extension); !why.isEmpty())
            failures.push_back(extension + QStringLiteral(": ") + why);
    }
    if (!failures.isEmpty())
        orv::messageDlg(QStringLiteral("These file types could not be associated:\n") + failures.join(QLatin1Char('\n')),
                        orv::MsgIcon::Warning, orv::MsgOk);
    // The window hides even when some types failed.
    Hide();
}

void TForm29::Button2Click()
{
    for (QCheckBox* box : CheckBoxes) box->setChecked(true);
}

void TForm29::Button3Click()
{
    for (QCheckBox* box : CheckBoxes) box->setChecked(false);
}
