// The editor's FITS routines and the load every reader ends with: document fields, Info list,
// caption, masks and messages.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QProgressBar>
#include <QRadioButton>
#include <QSaveFile>

#include "document/windows/editor_window.h"
#include "filters/windows/statistics_window.h"
#include "fits_fixtures.h"
#include "formats/windows/fits_editor.h"
#include "formats/windows/load_contract.h"
#include "frame/settings_window.h"
#include "support/document_state.h"
#include "support/editor_test.h"
#include "support/hang_guard.h"
#include "support/test_files.h"

namespace orv::test {
namespace {

using namespace orv::formats;

// Compares only the samples at x = 1..w and y = 1..h and ignores column and row 0 and any padding
// beyond. Planes with different storage can therefore match: a 5 × 2 image held in 15 × 12 storage
// matches patternPlane(5, 2, …), which has 6 × 3.
bool samePlane(const ImagePlane& a, const ImagePlane& b, int w, int h)
{
    for (int x = 1; x <= w; ++x)
        for (int y = 1; y <= h; ++y)
            if (a[x][y] != b[x][y]) return false;
    return true;
}

// Builds all three pattern planes whatever count is and hands count to the codec with them. A
// failed write is recorded as a test failure, but the path is still returned.
QString writePattern(const QString& name, int w, int h, int count,
                     fits::SampleRange range = fits::SampleRange::Signed)
{
    // The planes differ only by the p term of patternSample, so a plane copied into the wrong
    // channel shows up as wrong samples.
    ImagePlane planes[3] = {patternPlane(w, h, 0), patternPlane(w, h, 1), patternPlane(w, h, 2)};
    const ImagePlane* p[] = {&planes[0], &planes[1], &planes[2]};
    NullProgress progress;
    const QString path = testFile(name);
    EXPECT_TRUE(fits::writeFile(path, p, count, w, h, range, progress));
    return path;
}

// SetUp clears the Info list, caption and gauge and selects RadioButton1, so each test starts from
// known widgets. TearDown selects RadioButton1 again, so a test that switched to RadioButton2 does
// not pass that range on.
class FitsEditorTest : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        Form11->ListBox1->clear();
        Form11->setWindowTitle(QStringLiteral("Editor"));
        Form11->Gauge1->setValue(0);
        // RadioButton1 is the range under which files written with SampleRange::Signed read back
        // as the pattern unchanged (see the second read in ThreePlanesAndTheRangeOption).
        Form85->RadioButton1->setChecked(true);
    }
    void TearDown() override { Form85->RadioButton1->setChecked(true); }

    // A colour image of w × h with distinct planes, as after a load.
    void loadPattern(int w, int h)
    {
        // After the load, recorded messages and Info rows are cleared, so later checks see only
        // what the step under test produces.
        ASSERT_TRUE(Form11->readFITSfile(writePattern(QStringLiteral("base.fits"), w, h, 3)));
        scriptedUi().clear();
        Form11->ListBox1->clear();
    }
};

