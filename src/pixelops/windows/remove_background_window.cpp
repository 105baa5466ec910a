/*
 * Builds the remove-background tool. A sample-size group offers three fixed tile sizes and a
 * custom spin box, and an option limits removal to samples below a luminance value. The radio and
 * check handlers only enable or disable the matching spin box. Apply hides the window, turns the
 * checked radio into an index 0..3, and maps that index and the custom value to a tile side
 * through backgroundTileSize. Remove_Background then works on the editor's LayerPlane and
 * selection with its gauge and redraws.
 */
#include "pixelops/windows/remove_background_window.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QVBoxLayout>

#include "document/windows/editor_window.h"
#include "frame/startup.h"
#include "pixelops/calibration.h"

TForm17* Form17 = nullptr;

namespace {

// Builds T with the given arguments plus the parent last, names it, and adds it to the parent's
// layout. The parent must already have a layout, which is why each group box receives a
// QVBoxLayout just before its children.
template <class T, class... Args>
T* child(QWidget* parent, const char* name, Args&&... args)
{
    T* w = new T(std::forward<Args>(args)..., parent);
    w->setObjectName(QString::fromLatin1(name));
    parent->layout()->addWidget(w);
    return w;
}

} // namespace

TForm17::TForm17() : Form(17, QStringLiteral("Remove background"), FormKind::Tool)
{
    SampleSizeGroup = addControl<QGroupBox>("SampleSizeGroup", QStringLiteral("Sample size"));
    new QVBoxLayout(SampleSizeGroup);
    RadioButton1 = child<QRadioButton>(SampleSizeGroup, "RadioButton1", QStringLiteral("Large (100x100)"));
    RadioButton2 = child<QRadioButton>(SampleSizeGroup, "RadioButton2", QStringLiteral("Medium (50x50)"));
    RadioButton3 = child<QRadioButton>(SampleSizeGroup, "RadioButton3", QStringLiteral("Small (10x10)"));
    RadioButton4 = child<QRadioButton>(SampleSizeGroup, "RadioButton4", QStringLiteral("Custom"));
    SpinEdit1 = child<QSpinBox>(SampleSizeGroup, "SpinEdit1");
    SpinEdit1->setRange(2, 1000);
    // The custom size starts at its minimum of 2 and stays disabled until "Custom" is chosen.
    SpinEdit1->setValue(2);
    // The first choice is checked before the toggled connections exist, so no handler runs during
    // construction.
    RadioButton1->setChecked(true);
    SpinEdit1->setEnabled(false);

    OptionsGroup = addControl<QGroupBox>("OptionsGroup", QStringLiteral("Options"));
    new QVBoxLayout(OptionsGroup);
    CheckBox1 = child<QCheckBox>(OptionsGroup, "CheckBox1", QStringLiteral("remove only below luminance"));
    SpinEdit2 = child<QSpinBox>(OptionsGroup, "SpinEdit2");
    SpinEdit2->setRange(0, 65535);
    SpinEdit2->setValue(0);
    SpinEdit2->setEnabled(false);

    Button1 = addControl<QPushButton>("Button1", QStringLiteral("Apply"));

    // toggled fires both for the button switched off and for the one switched on; the `on` test
    // keeps only the newly checked one.
    onSignal(RadioButton1, &QRadioButton::toggled, [this](bool on) { if (on) RadioButton1Click(); });
    onSignal(RadioButton2, &QRadioButton::toggled, [this](bool on) { if (on) RadioButton2Click(); });
    onSignal(RadioButton3, &QRadioButton::toggled, [this](bool on) { if (on) RadioButton3Click(); });
    onSignal(RadioButton4, &QRadioButton::toggled, [this](bool on) { if (on) RadioButton4Click(); });
    onSignal(CheckBox1, &QCheckBox::toggled, [this] { CheckBox1Click(); });
    onSignal(Button1, &QPushButton::clicked, [this] { Button1Click(); });

    // Centred on the desktop.
    adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TForm17::FormCreate() { startupTick(); }

void TForm17::RadioButton1Click() { SpinEdit1->setEnabled(false); }
void TForm17::RadioButton2Click() { SpinEdit1->setEnabled(false); }
void TForm17::RadioButton3Click() { SpinEdit1->setEnabled(false); }
void TForm17::RadioButton4Click() { SpinEdit1->setEnabled(true); }

void TForm17::CheckBox1Click() { SpinEdit2->setEnabled(CheckBox1->isChecked()); }

void TForm17::Button1Click()
{
    // The window hides before the removal runs.
    Hide();
    // Large → 0, Medium → 1, Small → 2, anything else → 3. The custom value is passed whichever
    // size is chosen, and backgroundTileSize decides whether to use it.
    const int choice = RadioButton1->isChecked() ? 0 : RadioButton2->isChecked() ? 1 : RadioButton3->isChecked() ? 2 : 3;
    // The spin range 0..65535 fits std::uint16_t exactly. The limit is passed even when the box is
    // unchecked, and then onlyBelow is false.
    Remove_Background(orv::backgroundTileSize(choice, SpinEdit1->value()), static_cast<std::uint16_t>(SpinEdit2->value()),
                      CheckBox1->isChecked());
}

void TForm17::Remove_Background(int s, std::uint16_t limit, bool onlyBelow)
{
    auto gauge = Form11->toneGauge();
    // The plane size comes from ImageWidth and ImageHeight, and no colour-plane check is made
    // first.
    orv::removeBackground(Form11->LayerPlane, Form11->SelectionMask, Form11->ImageWidth, Form11->ImageHeight, s,
                          limit, onlyBelow, gauge);
    Form11->drawimage();
}
