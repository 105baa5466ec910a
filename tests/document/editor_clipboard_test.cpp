// The editor's exchange with the system clipboard (copy and paste) and the printer.

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QProgressBar>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>

#include <gtest/gtest.h>

#include <random>

#include "document/browser_page.h"
#include "document/editor_module.h"
#include "document/windows/print_preview_window.h"
#include "editor_view_fixture.h"
#include "frame/forms.h"
#include "frame/version.h"
#include "support/reference.h"
#include "support/test_files.h"

namespace orv::test {
namespace {

// Every test reads and writes the application's one clipboard through this reference, so whatever
// a test leaves on it is what the next step sees.
QClipboard& clipboard() { return *QGuiApplication::clipboard(); }

// What a refused or ignored command must leave alone.
struct DocumentState {
    // Image size in pixels as the editor holds it.
    std::int32_t width, height;
    // Raw bytes of the three colour planes and the layer plane, so any change to a single sample
    // breaks equality.
    QByteArray red, green, blue, layer;
    // Active channel and colour space as strings, plus the window title, which a paste rewrites.
    QString channel, colourSpace, caption;
    // Rows of the Info list, which a paste replaces with WIDTH and HEIGHT rows.
    QStringList info;
    // Enabled state of the "Remove dark frame" item, which follows the colour mode, so a mode
    // switch shows up here.
    bool effectsEnabled;

    // Takes a snapshot of the editor's current image, planes, mode, title, info rows and menu
    // state, to compare before and after a refused command.
    static DocumentState now()
    {
        return {Form11->ImageWidth,        Form11->ImageHeight,          planeBytes(Form11->RedPlane),
                planeBytes(Form11->GreenPlane), planeBytes(Form11->BluePlane), planeBytes(Form11->LayerPlane),
                Form11->ActiveChannel.str(), Form11->ColorSpace.str(),   Form11->windowTitle(),
                infoRows(),                Form11->Removedarkframe1->isEnabled()};
    }
    // The defaulted comparison checks every field in declaration order, so one differing plane
    // byte or info row makes two states unequal.
    bool operator==(const DocumentState&) const = default;
};

// Records the gauge's values while it lives.
struct GaugeRecord {
    // Gauge values in the order valueChanged was emitted.
    std::vector<int> values;
    // The default member initializer connects when the record is constructed, so only values
    // emitted during the record's lifetime are captured.
    QMetaObject::Connection connection =
        QObject::connect(Form11->Gauge1, &QProgressBar::valueChanged, [this](int v) { values.push_back(v); });
    // Disconnecting here stops the lambda, which holds this, from running after the record is
    // gone.
    ~GaugeRecord() { QObject::disconnect(connection); }
};

class EditorClipboard : public EditorViewTest {
protected:
    void SetUp() override
    {
        // The base fixture's setup runs first, so the values below overwrite its state.
        EditorViewTest::SetUp();
        // A colour space other than RGB, so a paste that switches it to "RGB" is visible.
        Form11->ColorSpace = "YIQ";
        // The open file's name, which a paste must keep but show in the title, for example "Editor
        // - (BMP) /data/m31.fits".
        Form11->OpenFileName = QStringLiteral("/data/m31.fits");
        Form11->setWindowTitle(QStringLiteral("Editor"));
        // One header row in the Info list, so a paste that replaces the rows rather than appending
        // to them is detected.
        Form11->ListBox1->clear();
        Form11->ListBox1->addItem(QStringLiteral("SIMPLE  =                    T"));
    }