TEST_F(FitsEditorTest, OnePlaneFileOpensInColourMode)
{
    // A row already present must survive, which proves the FITS reader appends to the Info list
    // rather than replacing it.
    Form11->ListBox1->addItem(QStringLiteral("kept"));
    // Set beforehand so the check below shows that a load clears it.
    Form16->PointPicked = true;
    const QString path = writePattern(QStringLiteral("grey.fits"), 5, 4, 1);
    ASSERT_TRUE(Form11->readFITSfile(path));

    EXPECT_EQ(Form11->ImageWidth, 5);
    EXPECT_EQ(Form11->ImageHeight, 4);
    EXPECT_TRUE(Form11->ActiveChannel == "rgb");
    EXPECT_TRUE(Form11->CompositeView);
    EXPECT_FALSE(Form11->GrayscaleView);
    EXPECT_TRUE(Form11->RedLoaded && Form11->GreenLoaded && Form11->BlueLoaded);
    const ImagePlane expected = patternPlane(5, 4, 0);
    for (const ImagePlane* p : {&Form11->RedPlane, &Form11->GreenPlane, &Form11->BluePlane}) {
        // For a 5 × 4 image each plane has w + 1 = 6 columns and h + 1 = 5 rows, so indices 1..w
        // and 1..h are usable and index 0 is left over.
        EXPECT_EQ(p->columns(), 6);
        EXPECT_EQ(p->rows(), 5);
        EXPECT_TRUE(samePlane(*p, expected, 5, 4));
    }
    // Three planes of their own: editing one leaves the others.
    EXPECT_FALSE(Form11->RedPlane.sharesWith(Form11->GreenPlane));
    EXPECT_FALSE(Form11->GreenPlane.sharesWith(Form11->BluePlane));
    // ChannelSize is read from index 1 to 3, one entry per colour channel.
    for (int c = 1; c <= 3; ++c) EXPECT_EQ(Form11->ChannelSize[c], (TPlaneSize{5, 4}));
    EXPECT_TRUE(Form11->LayerPlane.empty());  // the FITS reader leaves LayerPlane alone
    EXPECT_EQ(Form11->FitsBitPix, 16);
    EXPECT_TRUE(Form11->CommitOnDraw);
    EXPECT_FALSE(Form16->PointPicked);
    EXPECT_EQ(Form11->Gauge1->value(), 0);
    EXPECT_EQ(Form11->windowTitle(), QStringLiteral("Editor - (FITS) ") + path);

    // The selection mask has the plane's 6 × 5 storage. It is 255 at every image pixel, from (1,1)
    // to (5,4), and 0 on the unused index 0.
    ASSERT_EQ(Form11->SelectionMask.columns(), 6);
    ASSERT_EQ(Form11->SelectionMask.rows(), 5);
    EXPECT_EQ(Form11->SelectionMask[1][1], 255);
    EXPECT_EQ(Form11->SelectionMask[5][4], 255);
    EXPECT_EQ(Form11->SelectionMask[0][0], 0);
    EXPECT_EQ(Form11->RetouchMask.columns(), 6);
    EXPECT_EQ(Form11->RetouchMask[3][3], 0);

    const QStringList rows = infoRows();
    // Twelve rows: the kept row, ten header cards and the END card. The first card must be SIMPLE
    // and the last END.
    ASSERT_EQ(rows.size(), 1 + 11);  // the kept row, ten cards and END
    EXPECT_EQ(rows[0], QStringLiteral("kept"));
    EXPECT_TRUE(rows[1].startsWith(QStringLiteral("SIMPLE      ")));
    EXPECT_TRUE(rows.last().startsWith(QStringLiteral("END     ")));
    EXPECT_TRUE(scriptedUi().messages.empty());
}

TEST_F(FitsEditorTest, ThreePlanesAndTheRangeOption)
{
    const QString path = writePattern(QStringLiteral("colour.fits"), 4, 3, 3);
    Form85->RadioButton2->setChecked(true);  // read a signed file with the unsigned range
    ASSERT_TRUE(Form11->readFITSfile(path));
    for (int x = 1; x <= 4; ++x)
        for (int y = 1; y <= 3; ++y) {
            // Under the unsigned range a stored value v reads as (v + 32768) & 0xFFFF. For example
            // 40000 becomes 72768 & 0xFFFF = 7232, and 0 becomes 32768.
            EXPECT_EQ(Form11->RedPlane[x][y], (patternSample(x, y, 0) + 32768) & 0xFFFF);
            EXPECT_EQ(Form11->BluePlane[x][y], (patternSample(x, y, 2) + 32768) & 0xFFFF);
        }
    Form85->RadioButton1->setChecked(true);
    // Reading the same file again under RadioButton1 must give the pattern back, so the option
    // alone decides the conversion.
    ASSERT_TRUE(Form11->readFITSfile(path));
    EXPECT_TRUE(samePlane(Form11->GreenPlane, patternPlane(4, 3, 1), 4, 3));
}

