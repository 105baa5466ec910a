// The print preview: the page layout, its controls, and pages printed to PDF read back with
// poppler-utils.

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

#include <gtest/gtest.h>

#include "document/windows/editor_window.h"
#include "document/windows/print_preview_window.h"
#include "editor_view_fixture.h"
#include "frame/forms.h"
#include "support/reference.h"
#include "support/test_files.h"

namespace orv::test {
namespace {

// kMargin sets the printer's margins in SetUp and is also passed to print_check.py as the expected
// margins, so the two always agree; the no-printer test passes a literal "36" instead, which must
// be changed with it.
constexpr double kMargin = 36;  // points on every side of the test pages

// Each test starts with the preview set to page centre and Normal scaling, and with the printer
// writing PDF files on an A4 portrait page.
class PrintPreview : public EditorViewTest {
protected:
    void SetUp() override
    {
        EditorViewTest::SetUp();
        // By the mapping that ControlsSetTheLayout checks, RadioButton3 is PageCenter and
        // RadioButton6 is Normal, so every test starts from the same layout whatever an earlier
        // test left checked.
        Form101->RadioButton3->setChecked(true);
        Form101->RadioButton6->setChecked(true);
        QPrinter& printer = Form11->printer();
        // PDF output turns each print into a file that the poppler-based check can read back.
        printer.setOutputFormat(QPrinter::PdfFormat);
        // A rejected layout stops the test, because every expected rectangle and margin below
        // assumes A4 with 36-point margins.
        ASSERT_TRUE(printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                                      QMarginsF(kMargin, kMargin, kMargin, kMargin), QPageLayout::Point)));
    }
    void TearDown() override
    {
        // Clears the output file name the tests set, then hides the window, before the base
        // fixture tears down.
        Form11->printer().setOutputFileName(QString());
        Form101->hide();
        EditorViewTest::TearDown();
    }

    // A 120 × 80 colour image (no white, no grey) handed to the preview; its Copy export is
    // written to `png`.
    void printImage(const QString& png)
    {
        // Every sample stays within 16 bits: the first gradient peaks at 15000 + 250·119 + 150·79
        // = 56600, channel 2 falls to 40000 − 150·119 = 22150, and channel 3 rises to 5000 +
        // 400·79 = 36600.
        constexpr int w = 120, h = 80;
        loadColour(w, h, [](int x, int y) { return std::uint16_t(15000 + 250 * x + 150 * y); });
        loadChannel(2, w, h, [](int x, int) { return std::uint16_t(40000 - 150 * x); });
        loadChannel(3, w, h, [](int, int y) { return std::uint16_t(5000 + 400 * y); });
        Form11->CommitOnDraw = false;
        Form11->drawimage();
        // The Copy export goes through the clipboard; the saved PNG is the picture the printed
        // image is compared against.
        Form11->Copy1Click();
        ASSERT_TRUE(QGuiApplication::clipboard()->image().save(png));
        // The preview runs modally through the scripted UI, which records that exactly one modal
        // window, Form101, was run.
        Form11->Printpreview1Click();
        ASSERT_EQ(scriptedUi().modalRuns, std::vector<QString>{"Form101"});
    }
};

// The layout on an A4 page with 36-point margins: a 120 × 80 picture at Normal (96 pixels per
// inch), Custom 400 % and Fit page, in each position.
TEST_F(PrintPreview, LayoutRectPlacesAndScales)
{
    // 523 × 770 is A4's 595 × 842 points less 36 on each side.
    const QRectF printable(kMargin, kMargin, 523, 770);
    const QSize picture(120, 80);
    using P = PrintPosition;
    using S = PrintScaling;
    // Fit page scales the 120-pixel width to the full 523 points; the height becomes 80·523/120 ≈
    // 348.7, which fits within 770, so the width sets the scale.
    const double fitHeight = 80 * 523.0 / 120;
    // Normal treats 96 pixels as 72 points, so 120 × 80 becomes 90 × 60, centred at x = 36 + (523
    // − 90)/2 = 252.5 and y = 36 + (770 − 60)/2 = 391. Custom at 400 % gives 360 × 240 at 117.5,
    // 301.
    const struct {
        P position;
        S scaling;
        QRectF expected;
    } rows[] = {
        {P::PageCenter, S::Normal, {252.5, 391, 90, 60}},
        {P::TopCenter, S::Normal, {252.5, 36, 90, 60}},
        {P::TopLeft, S::Normal, {36, 36, 90, 60}},
        {P::PageCenter, S::Custom, {117.5, 301, 360, 240}},
        {P::TopCenter, S::Custom, {117.5, 36, 360, 240}},
        {P::TopLeft, S::Custom, {36, 36, 360, 240}},
        {P::PageCenter, S::FitPage, {36, 36 + (770 - fitHeight) / 2, 523, fitHeight}},
        {P::TopCenter, S::FitPage, {36, 36, 523, fitHeight}},
        {P::TopLeft, S::FitPage, {36, 36, 523, fitHeight}},
    };
    for (const auto& r : rows) {
        // Two digits, position then scaling, name the failing row.
        SCOPED_TRACE(int(r.position) * 10 + int(r.scaling));
        const QRectF got = layoutRect(printable, picture, r.position, r.scaling, 400);
        EXPECT_NEAR(got.x(), r.expected.x(), 1e-9);
        EXPECT_NEAR(got.y(), r.expected.y(), 1e-9);
        EXPECT_NEAR(got.width(), r.expected.width(), 1e-9);
        EXPECT_NEAR(got.height(), r.expected.height(), 1e-9);
    }
    // An empty picture, an empty printable area and a zero percent each give an empty rectangle
    // rather than a division by zero.
    EXPECT_TRUE(layoutRect(printable, QSize(), P::PageCenter, S::Normal, 100).isEmpty());
    EXPECT_TRUE(layoutRect(QRectF(), picture, P::PageCenter, S::FitPage, 100).isEmpty());
    EXPECT_TRUE(layoutRect(printable, picture, P::PageCenter, S::Custom, 0).isEmpty());
}

