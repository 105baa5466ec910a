/*
 * Exports the pictures of the batch list as the frames of an animated GIF. The constructor builds
 * the delay spinner, the transparency check box and a clickable colour sample; a click on the
 * sample goes through chooseSampleColour to setSampleColour, which keeps sampleColour_ and the
 * sample's palette in step. Button1Click checks the list, hides the window, asks for a file name
 * and calls exportAnimation. exportAnimation streams each usable picture through quantisePicture
 * into a GifAnimationWriter, all inside one writeFileAtomically call.
 */
#include "scripting/windows/animated_gif_window.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QSaveFile>
#include <QSpinBox>

#include <memory>

#include "acquisition/windows/control_widgets.h"
#include "core/file_io.h"
#include "formats/gif_animation.h"
#include "formats/windows/editor_file_commands.h"
#include "formats/windows/load_contract.h"
#include "frame/startup.h"
#include "scripting/windows/batch_window.h"

TForm91* Form91 = nullptr;

TForm91::TForm91() : Form(91, QStringLiteral("Animated GIF"), FormKind::Tool)
{
    setCentredOnDesktop(true);
    QWidget* delay = addRow();
    addControlTo<QLabel>(delay, "Label1", QStringLiteral("Delay"));
    SpinEdit1 = addControlTo<QSpinBox>(delay, "SpinEdit1");
    SpinEdit1->setRange(0, 20000);
    SpinEdit1->setSingleStep(10);
    SpinEdit1->setValue(0);
    addControlTo<QLabel>(delay, "Label2", QStringLiteral("ms"));
    QWidget* transparent = addRow();
    CheckBox1 = addControlTo<QCheckBox>(transparent, "CheckBox1", QStringLiteral("Transparent color"));
    Shape1 = addControlTo<orv::ClickablePanel>(transparent, "Shape1", QString());
    Shape1->setFixedSize(24, 24);
    // Paints the sample with the initial white before any click.
    setSampleColour(sampleColour_);
    Button1 = addControl<QPushButton>("Button1", QStringLiteral("Export"));
    onSignal(Shape1, &orv::ClickablePanel::clicked, [this] { chooseSampleColour(); });
    onSignal(Button1, &QPushButton::clicked, [this] { Button1Click(); });
}

void TForm91::FormCreate() { startupTick(); }

void TForm91::setSampleColour(const QColor& colour)
{
    // sampleColour_ is what Button1Click reads; the sample itself shows the colour through its
    // palette's Window role.
    sampleColour_ = colour;
    QPalette p = Shape1->palette();
    p.setColor(QPalette::Window, colour);
    Shape1->setPalette(p);
}

void TForm91::chooseSampleColour()
{
    // A cancelled colour dialog gives no value and keeps the current colour.
    if (const std::optional<QColor> chosen = orv::ui().chooseColor(sampleColour_)) setSampleColour(*chosen);
}

void TForm91::Button1Click()
{
    using namespace orv;
    const QStringList files = Form63->listedFiles();
    if (files.isEmpty()) {
        warnEmptyBatchList();
        return;
    }
    // The colour and the check state are taken at the click, before the window hides and the save
    // dialog opens.
    const QColor colour = sampleColour_;
    const bool transparent = CheckBox1->isChecked();
    Hide();
    FileDialogRequest request;
    request.title = QStringLiteral("Save As");
    request.directory = SaveDialog1.InitialDir;
    request.filters = {QStringLiteral("GIF (*.gif)")};
    request.defaultSuffix = QStringLiteral("gif");
    const std::optional<QString> chosen = ui().saveFileName(request);
    // Cancelling the save dialog returns with the window already hidden and nothing written.
    if (!chosen) return;
    formats::remember(SaveDialog1, *chosen);
    const QString name = formats::withDefaultExtension(*chosen, QStringLiteral(".gif"));
    // When overwriting is refused, nothing is written.
    if (!mayOverwrite(name)) return;
    exportAnimation(name, files, SpinEdit1->value(), transparent, colour);
}

void TForm91::exportAnimation(const QString& name, const QStringList& files, int delayMs, bool transparent,
                              const QColor& colour)
{
    using namespace orv;
    formats::GaugeProgress list(Form63->Gauge1);
    list.reset();
    // keep is set only when the box is checked. The same colour goes to the quantiser as keepExact
    // and to gifTransparentIndex, so both work from the one colour.
    std::optional<PaletteColour> keep;
    if (transparent)
        keep = PaletteColour{std::uint8_t(colour.red()), std::uint8_t(colour.green()), std::uint8_t(colour.blue())};
    // walk is declared outside the write so that, afterwards, a read failure can be told apart
    // from a write failure.
    BatchWalk walk;
    // The file replaces the old one only when every listed picture was read and a frame written.
    const FileResult written = writeFileAtomically(name, [&](QSaveFile& file) {
        std::unique_ptr<GifAnimationWriter> gif;
        walk = walkBatchList(
            files,
            [&](int, const QImage& picture) {
                // The writer takes the first used picture's size; walkBatchList skips later
                // pictures of any other size.
                if (!gif) gif = std::make_unique<GifAnimationWriter>(file, picture.width(), picture.height());
                QuantiseOptions options;
                options.keepExact = keep;
                const IndexedPicture frame = quantisePicture(picture, options);
                // addFrame's result becomes use's result, so a false from it ends the walk.
                return gif->addFrame(frame, gifDelayHundredths(delayMs), gifTransparentIndex(frame, keep));
            },
            [&](int row, bool) { list.setFraction(row + 1, files.size()); });
        // A read error, or a list with no usable picture (the writer was never created), fails the
        // write. In the second case the error text is empty.
        if (!walk.error.isEmpty() || !gif) return FileResult::failure(walk.error);
        const QString failure = gif->finish();
        return failure.isEmpty() ? FileResult::success() : FileResult::failure(failure);
    });
    list.reset();
    // A read error is reported first. A write failure is reported only when it carries a message,
    // so a list with no usable picture ends without any dialog.
    if (!walk.error.isEmpty()) messageDlg(walk.error, MsgIcon::Error, MsgOk);
    else if (!written && !written.error.isEmpty())
        messageDlg(writeFailureText(name, written.error), MsgIcon::Error, MsgOk);
}