    // The display window lo..hi, set as the user does, and a redraw.
    static void setDisplayWindow(int lo, int hi)
    {
        // The two spin boxes are the lower and upper bound of the display window; drawimage reads
        // them.
        Form11->SpinEdit9->setValue(lo);
        Form11->SpinEdit10->setValue(hi);
        Form11->CommitOnDraw = false;
        Form11->drawimage();
        // These asserts confirm the redraw took the bounds as the display window; tests that copy
        // rely on them.
        ASSERT_EQ(Form11->DisplayMin, lo);
        ASSERT_EQ(Form11->DisplayMax, hi);
    }
};

TEST_F(EditorClipboard, PastedPictureBecomesAColourImage)
{
    // Two pixels in one row; the second mixes the extremes 255 and 0 with a 1, so scaling and
    // channel order are both tested.
    QImage picture(2, 1, QImage::Format_RGB32);
    picture.setPixel(0, 0, qRgb(10, 20, 30));
    picture.setPixel(1, 0, qRgb(255, 0, 1));
    clipboard().setImage(picture);
    Form85->CheckBox3->setChecked(false);  // no warning about a selection of two pixels
    Form11->Paste1Click();

    EXPECT_EQ(Form11->ActiveChannel, "rgb");
    EXPECT_EQ(Form11->ColorSpace, "RGB");
    EXPECT_TRUE(Form11->CompositeView);
    EXPECT_EQ(Form11->ImageWidth, 2);
    EXPECT_EQ(Form11->ImageHeight, 1);
    // Each 8-bit value v becomes v × 257, so 255 maps to 65535, 1 to 257 and 10 to 2570; one row
    // per colour plane, one column per pixel.
    const std::uint16_t expected[3][2] = {{10 * 257, 65535}, {20 * 257, 0}, {30 * 257, 257}};
    const ImagePlane* planes[] = {&Form11->RedPlane, &Form11->GreenPlane, &Form11->BluePlane};
    // The planes are indexed [x][y] from 1; column 0 and row 0 lie outside the image and must stay
    // 0.
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(Form11->ChannelSize[c + 1], (TPlaneSize{2, 1}));
        for (int x = 1; x <= 2; ++x) EXPECT_EQ((*planes[c])[x][1], expected[c][x - 1]) << c << ' ' << x;
        for (int x = 0; x <= 2; ++x) EXPECT_EQ((*planes[c])[x][0], 0);
        EXPECT_EQ((*planes[c])[0][1], 0);
    }
    EXPECT_EQ(infoRows(), (QStringList{"WIDTH      2 pix.", "HEIGHT     1 pix."}));
    EXPECT_EQ(Form11->windowTitle(), QStringLiteral("Editor - (BMP) /data/m31.fits"));
    EXPECT_EQ(Form11->OpenFileName, QStringLiteral("/data/m31.fits"));
    // The selection mask covers the pasted pixels; (2, 1) is the second pixel.
    EXPECT_EQ(Form11->SelectionMask[2][1], 255);
    // snapshots counts the undo snapshots taken; exactly one means the paste is one undoable step.
    EXPECT_EQ(snapshots, 1) << "the paste is an undoable step";
    EXPECT_TRUE(scriptedUi().messages.empty()) << scriptedUi().texts().join('\n').toStdString();
}

// Every layout a picture can arrive in gives its red, green and blue; alpha is ignored, so a
// transparent pixel keeps its colour.
TEST_F(EditorClipboard, PasteReadsColoursOfEveryPictureLayout)
{
    const QImage::Format formats[] = {QImage::Format_RGB32, QImage::Format_ARGB32, QImage::Format_RGB888,
                                      QImage::Format_Indexed8, QImage::Format_RGBA8888, QImage::Format_BGR30};
    // Top-row colours with alpha 0, 255 and 77; the expected planes use only their red, green and
    // blue.
    const QRgb colours[] = {qRgba(40, 50, 60, 0), qRgba(1, 254, 128, 255), qRgba(255, 255, 0, 77)};
    for (QImage::Format format : formats) {
        SCOPED_TRACE(int(format));
        // Every picture is drawn in ARGB32 first, then brought into the layout under test.
        QImage picture(3, 2, QImage::Format_ARGB32);
        for (int x = 0; x < 3; ++x) {
            picture.setPixel(x, 0, colours[x]);
            picture.setPixel(x, 1, qRgba(x, 2 * x, 3 * x, 255));
        }
        // An Indexed8 picture is built directly with a six-entry colour table: the top row uses
        // indexes 0 to 2, holding the three colours above, and the bottom row uses 3 to 5.
        if (format == QImage::Format_Indexed8) {
            QImage indexed(3, 2, format);
            indexed.setColorTable(QList<QRgb>(std::begin(colours), std::end(colours)) +
                                  QList<QRgb>{qRgb(0, 0, 0), qRgb(1, 2, 3), qRgb(2, 4, 6)});
            for (int x = 0; x < 3; ++x) {
                indexed.setPixel(x, 0, uint(x));
                indexed.setPixel(x, 1, uint(3 + x));
            }
            picture = indexed;
        } else {
            picture = picture.convertToFormat(format);
        }
        clipboard().setImage(picture);
        Form11->Paste1Click();
        // Picture row 0 lands in plane row 2 and picture row 1 in plane row 1, so the image is
        // stored bottom row first.
        for (int x = 1; x <= 3; ++x) {
            const QRgb top = colours[x - 1];
            EXPECT_EQ(Form11->RedPlane[x][2], qRed(top) * 257) << x;
            EXPECT_EQ(Form11->GreenPlane[x][2], qGreen(top) * 257) << x;
            EXPECT_EQ(Form11->BluePlane[x][2], qBlue(top) * 257) << x;
            // Bottom pixel x − 1 has blue 3 × (x − 1); for x = 3 that is 6, stored as 6 × 257 =
            // 1542.
            EXPECT_EQ(Form11->BluePlane[x][1], 3 * (x - 1) * 257) << x;
        }
    }
}

TEST_F(EditorClipboard, PasteRefusalsChangeNothing)
{
    // A loaded 4 × 3 single-plane image with sample 100 × x + y, which each refused paste must
    // leave untouched.
    loadSinglePlane(4, 3, [](int x, int y) { return std::uint16_t(100 * x + y); });
    Form11->drawimage();
    // Taken after the redraw, so only the paste can cause a difference.
    const DocumentState before = DocumentState::now();
    const struct {
        const char* name;
        std::function<void()> fill;
        QString text;
        MsgIcon icon;
    } rows[] = {
        {"text only", [] { clipboard().setText(QStringLiteral("not a picture")); },
         QStringLiteral("No bitmap found in the clipboard."), MsgIcon::Information},
        {"empty", [] { clipboard().clear(); }, QStringLiteral("No bitmap found in the clipboard."),
         MsgIcon::Information},
        // Wider than any image the readers take (a one-bit picture keeps the fixture small).
        {"too wide", [] { clipboard().setImage(QImage(1 << 21, 1, QImage::Format_Mono)); },
         QStringLiteral("The image is too large: 2097152 × 1 pixels"), MsgIcon::Error},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        // Each case starts with no recorded messages, so exactly one message is counted per paste.
        scriptedUi().clear();
        r.fill();
        Form11->Paste1Click();
        ASSERT_EQ(scriptedUi().messages.size(), 1u);
        EXPECT_EQ(scriptedUi().messages[0].text, r.text);
        EXPECT_EQ(scriptedUi().messages[0].icon, r.icon);
        EXPECT_EQ(scriptedUi().messages[0].buttons, MsgButtons(MsgOk));
        // The refused paste has changed no plane, size, mode, title, info row or menu state.
        EXPECT_TRUE(DocumentState::now() == before);
        // The progress gauge is at 0 after the refusal.
        EXPECT_EQ(Form11->Gauge1->value(), 0);
    }
}

TEST_F(EditorClipboard, PasteIsEnabledWhileTheClipboardHoldsAPicture)
{
    // Setting the clipboard alone updates Paste1, with no menu opened in between.
    clipboard().setText(QStringLiteral("text"));
    EXPECT_FALSE(Form11->Paste1->isEnabled());
    clipboard().setImage(QImage(2, 2, QImage::Format_RGB32));
    EXPECT_TRUE(Form11->Paste1->isEnabled());
    // Opening the "Edit" menu looks again.
    Form11->Paste1->setEnabled(false);
    // The signal is emitted directly, as opening the menu would emit it.
    emit Form11->findChild<QMenu*>(QStringLiteral("Edit1"))->aboutToShow();
    EXPECT_TRUE(Form11->Paste1->isEnabled());
}

TEST_F(EditorClipboard, CopyShowsTheImageAsDisplayed)
{
    // One plane under the full window: 65535 → 255, 32768 → 128; the bottom row is the last.
    loadSinglePlane(3, 2, [](int x, int y) { return std::uint16_t(y == 1 ? (x == 1 ? 65535 : 32768) : 0); });
    // The window 0 to 65535 maps a sample s to round(s × 255 / 65535).
    setDisplayWindow(0, 65535);
    Form11->Copy1Click();
    QImage copy = clipboard().image();
    ASSERT_EQ(copy.size(), QSize(3, 2));
    // The mask 0xFFFFFF drops alpha. Copy row 1 is plane row 1, so copy (0, 1) shows plane (1, 1)
    // = 65535, which is white.
    EXPECT_EQ(copy.pixel(0, 1) & 0xFFFFFFu, 0xFFFFFFu);
    EXPECT_EQ(copy.pixel(1, 1) & 0xFFFFFFu, 0x808080u);
    // Copy (0, 0) shows plane (1, 2), which holds 0.
    EXPECT_EQ(copy.pixel(0, 0) & 0xFFFFFFu, 0u);

    // Colour: the three planes in their channels.
    loadColour(2, 2, [](int x, int y) { return std::uint16_t(1000 * x + 100 * y); });
    // A window 510 wide maps it to 255 levels, a factor of 0.5 above its lower bound 1000.
    setDisplayWindow(1000, 1510);
    Form11->Copy1Click();
    copy = clipboard().image();
    // Pixel (2, 1): red 2100, green 2101, blue 2102 → 255 (above the window); (1, 2): 1200..1202.
    EXPECT_EQ(copy.pixel(1, 1) & 0xFFFFFFu, 0xFFFFFFu);
    EXPECT_EQ(copy.pixel(0, 0), qRgb(100, 100, 101));  // round(200 × 0.5), round(201 × 0.5) = 100 (even)
}

TEST_F(EditorClipboard, CopyAndPrintDoNothingWithoutAnImage)
{
    // Text set on the clipboard beforehand must still be there if Copy put nothing on it.
    clipboard().setText(QStringLiteral("kept"));
    Form11->Copy1Click();
    Form11->Printpreview1Click();
    EXPECT_EQ(clipboard().text(), QStringLiteral("kept"));
    // The print preview was never run modally.
    EXPECT_TRUE(scriptedUi().modalRuns.empty());
}

// Copy reports per row, print per column; both return the gauge to 0. Print hands the same
// picture as copy to the print preview and shows it modally.
TEST_F(EditorClipboard, PrintHandsThePictureToThePreview)
{
    // 200 columns and 3 rows, so the per-row copy and the per-column print report different
    // numbers of steps.
    loadColour(200, 3, [](int x, int y) { return std::uint16_t(300 * x + 7 * y); });
    setDisplayWindow(0, 65535);
    std::vector<int> copyValues, printValues;
    {
        // Each record lives only inside its own braces, so it disconnects before the next command
        // and the two series stay apart.
        GaugeRecord record;
        Form11->Copy1Click();
        copyValues = record.values;
    }
    {
        GaugeRecord record;
        Form11->Printpreview1Click();
        printValues = record.values;
    }
    EXPECT_EQ(copyValues, (std::vector<int>{100, 0}));
    // The print reports in steps of 32 up to 100; both series end with 0.
    EXPECT_EQ(printValues, (std::vector<int>{32, 64, 96, 100, 0}));
    EXPECT_EQ(scriptedUi().modalRuns, std::vector<QString>{QStringLiteral("Form101")});
    // The preview holds the same picture as the clipboard, once both are in RGB32.
    EXPECT_EQ(Form101->picture(), clipboard().image().convertToFormat(QImage::Format_RGB32));
}

// Also a picture large enough to be converted on several threads, with partial strips.
TEST_F(EditorClipboard, PasteThenCopyReturnsTheSameBytes)
{
    // A fixed seed, so every run pastes the same pixels.
    std::mt19937 random(7);
    for (QSize size : {QSize(37, 23), QSize(641, 419)}) {
        QImage picture(size, QImage::Format_RGB32);
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x) picture.setPixel(x, y, random() | 0xFF000000u);
        clipboard().setImage(picture);
        Form11->Paste1Click();
        // Under the full window a pasted v × 257 maps back to exactly v, so the round trip is
        // lossless.
        setDisplayWindow(0, 65535);
        Form11->Copy1Click();
        EXPECT_EQ(clipboard().image().convertToFormat(QImage::Format_RGB32), picture) << size.width();
    }
}