// "Custom" enables the slider and prints at 400 % until the slider moves; "Normal" and "Fit page"
// disable it; the position buttons choose the position.
TEST_F(PrintPreview, ControlsSetTheLayout)
{
    EXPECT_FALSE(Form101->TrackBar1->isEnabled());
    // The slider's starting value of 20 is not read as the percent: customPercent gives 400 until
    // the slider moves.
    EXPECT_EQ(Form101->TrackBar1->value(), 20);
    Form101->RadioButton8->setChecked(true);
    EXPECT_EQ(Form101->scaling(), PrintScaling::Custom);
    EXPECT_TRUE(Form101->TrackBar1->isEnabled());
    EXPECT_EQ(Form101->customPercent(), 400) << "the slider has not moved";
    Form101->RadioButton7->setChecked(true);
    EXPECT_EQ(Form101->scaling(), PrintScaling::FitPage);
    EXPECT_FALSE(Form101->TrackBar1->isEnabled());
    Form101->RadioButton8->setChecked(true);
    // Once the slider has moved, its value is the percent.
    Form101->TrackBar1->setValue(140);
    EXPECT_EQ(Form101->customPercent(), 140);
    Form101->RadioButton6->setChecked(true);
    EXPECT_EQ(Form101->scaling(), PrintScaling::Normal);
    EXPECT_FALSE(Form101->TrackBar1->isEnabled());
    EXPECT_EQ(Form101->customPercent(), 140) << "kept from one showing to the next";
    const std::pair<QRadioButton*, PrintPosition> positions[] = {
        {Form101->RadioButton4, PrintPosition::TopCenter},
        {Form101->RadioButton5, PrintPosition::TopLeft},
        {Form101->RadioButton3, PrintPosition::PageCenter},
    };
    for (const auto& [button, position] : positions) {
        button->setChecked(true);
        EXPECT_EQ(Form101->position(), position);
    }
    // Printer setup opens on Form11's printer; the scripted UI records the call in place of a
    // dialog.
    Form101->DsFancyButton1->click();
    ASSERT_EQ(scriptedUi().printerSetups.size(), 1u);
    EXPECT_EQ(scriptedUi().printerSetups[0], &Form11->printer());
}