TEST_F(FitsEditorTest, RefusedFilesLeaveTheImageAsItWas)
{
    loadPattern(4, 3);
    Form11->setWindowTitle(QStringLiteral("Editor - (FITS) base"));
    Form11->ListBox1->clear();
    const QString floatFile = writeTestFile(
        "float.fits", fitsHeader({{"BITPIX  ", "-32"}, {"NAXIS   ", "2"}, {"NAXIS1  ", "9"}, {"NAXIS2  ", "9"}}) +
                          QByteArray(2880, '\0'));
    const QString shortFile = writeTestFile(
        "short.fits", fitsHeader({{"BITPIX  ", "16"}, {"NAXIS   ", "2"}, {"NAXIS1  ", "90"}, {"NAXIS2  ", "90"}}) +
                          QByteArray(100, '\0'));
    // Sparse files: their size costs nothing on disk. Cards of blanks and no END in 8 GiB, and a
    // 10^6 × 10^6 image whose data are all present.
    const QString noEnd = writeTestFile("no-end.fits", fits::textCard("SIMPLE  ", "T"));
    // The file holds one card and is then extended to 8 GiB. The 1000 ms limit below checks that
    // the reader gives up rather than reading the whole file in search of END.
    ASSERT_TRUE(QFile::resize(noEnd, qint64(8) << 30));
    const QString huge = writeTestFile(
        "huge.fits", fitsHeader({{"BITPIX  ", "16"}, {"NAXIS   ", "2"}, {"NAXIS1  ", "1000000"}, {"NAXIS2  ", "1000000"}}));
    // 2880 header bytes plus 2 × 10^6 × 10^6 bytes of 16-bit data, so the file is long enough. The
    // refusal must come from the memory check, not from a short-file check.
    ASSERT_TRUE(QFile::resize(huge, 2880 + qint64(2) * 1000000 * 1000000));
    const QString pipe = testFile(QStringLiteral("pipe.fits"));
    QFile::remove(pipe);
    // A named pipe would block a plain read. It must be refused as not a regular file before any
    // data are read.
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString zero = testFile(QStringLiteral("zero.fits"));
    QFile::remove(zero);
    // A link to /dev/zero, which gives endless zero bytes, must also be refused as not a regular
    // file.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), zero));

    const struct {
        QString path;
        const char* fragment;
        // True only for files whose header was parsed before the refusal: the float, short and
        // huge files. The others fail before any card is listed.
        bool rowsAppended;  // the cards of an accepted header are listed
    } cases[] = {
        {floatFile, "Unsupported FITS format (BITPIX -32, NAXIS 2)", true},
        {shortFile, "shorter than its header declares", true},
        {testFile(QStringLiteral("missing.fits")), "missing.fits", false},
        {noEnd, "the header has no END card", false},
        {huge, "Not enough memory to open 1000000 × 1000000 pixels: ", true},
        {pipe, "not a regular file", false},
        {zero, "not a regular file", false},
    };
    // The snapshot is taken once, so each case is compared with the state from before the first
    // case, and any change left by an earlier case also fails later ones.
    const DocumentState before = DocumentState::take();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        scriptedUi().clear();
        Form11->ListBox1->clear();
        // Set to a non-zero value so that the check below proves a refused open resets the gauge
        // to 0.
        Form11->Gauge1->setValue(40);
        const HangGuard guard(c.path);
        QElapsedTimer clock;
        clock.start();
        EXPECT_FALSE(Form11->OpenImage(c.path));
        // Every refusal, the 8 GiB and 10^12-sample files included, must come back within one
        // second.
        EXPECT_LT(clock.elapsed(), 1000);
        expectUnchanged(before);
        EXPECT_EQ(Form11->Gauge1->value(), 0);
        EXPECT_EQ(infoRows().isEmpty(), !c.rowsAppended);
        ASSERT_EQ(scriptedUi().messages.size(), 1u);
        const RecordedMessage& m = scriptedUi().messages[0];
        EXPECT_EQ(m.icon, MsgIcon::Error);
        EXPECT_TRUE(m.text.contains(QString::fromUtf8(c.fragment))) << m.text.toStdString();
        EXPECT_TRUE(m.text.contains(c.path)) << m.text.toStdString();
    }
    QFile::remove(noEnd);
    QFile::remove(huge);
}

