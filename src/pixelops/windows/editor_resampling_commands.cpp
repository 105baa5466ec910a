// The editor's shortcuts to binning and cropping: the "Shortcuts" bar's binning buttons and method
// list, its crop buttons and the key-only "Crop to selection".

#include <QComboBox>
#include <QRadioButton>

#include "document/windows/editor_window.h"
#include "pixelops/windows/binning_window.h"
#include "pixelops/windows/crop_window.h"

namespace {

// Redraws only when binning reports a change.
void binAndRedraw(TForm11& e, int n)
{
    if (Form36->binning(n)) e.drawimage();
}

// Checking the mode runs its toggled handler, which sets the corner fields, and then crops as if
// the window's Crop button had been pressed.
void cropInMode(QRadioButton* mode)
{
    mode->setChecked(true);
    Form30->Button1Click();
}

} // namespace

void TForm11::buildResamplingControls()
{
    ComboBox2 = new QComboBox(this);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    ComboBox2->addItems({QStringLiteral("Mean"), QStringLiteral("RMS"), QStringLiteral("Min."), QStringLiteral("Max."),
                         QStringLiteral("RM10"), QStringLiteral("Median")});
    ComboBox2->setCurrentIndex(0);
    // activated fires only on a user's choice, so the setCurrentIndex(0) call above does not reach
    // the binning window.
    onSignal(ComboBox2, &QComboBox::activated, [this] { ComboBox2Change(); });
}

// Passes the list position, so the item order above is the index setBinningMethod receives.
void TForm11::ComboBox2Change() { Form36->setBinningMethod(ComboBox2->currentIndex()); }

void TForm11::RToolsButtons6() { binAndRedraw(*this, 2); }
void TForm11::RToolsButtons8() { binAndRedraw(*this, 3); }

// This button and "Crop to selection" share the Selection mode, Spot square included.
void TForm11::ToolButton40Click() { cropInMode(Form30->RadioButton1); }
void TForm11::ToolButton41Click() { cropInMode(Form30->RadioButton2); }
void TForm11::Croptoselection1Click() { cropInMode(Form30->RadioButton1); }