// Pages printed to PDF: poppler finds an A4 page holding one lossless 8-bit RGB image equal to the
// Copy export, placed where the layout puts it; Normal and Custom 400 % print widths 1 : 4.
// "Print" closes the window.
TEST_F(PrintPreview, PrintedPagesMatchPoppler)
{
    const QString folder = referenceWorkFolder("print");
    printImage(folder + "/picture.png");
    const struct {
        const char* position;
        const char* scaling;
        QRadioButton* positionButton;
        QRadioButton* scalingButton;
    } rows[] = {
        {"center", "normal", Form101->RadioButton3, Form101->RadioButton6},
        {"topcenter", "normal", Form101->RadioButton4, Form101->RadioButton6},
        {"topleft", "normal", Form101->RadioButton5, Form101->RadioButton6},
        {"center", "custom", Form101->RadioButton3, Form101->RadioButton8},
        {"topcenter", "fit", Form101->RadioButton4, Form101->RadioButton7},
    };
    QStringList pdfs;
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.position) + " " + r.scaling);
        r.positionButton->setChecked(true);
        r.scalingButton->setChecked(true);
        // The window keeps the slider between tests, so ControlsSetTheLayout may have left it at
        // 140; resetting it keeps the "400" passed to the check true.
        if (Form101->customPercent() != 400) Form101->TrackBar1->setValue(400);
        const QString pdf = folder + "/" + r.position + "-" + r.scaling + ".pdf";
        Form11->printer().setOutputFileName(pdf);
        // Starting from mrNone, an mrCancel afterwards shows that Print closed the window.
        Form101->setModalResult(mrNone);
        Form101->DsFancyButton2Click();
        EXPECT_EQ(Form101->modalResult(), mrCancel);
        // Any message means printing failed; its texts go into the failure output.
        EXPECT_TRUE(scriptedUi().messages.empty()) << scriptedUi().texts().join('\n').toStdString();
        const QString margin = QString::number(kMargin);
        // The "page" check takes the PDF, the reference picture, the four margins, then the
        // position, the scaling and the custom percent.
        const auto checked = runReferenceCheck("print_check.py", {"page", pdf, folder + "/picture.png", margin, margin, margin,
                                                                  margin, r.position, r.scaling, "400"});
        EXPECT_EQ(checked.exitCode, 0) << checked.output.toStdString();
        pdfs << pdf;
    }
    // pdfs[0] is centre Normal and pdfs[3] is centre Custom; their printed widths, 90 and 360
    // points, should differ by a factor of 4 within 5 %.
    const auto normal = runReferenceCheck("print_check.py", {"width", pdfs[0]});
    const auto custom = runReferenceCheck("print_check.py", {"width", pdfs[3]});
    ASSERT_EQ(normal.exitCode, 0) << normal.output.toStdString();
    ASSERT_EQ(custom.exitCode, 0) << custom.output.toStdString();
    EXPECT_NEAR(custom.output.trimmed().toDouble() / normal.output.trimmed().toDouble(), 4.0, 0.05);
}

// When printing cannot start, a message says why and the window stays open; on Yes the page is
// saved as a PDF file instead.
TEST_F(PrintPreview, WithoutAPrinterTheWindowStaysAndOffersAPdf)
{
    const QString folder = referenceWorkFolder("no-printer");
    printImage(folder + "/picture.png");
    Form11->printer().setOutputFileName(QString());  // nowhere to print to
    Form101->setModalResult(mrNone);
    // Answering No to the PDF offer must show no file dialog, leave the window open (mrNone) and
    // leave the printer inactive.
    scriptedUi().answers.push_back(MsgNo);
    Form101->DsFancyButton2Click();
    ASSERT_EQ(scriptedUi().messages.size(), 1u);
    EXPECT_TRUE(scriptedUi().messages[0].text.startsWith("The page could not be printed"));
    EXPECT_TRUE(scriptedUi().fileDialogs.empty());
    EXPECT_EQ(Form101->modalResult(), mrNone);
    EXPECT_NE(Form11->printer().printerState(), QPrinter::Active);

    const QString pdf = folder + "/saved.pdf";
    writeBytes(pdf, "an older file");
    // Messages are not cleared in between, so this attempt adds the failure message and the
    // overwrite question to the first message, three in all; the second Yes overwrites the file
    // written just above.
    scriptedUi().answers = {MsgYes, MsgYes};  // save as PDF, overwrite
    scriptedUi().saveAnswers.push_back(pdf);
    Form101->DsFancyButton2Click();
    EXPECT_EQ(Form101->modalResult(), mrNone);
    ASSERT_EQ(scriptedUi().messages.size(), 3u) << scriptedUi().texts().join('\n').toStdString();
    EXPECT_EQ(scriptedUi().messages[2].text, "File already exists. Do you want to overwrite it?");
    const auto checked = runReferenceCheck("print_check.py", {"page", pdf, folder + "/picture.png", "36", "36", "36", "36",
                                                              "center", "normal", "400"});
    EXPECT_EQ(checked.exitCode, 0) << checked.output.toStdString();

    // Once there is somewhere to print to, printing works again.
    scriptedUi().clear();
    Form11->printer().setOutputFileName(folder + "/printed.pdf");
    Form101->DsFancyButton2Click();
    EXPECT_TRUE(scriptedUi().messages.empty()) << scriptedUi().texts().join('\n').toStdString();
    EXPECT_EQ(Form101->modalResult(), mrCancel);
    // A PDF file begins with the bytes "%PDF".
    EXPECT_TRUE(fileBytes(folder + "/printed.pdf").startsWith("%PDF"));
}

} // namespace
} // namespace orv::test