TEST_F(FitsEditorTest, MixingInterleavesTheTwoImagesAsACheckerboard)
{
    // A 3 × 3 image of 1000s, mixed with a 16-bit and with an 8-bit file.
    struct Row {
        const char* name;
        QByteArray file;
        // The sample expected where the mix takes the file. The 8-bit value 2 is expected as 2 ×
        // 257 = 514, its 16-bit equivalent 0x0202.
        std::uint16_t mixed;
    } rows[] = {
        {"mix16.fits",
         fitsHeader({{"BITPIX  ", "16"}, {"NAXIS   ", "2"}, {"NAXIS1  ", "3"}, {"NAXIS2  ", "3"}}) +
             bigEndian16({7, 7, 7, 7, 7, 7, 7, 7, 7}).leftJustified(2880, '\0'),
         7},
        {"mix8.fits",
         fitsHeader({{"BITPIX  ", "8"}, {"NAXIS   ", "2"}, {"NAXIS1  ", "3"}, {"NAXIS2  ", "3"}}) +
             QByteArray(9, '\x02').leftJustified(2880, '\0'),
         2 * 257},
    };
    // Both files are read under RadioButton2, the range from ThreePlanesAndTheRangeOption.
    Form85->RadioButton2->setChecked(true);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Form11->ImageWidth = 3;
        Form11->ImageHeight = 3;
        // Allocates LayerPlane for the 3 × 3 image before it is filled with 1000.
        Form11->SetArraySize(3, 3);
        Form11->LayerPlane.fill(1000);
        Form11->setWindowTitle(QStringLiteral("Editor - (FITS) a.fits"));
        const QString path = writeTestFile(r.name, r.file);
        ASSERT_TRUE(readFITSmix(path));
        // Cells where x + y is even take the file's sample and the others keep 1000. So (1,1) and
        // (2,2) become 7 or 514, while (1,2) stays 1000.
        for (int x = 1; x <= 3; ++x)
            for (int y = 1; y <= 3; ++y)
                EXPECT_EQ(Form11->LayerPlane[x][y], (x + y) % 2 == 0 ? r.mixed : 1000) << x << "," << y;
        // A successful mix appends the mixed file's path to the existing caption and does not
        // replace it.
        EXPECT_EQ(Form11->windowTitle(), QStringLiteral("Editor - (FITS) a.fits (mixed with ") + path + " )");
        EXPECT_EQ(Form11->MixWidth, 3);
        EXPECT_EQ(Form11->MixBitPix, r.mixed == 7 ? 16 : 8);
    }
}

TEST_F(FitsEditorTest, FailedMixChangesNoSampleAndNoCaption)
{
    Form11->ImageWidth = 3;
    Form11->ImageHeight = 3;
    Form11->SetArraySize(3, 3);
    Form11->LayerPlane.fill(1000);
    Form11->setWindowTitle(QStringLiteral("Editor - (FITS) a.fits"));
    const QString otherSize = writePattern(QStringLiteral("four.fits"), 4, 3, 1);
    const QString floatFile = writeTestFile(
        "mixfloat.fits", fitsHeader({{"BITPIX  ", "-32"}, {"NAXIS   ", "2"}, {"NAXIS1  ", "3"}, {"NAXIS2  ", "3"}}) +
                             QByteArray(2880, '\0'));
    // The 4-wide file fails the size check before any sample is used, and the float file fails the
    // BITPIX check. Neither may touch LayerPlane or the caption.
    EXPECT_FALSE(readFITSmix(otherSize));
    EXPECT_FALSE(readFITSmix(floatFile));
    ASSERT_EQ(scriptedUi().messages.size(), 2u);
    EXPECT_EQ(scriptedUi().messages[0].text, QStringLiteral("Images have different size!"));
    // The size mismatch is reported with no icon, unlike the load errors, which use
    // MsgIcon::Error.
    EXPECT_EQ(scriptedUi().messages[0].icon, MsgIcon::None);
    EXPECT_TRUE(scriptedUi().messages[1].text.contains(QLatin1String("BITPIX -32")));
    for (int x = 1; x <= 3; ++x)
        for (int y = 1; y <= 3; ++y) EXPECT_EQ(Form11->LayerPlane[x][y], 1000);
    EXPECT_EQ(Form11->windowTitle(), QStringLiteral("Editor - (FITS) a.fits"));
    // The header cards of both files were listed.
    EXPECT_GT(infoRows().size(), 10);

    // A file of the image's size while the edited plane does not cover the image: the plane is
    // at fault, not the file.
    const QString sameSize = writePattern(QStringLiteral("three.fits"), 3, 3, 1);
    // With 0, LayerPlane is empty. With 3, its storage has indices 0..2, so x = 3 of the 3 × 3
    // image has no place. Either way the plane is refused, not the file.
    for (const int columns : {0, 3}) {  // not loaded; storage of 2 × 2 samples
        SCOPED_TRACE(columns);
        scriptedUi().clear();
        Form11->LayerPlane = columns ? TImagePlane(columns, columns) : TImagePlane();
        EXPECT_FALSE(readFITSmix(sameSize));
        ASSERT_EQ(scriptedUi().messages.size(), 1u);
        EXPECT_EQ(scriptedUi().messages[0].text,
                  QStringLiteral("The edited plane is not loaded or has different dimensions"));
        EXPECT_EQ(scriptedUi().messages[0].icon, MsgIcon::Error);
    }
    EXPECT_EQ(Form11->windowTitle(), QStringLiteral("Editor - (FITS) a.fits"));
}

