/*
 * Builds the "Remove offset" tool window. Its Apply button hides the window, passes the spin box
 * value to orv::zeroAtOrBelow together with the editor's LayerPlane, SelectionMask and ImageWidth
 * × ImageHeight, and then redraws the editor.
 */
#include "pixelops/windows/remove_offset_window.h"

#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include "document/windows/editor_window.h"
#include "frame/startup.h"
#include "pixelops/calibration.h"

TForm27* Form27 = nullptr;

TForm27::TForm27() : Form(27, QStringLiteral("Remove offset"), FormKind::Tool)
{
    StaticText1 = addControl<QLabel>("StaticText1", QStringLiteral("Remove offset "));
    SpinEdit1 = addControl<QSpinBox>("SpinEdit1");
    SpinEdit1->setRange(0, 65535);
    SpinEdit1->setValue(0);
    Button1 = addControl<QPushButton>("Button1", QStringLiteral("Apply"));
    onSignal(Button1, &QPushButton::clicked, [this] { Button1Click(); });
}

void TForm27::FormCreate() { startupTick(); }

void TForm27::Remove_Offset2(std::uint16_t limit)
{
    // The plane is bounded by ImageWidth × ImageHeight rather than a ChannelSize entry, so only
    // the single-channel plane is touched.
    orv::zeroAtOrBelow(Form11->LayerPlane, Form11->SelectionMask, Form11->ImageWidth, Form11->ImageHeight, limit);
}

void TForm27::Button1Click()
{
    Hide();
    // The spin box range 0..65535 makes the uint16 cast exact; with limit 0, only samples that are
    // already 0 qualify, so nothing changes.
    Remove_Offset2(static_cast<std::uint16_t>(SpinEdit1->value()));
    Form11->drawimage();
}