TEST_F(EditorClipboard, PrinterSetupUsesTheEditorsPrinter)
{
    // Both routes, calling the handler and triggering the menu item, open the printer setup once
    // each on the editor's own printer object.
    Form11->Printersetup1Click();
    Form11->menuItem("Printersetup1")->trigger();
    ASSERT_EQ(scriptedUi().printerSetups.size(), 2u);
    EXPECT_EQ(scriptedUi().printerSetups[0], &Form11->printer());
    EXPECT_EQ(scriptedUi().printerSetups[1], &Form11->printer());
}

// A Pillow-made picture pasted; numpy finds it in undo slot 0, flipped and scaled by 257.
TEST_F(EditorClipboard, PastedPictureInUndoSlotMatchesPillow)
{
    // Paste's undo snapshot is routed to Form20->SaveHistory2, so the snapshot is written to undo
    // slot 0 on disk for the script to read.
    Form11->undoSnapshot = [] { Form20->SaveHistory2(); };
    // CheckBox2 is the toolbar's "undo" box.
    Form11->CheckBox2->setChecked(true);
    const QString folder = referenceWorkFolder(QStringLiteral("paste"));
    // The script's "make" step writes picture.png into the folder, at the 53 × 31 size asserted
    // below.
    auto made = runReferenceCheck(QStringLiteral("clipboard_check.py"), {"make", folder, "53", "31", "2024"});
    ASSERT_EQ(made.exitCode, 0) << made.output.toStdString();
    const QImage picture(folder + "/picture.png");
    ASSERT_EQ(picture.size(), QSize(53, 31));
    clipboard().setImage(picture);
    Form11->Paste1Click();
    ASSERT_TRUE(scriptedUi().messages.empty()) << scriptedUi().texts().join('\n').toStdString();
    // The "paste" step compares the picture with the files in the undo slot folder.
    const auto checked = runReferenceCheck(QStringLiteral("clipboard_check.py"), {"paste", folder, TForm20::undoSlotFolder()});
    EXPECT_EQ(checked.exitCode, 0) << checked.output.toStdString();
}

