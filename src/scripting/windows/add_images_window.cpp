/*
 * Combines the pictures of the batch list into one colour image, using the method picked by the
 * radio buttons, and shows the result in the editor. Button1Click reads the rows from Form63 and
 * walks them with walkBatchList. On the first usable picture it creates an ImageCombiner of that
 * picture's size, then adds each usable picture while resetting the row gauge. The list gauge
 * advances against a count that drops for each skipped row. showCombinedImage then resizes the
 * editor, installs the red, green and blue planes, marks them loaded, redraws and shows the
 * window.
 */
#include "scripting/windows/add_images_window.h"

#include <QPushButton>
#include <QRadioButton>

#include <memory>

#include "document/document_resize.h"
#include "document/windows/editor_window.h"
#include "formats/windows/load_contract.h"
#include "frame/startup.h"
#include "scripting/windows/batch_window.h"

TForm92* Form92 = nullptr;

TForm92::TForm92() : Form(92, QStringLiteral("Add Images"), FormKind::Tool)
{
    setCentredOnDesktop(true);
    RadioButton1 = addControl<QRadioButton>("RadioButton1", QStringLiteral("Mean"));
    RadioButton2 = addControl<QRadioButton>("RadioButton2", QStringLiteral("Mean + Hist. optimization"));
    RadioButton3 = addControl<QRadioButton>("RadioButton3", QStringLiteral("Maximum brightness"));
    RadioButton4 = addControl<QRadioButton>("RadioButton4", QStringLiteral("RMS"));
    RadioButton5 = addControl<QRadioButton>("RadioButton5", QStringLiteral("Noise level"));
    RadioButton2->setChecked(true);
    Button1 = addControl<QPushButton>("Button1", QStringLiteral("Add images"));
    onSignal(Button1, &QPushButton::clicked, [this] { Button1Click(); });
}

void TForm92::FormCreate() { startupTick(); }

orv::CombineMethod TForm92::chosenMethod() const
{
    using orv::CombineMethod;
    if (RadioButton1->isChecked()) return CombineMethod::Mean;
    if (RadioButton3->isChecked()) return CombineMethod::MaximumBrightness;
    if (RadioButton4->isChecked()) return CombineMethod::Rms;
    if (RadioButton5->isChecked()) return CombineMethod::NoiseLevel;
    // This covers RadioButton2, which is checked by default, and also the case where no button is
    // checked.
    return CombineMethod::MeanStretched;
}

void TForm92::Button1Click()
{
    using namespace orv;
    // The window hides before the list is checked, so an empty list also closes it.
    Hide();
    const QStringList files = Form63->listedFiles();
    if (files.isEmpty()) {
        warnEmptyBatchList();
        return;
    }
    const CombineMethod method = chosenMethod();
    formats::GaugeProgress list(Form63->Gauge1);
    formats::GaugeProgress rows(Form63->Gauge2);
    list.reset();
    std::unique_ptr<ImageCombiner> combiner;
    // n: the rows less those skipped so far.
    std::int64_t n = files.size();
    const BatchWalk walk = walkBatchList(
        files,
        [&](int, const QImage& picture) {
            // The combiner takes the size of the first used picture, which is the same size
            // walkBatchList uses to admit later pictures. It is given n as it stands at that
            // moment, i.e. the row count less the rows skipped before this one.
            if (!combiner) combiner = std::make_unique<ImageCombiner>(method, picture.width(), picture.height(), n);
            rows.reset();
            combiner->add(picture, rows);
            // Returning true keeps the walk going, so only a read failure stops it early.
            return true;
        },
        [&](int row, bool used) {
            if (!used) --n;
            // For example, with 5 files where row 1 is skipped: n drops to 4 and the gauge shows 2
            // of 4 after that row.
            list.setFraction(row + 1, n);
        });
    list.reset();
    rows.reset();
    if (!walk.error.isEmpty()) {
        messageDlg(walk.error, MsgIcon::Error, MsgOk);
        return;
    }
    // By now n equals the number of pictures used. With 0 or 1 used pictures the editor stays as
    // it was; with 0 the combiner was never created, so this return also keeps it from being used.
    if (n <= 1) return;
    showCombinedImage(*Form11, combiner->result(), walk.width, walk.height);
}

namespace orv {

void showCombinedImage(TForm11& editor, CombinedPlanes&& planes, std::int32_t width, std::int32_t height)
{
    editor.UnLock1();
    documentResized(editor, width, height);
    formats::setColourPlanes(editor, std::move(planes.red), std::move(planes.green), std::move(planes.blue), width, height);
    // The luminance entries too, though no luminance plane exists.
    editor.LuminanceLoaded = true;
    editor.ChannelSize[4] = {width, height};
    // The planes hold red, green and blue, whatever the previous image's colour space was.
    editor.ColorSpace = "RGB";
    editor.drawimage();
    editor.Show();
}

} // namespace orv
