/*
 * Shared base of the import dialogs: it builds a "Load channel" group of four radio buttons with
 * RGB checked, and `channelCode` turns the checked one into the read code. A derived dialog adds
 * its own controls and then calls `addLoadButton`, which wires Load to its `Button1Click`. That
 * `Button1Click` calls `load` with a reader callback. When "always load RGB" is set, `FormShow`
 * presses Load by itself once the window has been shown.
 */
#include "formats/windows/channel_import_window.h"

#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

#include "document/windows/editor_window.h"
#include "formats/windows/editor_file_commands.h"
#include "formats/windows/format_registry.h"

using namespace orv::formats;

// Button1 is not created here; it stays null until the derived dialog calls addLoadButton.
ChannelImportWindow::ChannelImportWindow(int number, const QString& caption)
    : Form(number, caption, FormKind::Tool)
{
    auto* channel = addControl<QGroupBox>("GroupBox1", QStringLiteral("Load channel"));
    auto* channelLayout = new QVBoxLayout(channel);
    // The lambda captures `channel` and `channelLayout` by reference and is only called inside
    // this constructor, while both are alive.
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
    // With RGB preselected, channelCode yields kLoadColour until the user picks a single channel.
    RadioButton5->setChecked(true);
}

void ChannelImportWindow::addLoadButton()
{
    Button1 = addControl<QPushButton>("Button1", QStringLiteral("Load"));
    onSignal(Button1, &QPushButton::clicked, [this] { Button1Click(); });
    // The window is sized to the controls that exist now and then frozen, so every control must be
    // added before this call.
    adjustSize();
    setFixedSize(size());
}

int ChannelImportWindow::channelCode() const
{
    if (RadioButton1->isChecked()) return kLoadRed;
    if (RadioButton2->isChecked()) return kLoadGreen;
    if (RadioButton3->isChecked()) return kLoadBlue;
    // Reached when none of the three single channels is checked, which includes the RGB case.
    return kLoadColour;
}

bool ChannelImportWindow::load(const std::function<bool(int code)>& read, bool hideBeforeReading)
{
    if (hideBeforeReading) Hide();
    const int code = channelCode();
    // Kept so that a failed read leaves ColorSpace as it was before the RGB override.
    const auto previousColorSpace = Form11->ColorSpace;
    if (code == kLoadColour) Form11->ColorSpace = "RGB";
    const bool loaded = read(code);
    // Hidden after the read when `hideBeforeReading` is false, so the window is hidden on every
    // path through load.
    if (!hideBeforeReading) Hide();
    if (loaded) {
        finishImportDialogLoad();
    } else {
        Form11->ColorSpace = previousColorSpace;
        restoreMenusAfterRefusal();
    }
    return loaded;
}

void ChannelImportWindow::FormShow()
{
    if (!alwaysLoadRgb()) return;
    // A zero-delay timer lets the show finish before Load runs; the Visible check skips the click
    // if the window was hidden in the meantime.
    QTimer::singleShot(0, this, [this] {
        if (Visible()) orv::guarded([this] { Button1Click(); });
    });
}