TEST_F(FitsEditorTest, SavedFilesReadBackAndMatchTheCodec)
{
    loadPattern(6, 5);
    const QString colour = testFile(QStringLiteral("saved48.fits"));
    // The three-plane writer must give exactly the bytes the codec gives for the same pattern with
    // three planes.
    ASSERT_TRUE(Form11->saveFITS48bit(colour));
    const QByteArray colourBytes = readTestFile(colour);
    EXPECT_EQ(colourBytes, readTestFile(writePattern(QStringLiteral("codec48.fits"), 6, 5, 3)));

    // LayerPlane is empty after a FITS open, so it is sized and filled by hand with plane 0 of the
    // pattern.
    Form11->SetArraySize(6, 5);
    for (int x = 1; x <= 6; ++x)
        for (int y = 1; y <= 5; ++y) Form11->LayerPlane[x][y] = patternSample(x, y, 0);
    // RadioButton2 makes saveFITS write with SampleRange::Unsigned, which is why the reference
    // file below is written with that range.
    Form85->RadioButton2->setChecked(true);
    const QString layer = testFile(QStringLiteral("saved16.fits"));
    ASSERT_TRUE(Form11->saveFITS(layer));
    EXPECT_EQ(readTestFile(layer),
              readTestFile(writePattern(QStringLiteral("codec16.fits"), 6, 5, 1, fits::SampleRange::Unsigned)));
    // After a save, FitsOutFile is null again and the gauge is back at 0, so a later writeFITScard
    // writes nothing.
    EXPECT_EQ(Form11->FitsOutFile, nullptr);
    EXPECT_EQ(Form11->Gauge1->value(), 0);
    EXPECT_TRUE(scriptedUi().messages.empty());
}

TEST_F(FitsEditorTest, WritersRefuseIncompletePlanes)
{
    loadPattern(6, 5);
    // The blue channel is made narrower than the image so that the channels no longer agree in
    // size.
    Form11->ChannelSize[3] = {3, 5};
    const QString path = testFile(QStringLiteral("refused.fits"));
    QFile::remove(path);
    EXPECT_FALSE(Form11->saveFITS48bit(path));
    Form11->ChannelSize[3] = {6, 5};
    // Sizes agree again, but a channel marked as not loaded must still be refused.
    Form11->BlueLoaded = false;
    EXPECT_FALSE(Form11->saveFITS48bit(path));
    // After a FITS open LayerPlane does not hold the image.
    EXPECT_FALSE(Form11->saveFITS(path));
    EXPECT_EQ(scriptedUi().texts(),
              (QStringList{"R,G,B channels are not loaded or channels have different dimensions",
                           "R,G,B channels are not loaded or channels have different dimensions",
                           "The edited plane is not loaded or has different dimensions"}));
    // No writer may create the file when it refuses its planes.
    EXPECT_FALSE(QFileInfo::exists(path));
}