// Ramps under exact display windows, copied, saved as PNG and read back with Pillow.
TEST_F(EditorClipboard, CopiedPictureMatchesNumpy)
{
    const struct {
        const char* name;
        bool grey;
        int lo, hi;
    } rows[] = {
        {"grey-full", true, 0, 65535},
        {"grey-128", true, 100, 32740},   // scale 1/128: many exact halves
        {"colour-half", false, 30000, 30510},  // scale 1/2, most samples outside the window
        {"colour-full", false, 0, 65535},
    };
    // 41 × 29 samples per plane.
    constexpr int w = 41, h = 29;
    // The cast to uint16_t wraps sums above 65535: at x = 23, y = 1 the sum is 65786, stored as
    // 250, so the ramp holds samples near both ends of the range.
    auto ramp = [](int x, int y) { return std::uint16_t(29000 + 1601 * x - 37 * y); };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        if (r.grey)
            loadSinglePlane(w, h, ramp);
        else
            loadColour(w, h, ramp);
        setDisplayWindow(r.lo, r.hi);
        Form11->Copy1Click();
        const QString folder = referenceWorkFolder(QStringLiteral("copy-") + r.name);
        // Size, window and mode for the script; the bool goes through arg.
        writeBytes(folder + "/params.txt", QStringLiteral("%1 %2 %3 %4 %5").arg(w).arg(h).arg(r.lo).arg(r.hi).arg(r.grey).toLatin1());
        if (r.grey) {
            // A grey image keeps its single plane in RedPlane, so only that plane is written.
            writeBytes(folder + "/plane1.raw", planeBytes(Form11->RedPlane));
        } else {
            writeBytes(folder + "/plane1.raw", planeBytes(Form11->RedPlane));
            writeBytes(folder + "/plane2.raw", planeBytes(Form11->GreenPlane));
            writeBytes(folder + "/plane3.raw", planeBytes(Form11->BluePlane));
        }
        // The copy is saved as a PNG, which the script reads with Pillow.
        ASSERT_TRUE(clipboard().image().save(folder + "/copy.png"));
        const auto checked = runReferenceCheck(QStringLiteral("clipboard_check.py"), {"copy", folder});
        EXPECT_EQ(checked.exitCode, 0) << checked.output.toStdString();
    }
}

} // namespace
} // namespace orv::test