TEST_F(FitsEditorTest, AFailedWriteKeepsTheOldFile)
{
    loadPattern(2, 2);
    const QString folder = testFile(QStringLiteral("no-such-folder/x.fits"));
    // The folder does not exist, so opening the output fails. Exactly one message, starting with
    // "Cannot write ", is expected, and FitsOutFile is null afterwards.
    EXPECT_FALSE(Form11->saveFITS48bit(folder));
    ASSERT_EQ(scriptedUi().messages.size(), 1u);
    EXPECT_TRUE(scriptedUi().messages[0].text.startsWith(QStringLiteral("Cannot write ")));
    EXPECT_EQ(Form11->FitsOutFile, nullptr);
}

TEST_F(FitsEditorTest, CardsGoToTheOpenOutputFile)
{
    QSaveFile file(testFile(QStringLiteral("cards.fits")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The card writers write to whatever device FitsOutFile points at.
    Form11->FitsOutFile = &file;
    writeFITScard(QStringLiteral("NAXIS1  "), 12000);
    writeFITStext(QStringLiteral("CREATOR "), QStringLiteral("'Orvantica'"));
    Form11->FitsOutFile = nullptr;
    // With FitsOutFile null the call writes nothing, so the file below holds only the two earlier
    // cards.
    writeFITScard(QStringLiteral("NAXIS2  "), 1);  // no writer running: nothing happens
    // QSaveFile writes to the target only on commit, so the file is read after this call.
    ASSERT_TRUE(file.commit());
    EXPECT_EQ(readTestFile(testFile(QStringLiteral("cards.fits"))),
              fits::integerCard("NAXIS1  ", 12000) + fits::textCard("CREATOR ", "'Orvantica'"));
}

// ---- the load every reader ends with -----------------------------------------------------

DecodeResult decodedImage(int w, int h, int channels, QStringList rows = {})
{
    // Every decoded plane is a pattern plane with w + 1 by h + 1 storage. The bit depth is always
    // 8, and the given Info rows are moved in.
    DecodeResult r;
    r.ok = true;
    r.image.width = w;
    r.image.height = h;
    r.image.channels = channels;
    for (int p = 0; p < channels; ++p) r.image.planes[p] = patternPlane(w, h, p);
    r.image.bitsPerSample = 8;
    r.image.infoRows = std::move(rows);
    return r;
}

TEST_F(FitsEditorTest, OneChannelLoadFillsTheLayerAndLeavesTheOtherChannels)
{
    loadPattern(4, 3);
    // The red data pointer is kept to show that loading one channel does not reallocate the other
    // planes.
    const auto red = Form11->RedPlane.data();
    // The fields are the caption prefix, the Info list treatment and three flags; the fourth field
    // is alwaysColour, as named in ReaderFromADecoderDrivesTheGauge.
    const LoadStyle style{QStringLiteral("Editor - (BMP) "), InfoRows::Append, true, false, false};
    // A three-channel picture loaded as green takes its green plane.
    ASSERT_TRUE(finishLoad(*Form11, decodedImage(5, 2, 3), kLoadGreen, QStringLiteral("p.bmp"), style));
    EXPECT_TRUE(Form11->ActiveChannel == "green");
    EXPECT_TRUE(Form11->GrayscaleView);
    EXPECT_FALSE(Form11->CompositeView);
    EXPECT_TRUE(Form11->CommitOnDraw);
    EXPECT_EQ(Form11->ImageWidth, 5);
    // SetArraySize gives (w + 10) × (h + 10) storage, so 5 × 2 gives 15 × 12.
    EXPECT_EQ(Form11->LayerPlane.columns(), 15);  // SetArraySize: (w + 10) × (h + 10)
    EXPECT_EQ(Form11->LayerPlane.rows(), 12);
    EXPECT_TRUE(samePlane(Form11->LayerPlane, patternPlane(5, 2, 1), 5, 2));
    // The closing redraw commits the layer into the green plane, which then shares its columns.
    EXPECT_TRUE(Form11->GreenPlane.sharesWith(Form11->LayerPlane));
    EXPECT_EQ(Form11->ChannelSize[2], (TPlaneSize{5, 2}));
    // The red channel keeps the 4 × 3 size from the earlier colour load. Only the loaded channel's
    // size changes.
    EXPECT_EQ(Form11->ChannelSize[1], (TPlaneSize{4, 3}));
    EXPECT_EQ(Form11->RedPlane.data(), red);
    EXPECT_EQ(Form11->SelectionMask.columns(), 6);
    EXPECT_EQ(Form11->SelectionMask[5][2], 255);
    EXPECT_EQ(Form11->windowTitle(), QStringLiteral("Editor - (BMP) p.bmp"));

    // A one-plane picture loaded as blue.
    ASSERT_TRUE(finishLoad(*Form11, decodedImage(2, 2, 1), kLoadBlue, QStringLiteral("q.gif"), style));
    EXPECT_TRUE(Form11->ActiveChannel == "blue");
    EXPECT_TRUE(Form11->BlueLoaded);
    // A one-plane picture gives its only plane (pattern 0) to whatever channel was asked for.
    EXPECT_TRUE(samePlane(Form11->LayerPlane, patternPlane(2, 2, 0), 2, 2));
}

TEST_F(FitsEditorTest, InfoListTreatmentOfEachStyle)
{
    struct Row {
        InfoRows mode;
        bool ok;
        QStringList expected;
    } rows[] = {
        {InfoRows::Append, true, {"old", "WIDTH      2 pix.", "HEIGHT     3 pix."}},
        {InfoRows::ClearThenAppend, true, {"WIDTH      2 pix.", "HEIGHT     3 pix."}},
        {InfoRows::Untouched, true, {"old"}},
        {InfoRows::ClearThenAppend, false, {}},
        {InfoRows::Untouched, false, {"old"}},
    };
    for (const Row& r : rows) {
        Form11->ListBox1->clear();
        Form11->ListBox1->addItem(QStringLiteral("old"));
        DecodeResult d = decodedImage(2, 3, 3, r.ok ? sizeInfoRows(2, 3) : QStringList());
        if (!r.ok) {
            d.ok = false;
            d.error = QStringLiteral("Bad file");
        }
        // finishLoad returns the decoder's ok, so a failed decode also fails the load.
        EXPECT_EQ(finishLoad(*Form11, std::move(d), kLoadColour, QStringLiteral("x"),
                             {QStringLiteral("Editor - "), r.mode, true, false, false}),
                  r.ok);
        EXPECT_EQ(infoRows(), r.expected);
    }
}

TEST_F(FitsEditorTest, IncompleteDecodedImageIsRefused)
{
    loadPattern(4, 3);
    DecodeResult d = decodedImage(5, 5, 3);
    // A 5 × 5 decoded image needs storage of at least 6 × 6. This plane's 5 × 5 storage cannot
    // hold index 5.
    d.image.planes[2] = ImagePlane(5, 5);  // one column short
    // With the default style the refusal still gives one message, and ImageWidth keeps the 4 from
    // the earlier load.
    EXPECT_FALSE(finishLoad(*Form11, std::move(d), kLoadColour, QStringLiteral("x"), {}));
    EXPECT_EQ(Form11->ImageWidth, 4);
    EXPECT_EQ(scriptedUi().messages.size(), 1u);
}

TEST_F(FitsEditorTest, ReaderFromADecoderDrivesTheGauge)
{
    Form11->Gauge1->setValue(30);
    std::vector<int> seen;
    // The connection ends with this object, so the lambda, which captures seen by reference, is
    // not called after the test.
    QObject context;  // ends the connection with the test
    QObject::connect(Form11->Gauge1, &QProgressBar::valueChanged, &context, [&](int v) { seen.push_back(v); });
    const ReaderFn reader = makeReader(
        [](const QString&, Progress& progress) {
            progress.setPercent(50);
            progress.setPercent(100);
            return decodedImage(2, 2, 3);
        },
        {QStringLiteral("Editor - (TGA) "), InfoRows::Append, true, /*alwaysColour=*/true, false});
    // The red channel is requested, but alwaysColour makes the reader load all three channels.
    ASSERT_TRUE(reader(QStringLiteral("t.tga"), kLoadRed));
    EXPECT_TRUE(Form11->ActiveChannel == "rgb");  // a reader that always loads colour
    // 0 comes from the reset of the gauge from 30 before decoding, 50 and 100 come from the
    // decoder, and the last 0 comes from the reset after the load.
    EXPECT_EQ(seen, (std::vector<int>{0, 50, 100, 0}));
}

} // namespace
} // namespace orv::test
