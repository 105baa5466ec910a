// The editor's readers of 8-bit pictures, the logo blend and the bitmap mixer, driven end to end
// through Open, OpenImage, the import dialogs, the command-line open and Mix, on files made by
// Pillow, ImageMagick and djpeg (tests/reference/image_fixtures.py).

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QListWidget>
#include <QProgressBar>
#include <QRadioButton>
#include <QSlider>

#include <functional>
#include <optional>

#include <sys/stat.h>

#include "bitmap_fixture.h"
#include "core/file_io.h"
#include "document/windows/editor_window.h"
#include "fits_fixtures.h"
#include "formats/bmp_blend.h"
#include "formats/bmp_codec.h"
#include "formats/windows/bitmap_import_window.h"
#include "formats/windows/editor_file_commands.h"
#include "formats/windows/jpeg_import_window.h"
#include "frame/settings_window.h"
#include "image_fixtures.h"
#include "pixelops/windows/add_logo_window.h"
#include "support/document_state.h"
#include "support/editor_test.h"
#include "support/hang_guard.h"
#include "support/test_files.h"

namespace orv::test {
namespace {

using namespace orv::formats;

// The Info rows of the platform readers and of the own bitmap parser.
QStringList platformRows(int w, int h)
{
    // The spacing inside each row is part of the expected text: the platform readers pad the label
    // to 11 characters and the own parser pads it to 9. The two helpers are therefore not
    // interchangeable in EXPECT_EQ.
    return {QStringLiteral("WIDTH      %1 pix.").arg(w), QStringLiteral("HEIGHT     %1 pix.").arg(h)};
}
QStringList ownParserRows(int w, int h)
{
    return {QStringLiteral("WIDTH    %1 pix.").arg(w), QStringLiteral("HEIGHT   %1 pix.").arg(h)};
}

// `plane` holds channel `channel` of `expected` × `scale` in the document's layout: plane[x][y]
// is the value at column x − 1, row H − y.
::testing::AssertionResult planeHolds(const TImagePlane& plane, const ExpectedPicture& expected, int channel,
                                      int scale)
{
    const int w = expected.width;
    const int h = expected.height;
    // Planes are indexed from 1, so a plane for a w × h picture needs at least w + 1 columns and h
    // + 1 rows. A smaller plane fails at once instead of being read out of range.
    if (plane.columns() <= w || plane.rows() <= h)
        return ::testing::AssertionFailure() << "plane " << plane.columns() << "×" << plane.rows() << " for " << w
                                             << "×" << h;
    for (int x = 1; x <= w; ++x)
        for (int y = 1; y <= h; ++y) {
            // Rows are flipped: for h = 4, y = 1 reads picture row 3 (the last) and y = 4 reads
            // row 0. The first mismatch ends the check, so a failure reports one sample.
            const int want = expected.at(x - 1, h - y, channel) * scale;
            if (plane[x][y] != want)
                return ::testing::AssertionFailure() << "channel " << channel << " at [" << x << "][" << y << "] is "
                                                     << plane[x][y] << ", expected " << want;
        }
    return ::testing::AssertionSuccess();
}

// Copies a fixture to the tests' folder under `name`, so that its name chooses the reader.
QString copyFixtureAs(const QString& fixture, const QString& name)
{
    return writeTestFile(name, fixtureBytes(fixture));
}

// Takes the bytes by value and returns the patched copy, writing `value` as four little-endian
// bytes from `offset`. A negative value keeps its two's-complement bits, so −7 becomes F9 FF FF
// FF. Offsets 18 and 22 are the width and height of a BMP info header.
QByteArray patchedLE32(QByteArray bytes, int offset, std::int32_t value)
{
    for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<char>((static_cast<std::uint32_t>(value) >> (8 * i)) & 0xFF);
    return bytes;
}


// Each test runs against the editor's shared windows (Form11 with the document's planes and flags,
// plus the import and settings forms), so SetUp and TearDown put back every choice a test may
// leave changed.
class EditorReadersTest : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        // The Info list, caption, recent files and both open dialogs are reset, so rows and
        // captions checked later come only from the test's own reads.
        Form11->ListBox1->clear();
        Form11->setWindowTitle(QStringLiteral("Editor"));
        Form11->MRUFiles1.clear();
        Form11->OpenDialog1 = {};
        Form11->OpenDialog2 = {};
        Form85->RadioButton4->setChecked(true);  // "always load RGB"
        // Colour load through the platform decoder is the baseline each test starts from.
        chooseBitmapLoad(kLoadColour, /*ownParser=*/false);
        // This is the JPEG dialog's default choice; the JPEG and command-line tests change it and
        // put it back.
        Form49->RadioButton5->setChecked(true);
        // Opacity 20 with the transparent colour on; the logo test sets its own values over these.
        Form31->TrackBar1->setValue(20);
        Form31->CheckBox1->setChecked(true);
        Form31->TransparentColor = 0;
        // The tiny fixtures (a 1 × 3 bitmap) would draw the warning about a very small selection.
        Form85->CheckBox3->setChecked(false);
        // Neither import dialog may start visible, because the tests read Visible() to know
        // whether an Open stopped at a dialog.
        for (Form* f : std::initializer_list<Form*>{Form21, Form49}) f->Hide();
    }
    void TearDown() override
    {
        // Turns the small-selection warning back on and restores the load choices, which matters
        // when a failed ASSERT ended the test before it reset them itself.
        Form85->CheckBox3->setChecked(true);
        for (Form* f : std::initializer_list<Form*>{Form21, Form49}) f->Hide();
        Form85->RadioButton4->setChecked(true);
        chooseBitmapLoad(kLoadColour, false);
    }

    static void chooseBitmapLoad(int code, bool ownParser)
    {
        // A channel code indexes this array, so it must be 0, 1 or 2 unless it is kLoadColour,
        // which selects the separate colour button. Combo index 1 chooses the own parser and 0 the
        // platform decoder.
        QRadioButton* buttons[] = {Form21->RadioButton1, Form21->RadioButton2, Form21->RadioButton3};
        (code == kLoadColour ? Form21->RadioButton5 : buttons[code])->setChecked(true);
        Form21->ComboBox1->setCurrentIndex(ownParser ? 1 : 0);
    }

    static void open(const QString& path, int filterIndex)
    {
        // The filter index is set and the scripted answer queued before the command runs, so the
        // command's file dialog returns `path` without input.
        Form11->OpenDialog2.FilterIndex = filterIndex;
        scriptedUi().openAnswers.push_back(QStringList{path});
        Form11->Open1Click();
    }
    static void mix(const QString& path, int filterIndex)
    {
        // Mix uses OpenDialog1, whereas open() uses OpenDialog2; each dialog keeps its own filter
        // index.
        Form11->OpenDialog1.FilterIndex = filterIndex;
        scriptedUi().openAnswers.push_back(QStringList{path});
        Form11->MixWith1Click();
    }

    static void expectNoMessages()
    {
        // When a message was shown, prints every recorded text joined by " | " so the failure
        // names what the editor said.
        EXPECT_TRUE(scriptedUi().messages.empty()) << scriptedUi().texts().join(" | ").toStdString();
    }

    // The document after a colour load of `expected`.
    static void expectColourImage(const ExpectedPicture& expected, int scale = 257)
    {
        const int w = expected.width;
        const int h = expected.height;
        EXPECT_EQ(Form11->ImageWidth, w);
        EXPECT_EQ(Form11->ImageHeight, h);
        EXPECT_TRUE(Form11->ActiveChannel == "rgb");
        EXPECT_TRUE(Form11->CompositeView);
        EXPECT_FALSE(Form11->GrayscaleView);
        EXPECT_TRUE(Form11->RedLoaded && Form11->GreenLoaded && Form11->BlueLoaded);
        // ChannelSize is indexed from 1 for red, which is why expectOneChannel reads entry channel
        // + 1.
        for (int c = 1; c <= 3; ++c) EXPECT_EQ(Form11->ChannelSize[c], (TPlaneSize{w, h}));
        // The default scale 257 widens 8-bit samples to 16 bits: 255 × 257 = 65535 and 128 × 257 =
        // 32896.
        EXPECT_TRUE(planeHolds(Form11->RedPlane, expected, 0, scale));
        EXPECT_TRUE(planeHolds(Form11->GreenPlane, expected, 1, scale));
        EXPECT_TRUE(planeHolds(Form11->BluePlane, expected, 2, scale));
        expectMasksAndGauge(w, h);
    }

    // The document after loading channel `channel` of `expected` into LayerPlane.
    static void expectOneChannel(const ExpectedPicture& expected, int channel, int scale)
    {
        // The load codes double as indexes 0–2 here, so kLoadGreen must name "green".
        static const char* const names[] = {"red", "green", "blue"};
        const int w = expected.width;
        const int h = expected.height;
        EXPECT_EQ(Form11->ImageWidth, w);
        EXPECT_EQ(Form11->ImageHeight, h);
        EXPECT_TRUE(Form11->ActiveChannel == names[channel]);
        EXPECT_TRUE(Form11->GrayscaleView);
        EXPECT_FALSE(Form11->CompositeView);
        // Only the loaded flag of the chosen channel is checked; the other two may keep what
        // earlier loads set.
        const bool loaded[] = {Form11->RedLoaded, Form11->GreenLoaded, Form11->BlueLoaded};
        EXPECT_TRUE(loaded[channel]);
        EXPECT_EQ(Form11->ChannelSize[channel + 1], (TPlaneSize{w, h}));
        // A single channel lands in LayerPlane rather than the colour planes, at the given scale:
        // 257 through the platform decoder and 1 through the own parser.
        EXPECT_TRUE(planeHolds(Form11->LayerPlane, expected, channel, scale));
        expectMasksAndGauge(w, h);
    }

    // Opens `path` through OpenImage (filter 0) or Open with that filter, with "old row" in the
    // Info list, and checks the colour image of `expected`, the caption prefix + path and the
    // Info rows: `rows`, after "old row" when the reader appends and OpenImage kept the list
    // (the Open command clears it before reading).
    static void openInColour(const QString& path, int filterIndex, const ExpectedPicture& expected,
                             const QString& caption, QStringList rows, bool appends)
    {
        scriptedUi().clear();
        Form11->ListBox1->clear();
        Form11->ListBox1->addItem(QStringLiteral("old row"));
        // ASSERT inside this void helper returns only from the helper; the caller's loop goes on
        // to its next case.
        if (filterIndex == 0) ASSERT_TRUE(Form11->OpenImage(path));
        else open(path, filterIndex);
        expectNoMessages();
        expectColourImage(expected);
        EXPECT_EQ(Form11->windowTitle(), caption + path);
        // Open clears the list before reading, and a clearing reader wipes it too. "old row" is
        // therefore expected only for an appending reader reached through OpenImage.
        if (appends && filterIndex == 0) rows.prepend(QStringLiteral("old row"));
        EXPECT_EQ(infoRows(), rows);
    }

    static void expectMasksAndGauge(int w, int h)
    {
        // The masks carry a spare index 0 in each direction, hence w + 1 columns and h + 1 rows. A
        // value of 255 at both corners shows the whole new image selected, and the gauge must be
        // back at 0 once reading ends.
        EXPECT_EQ(Form11->SelectionMask.columns(), w + 1);
        EXPECT_EQ(Form11->SelectionMask.rows(), h + 1);
        EXPECT_EQ(Form11->RetouchMask.columns(), w + 1);
        EXPECT_EQ(Form11->SelectionMask[1][1], 255);
        EXPECT_EQ(Form11->SelectionMask[w][h], 255);
        EXPECT_EQ(Form11->Gauge1->value(), 0);
    }
};

TEST_F(EditorReadersTest, BitmapsOpenThroughBothDecodersInColourAndOneChannel)
{
    // Every padding, 32 bits, V4/V5 headers, a top-down file and trailing bytes after the data.
    for (const char* fixture : {"bmp24_w1.bmp", "bmp24_w3.bmp", "bmp24_w4.bmp", "bmp32.bmp", "bmp32_v5.bmp",
                                "bmp24_v5.bmp", "bmp24_topdown.bmp", "bmp24_trailing.bmp"}) {
        // Each pass loads the same file four times: platform colour, own-parser colour, platform
        // green through the dialog and own-parser blue through the dialog.
        SCOPED_TRACE(fixture);
        const QString name = QString::fromLatin1(fixture);
        const QString path = fixturePath(name);
        const ExpectedPicture expected = expectedPicture(name);
        const int w = expected.width;
        const int h = expected.height;

        // Open, "All known formats ", "always load RGB": the platform decoder in colour.
        scriptedUi().clear();
        // Both load choices are reset at the top of each pass, because the previous fixture ended
        // on "ask" with blue and the own parser.
        Form85->RadioButton4->setChecked(true);
        chooseBitmapLoad(kLoadColour, false);
        open(path, 1);
        expectNoMessages();
        // With "always load RGB" the channel dialog must not appear.
        EXPECT_FALSE(Form21->Visible());
        expectColourImage(expected);
        EXPECT_EQ(infoRows(), platformRows(w, h));
        EXPECT_EQ(Form11->windowTitle(), QStringLiteral("Editor - (BMP) ") + path);
        // The colour load records its colour space as "RGB".
        EXPECT_TRUE(Form11->ColorSpace == "RGB");

        // The built-in codec in colour, through the "Bitmap 24-bit" filter.
        Form11->LuminanceLoaded = false;
        // LuminanceLoaded was cleared just before, so the check below shows that the own parser's
        // colour load sets it.
        chooseBitmapLoad(kLoadColour, true);
        open(path, 3);
        expectNoMessages();
        expectColourImage(expected);
        EXPECT_TRUE(Form11->LuminanceLoaded);
        EXPECT_EQ(infoRows(), ownParserRows(w, h));  // the Open command cleared the list

        // "ask for channel to load": the dialog is shown; green through the platform decoder
        // (× 257), blue through the own parser (the bytes as stored).
        Form85->RadioButton3->setChecked(true);
        open(path, 1);
        // With "ask" the Open command stops once the dialog is shown. Nothing is read until
        // Button1Click, which uses the channel and decoder chosen in the dialog at that moment.
        EXPECT_TRUE(Form21->Visible());
        chooseBitmapLoad(kLoadGreen, false);
        ASSERT_TRUE(Form21->Button1Click());
        EXPECT_FALSE(Form21->Visible());
        expectOneChannel(expected, kLoadGreen, 257);
        EXPECT_EQ(Form11->windowTitle(), QStringLiteral("Editor - (BMP) ") + path);

        // The setting is still "ask", so this Open shows the dialog again; blue with the own
        // parser is chosen there.
        open(path, 3);
        chooseBitmapLoad(kLoadBlue, true);
        ASSERT_TRUE(Form21->Button1Click());
        // With scale 1 the own parser keeps the 8-bit bytes unwidened, so a stored 200 stays 200
        // in LayerPlane.
        expectOneChannel(expected, kLoadBlue, 1);
        EXPECT_EQ(infoRows(), ownParserRows(w, h));
        expectNoMessages();
    }
}

TEST_F(EditorReadersTest, EightBitBitmapsOpenThroughThePlatformDecoderOnly)
{
    for (const char* fixture : {"bmp8_grey.bmp", "bmp8_rle.bmp"}) {
        SCOPED_TRACE(fixture);
        const QString name = QString::fromLatin1(fixture);
        const QString path = fixturePath(name);
        const ExpectedPicture expected = expectedPicture(name);
        scriptedUi().clear();
        chooseBitmapLoad(kLoadColour, false);
        open(path, 1);
        expectNoMessages();
        expectColourImage(expected);

        // The own parser refuses it with its warning and leaves the image loaded just now.
        const DocumentState before = DocumentState::take();
        chooseBitmapLoad(kLoadRed, true);
        // readBitmap serves a single channel and readBitmapLRGB the colour load. Each must refuse
        // with one warning, hence the two messages checked below.
        EXPECT_FALSE(Form11->readBitmap(path));
        chooseBitmapLoad(kLoadColour, true);
        EXPECT_FALSE(Form11->readBitmapLRGB(path));
        expectUnchanged(before);
        ASSERT_EQ(scriptedUi().messages.size(), 2u);
        for (const RecordedMessage& m : scriptedUi().messages) {
            EXPECT_EQ(m.text, wrongColorDepthText());
            EXPECT_EQ(m.icon, MsgIcon::Warning);
            EXPECT_EQ(m.buttons, MsgButtons(MsgOk));
        }
    }
}

TEST_F(EditorReadersTest, JpegFilesMatchDjpegAndLeaveTheInfoList)
{
    // Grey, 4:2:2 subsampled and progressive files are covered besides plain colour, each compared
    // with its decoded reference.
    for (const char* fixture : {"jpeg_colour.jpg", "jpeg_grey.jpg", "jpeg_422.jpg", "jpeg_progressive.jpg"}) {
        SCOPED_TRACE(fixture);
        const QString name = QString::fromLatin1(fixture);
        const QString path = fixturePath(name);
        const ExpectedPicture expected = expectedPicture(name);
        scriptedUi().clear();

        // OpenImage with "always load RGB": the Info list is neither cleared nor given rows.
        Form85->RadioButton4->setChecked(true);
        Form11->ListBox1->clear();
        Form11->ListBox1->addItem(QStringLiteral("old row"));
        ASSERT_TRUE(Form11->OpenImage(path));
        expectNoMessages();
        expectColourImage(expected);
        EXPECT_EQ(infoRows(), QStringList{"old row"});
        EXPECT_EQ(Form11->windowTitle(), QStringLiteral("Editor - (JPG) ") + path);

        // The "Opening JPEG" dialog loads the red channel.
        Form85->RadioButton3->setChecked(true);
        // With "ask" set, the Open command stops at the JPEG dialog, where RadioButton1 loads red,
        // as expectOneChannel with kLoadRed confirms.
        open(path, 6);
        EXPECT_TRUE(Form49->Visible());
        Form49->RadioButton1->setChecked(true);
        ASSERT_TRUE(Form49->Button1Click());
        EXPECT_FALSE(Form49->Visible());
        expectOneChannel(expected, kLoadRed, 257);
        // Puts back the dialog's default choice from SetUp before the next fixture.
        Form49->RadioButton5->setChecked(true);
        expectNoMessages();
    }
}

TEST_F(EditorReadersTest, PlatformClassReadersFillTheDocument)
{
    // Cleared marks readers that empty the Info list before adding their rows, so "old row" is not
    // expected in front of them even through OpenImage.
    enum class Rows { Cleared, Appended };
    const struct {
        const char* fixture;
        const char* openAs;   // the name the file is opened under (nullptr: the fixture's own)
        int filterIndex;      // 0: OpenImage
        const char* caption;  // caption prefix
        Rows rows;
    } cases[] = {
        {"gif_interlaced.gif", nullptr, 0, "Editor - (GIF) ", Rows::Cleared},
        {"gif_offset.gif", nullptr, 17, "Editor - (GIF) ", Rows::Cleared},
        {"gif_transparent.gif", nullptr, 1, "Editor - (GIF) ", Rows::Cleared},
        {"png_rgb.png", nullptr, 0, "Editor - ", Rows::Appended},
        {"png_palette.png", nullptr, 8, "Editor - ", Rows::Appended},
        {"png_grey16.png", nullptr, 1, "Editor - ", Rows::Appended},
        {"tiff_rgb.tif", nullptr, 0, "Editor - ", Rows::Appended},
        {"tiff_tiled.tif", nullptr, 7, "Editor - ", Rows::Appended},
        {"tiff_grey.tif", "grey.tiff", 1, "Editor - ", Rows::Appended},
        {"tiff_palette.tif", "palette.TIF", 0, "Editor - ", Rows::Appended},
        {"pcx_rgb.pcx", nullptr, 0, "Editor - ", Rows::Appended},
        {"pcx_palette.pcx", nullptr, 15, "Editor - ", Rows::Appended},
        {"pcx_mono.pcx", nullptr, 1, "Editor - ", Rows::Appended},
        {"icon.ico", nullptr, 12, "Editor - ", Rows::Appended},
        {"anim.mng", nullptr, 0, "Editor - ", Rows::Appended},
        // Targa content is recognised by the content test, whatever the name or filter says.
        {"tga_rgb.tga", "targa-saved-as.png", 0, "Editor - ", Rows::Appended},
        {"tga_rgb.tga", nullptr, 7, "Editor - ", Rows::Appended},
    };
    for (const auto& c : cases) {
        const QString fixture = QString::fromLatin1(c.fixture);
        // A case with openAs copies the fixture under that name, so its extension (including
        // ".tiff" and upper-case ".TIF") picks the reader instead of the fixture's own; other
        // cases open the fixture in place.
        const QString path = c.openAs ? copyFixtureAs(fixture, QString::fromLatin1(c.openAs)) : fixturePath(fixture);
        SCOPED_TRACE(path.toStdString() + " filter " + std::to_string(c.filterIndex));
        const ExpectedPicture expected = expectedPicture(fixture);
        openInColour(path, c.filterIndex, expected, QString::fromLatin1(c.caption),
                     platformRows(expected.width, expected.height), c.rows == Rows::Appended);
    }
}

TEST_F(EditorReadersTest, RefusedFilesLeaveTheDocumentAsItWas)
{
    const QByteArray bmp = fixtureBytes(QStringLiteral("bmp24_w5.bmp"));
    const QByteArray jpeg = fixtureBytes(QStringLiteral("jpeg_colour.jpg"));
    const QByteArray gif = fixtureBytes(QStringLiteral("gif_interlaced.gif"));
    const QByteArray png = fixtureBytes(QStringLiteral("png_rgb.png"));
    const QByteArray tiff = fixtureBytes(QStringLiteral("tiff_rgb.tif"));
    const QByteArray pcx = fixtureBytes(QStringLiteral("pcx_palette.pcx"));
    const QByteArray tga = fixtureBytes(QStringLiteral("tga_rgb.tga"));

    QByteArray hugeJpeg = jpeg;  // the frame header's height and width set to 65000 × 65000
    const qsizetype sof = hugeJpeg.indexOf("\xFF\xC0");
    // ASSERT_GT also rejects −1, so the test stops if the fixture has no baseline frame header to
    // patch.
    ASSERT_GT(sof, 0);
    // After FF C0 come a two-byte length and a precision byte, then the height at +5 and the width
    // at +7, both big-endian, which is why each pair is written high byte first.
    for (int i : {5, 7}) {
        hugeJpeg[sof + i] = char(0xFD);
        hugeJpeg[sof + i + 1] = char(0xE8);
    }
    QByteArray hugeGif = gif;  // the logical screen 65000 × 65000
    // The GIF logical screen width and height are the little-endian words at offsets 6 and 8,
    // right after the six-byte signature, so the low byte comes first here.
    for (int i : {6, 8}) {
        hugeGif[i] = char(0xE8);
        hugeGif[i + 1] = char(0xFD);
    }

    // An uncompressed Targa with half its pixels; a JPEG cut inside its scan that still ends
    // with its end marker; a GIF whose first frame is 0 × 0, placed far out.
    const QByteArray halfTarga = truncated(tga, 18 + (tga.size() - 18) / 2);
    // Appending FF D9 restores an end marker, so the reader has to detect the short scan itself
    // rather than a missing end.
    const QByteArray cutScanJpeg = truncated(jpeg, jpeg.size() * 2 / 3) + QByteArray("\xFF\xD9", 2);
    const QByteArray emptyFrameGif = QByteArray("GIF89a\x04\x00\x04\x00\x80\x00\x00", 13) +
                                     QByteArray("\x00\x00\x00\xFF\xFF\xFF", 6) +
                                     QByteArray("\x2C\x60\xEA\xA0\x0F\x00\x00\x00\x00\x00", 10) +
                                     QByteArray("\x02\x02\x44\x01\x00\x3B", 6);

    enum class Route { OpenImage, OwnParser };
    const struct {
        const char* what;
        const char* name;
        QByteArray bytes;
        Route route;
        const char* fragment;  // part of the message
        MsgIcon icon;
        bool listCleared;  // readBMP_Windows and readGIF clear the Info list first
    } cases[] = {
        {"bitmap cut", "cut.bmp", truncated(bmp, 80), Route::OpenImage, "incomplete", MsgIcon::Error, true},
        {"bitmap of absurd size", "huge.bmp", patchedLE32(patchedLE32(bmp, 18, 60000), 22, 60000), Route::OpenImage,
         "Not enough memory to open 60000 × 60000 pixels: ", MsgIcon::Error, true},
        {"bitmap that is text", "text.bmp", QByteArray("not a picture at all, just text"), Route::OpenImage,
         "not a bitmap", MsgIcon::Error, true},
        {"bitmap cut, own parser", "cut-own.bmp", truncated(bmp, 80), Route::OwnParser, "incomplete", MsgIcon::Error,
         false},
        {"bitmap of absurd size, own parser", "huge-own.bmp", patchedLE32(patchedLE32(bmp, 18, 60000), 22, 60000),
         Route::OwnParser, "Not enough memory to open 60000 × 60000 pixels: ", MsgIcon::Error, false},
        {"bitmap of negative width, own parser", "negative-own.bmp", patchedLE32(bmp, 18, -7), Route::OwnParser,
         "not valid", MsgIcon::Error, false},
        {"JPEG cut", "cut.jpg", truncated(jpeg, jpeg.size() / 2), Route::OpenImage, "JPEG", MsgIcon::Error, false},
        {"JPEG of absurd size", "huge.jpeg", hugeJpeg, Route::OpenImage, "Not enough memory to open 65000 × 65000 pixels: ", MsgIcon::Error, false},
        {"empty JPEG", "empty.jpe", QByteArray(), Route::OpenImage, "JPEG", MsgIcon::Error, false},
        {"GIF cut", "cut.gif", truncated(gif, gif.size() / 2), Route::OpenImage, "GIF", MsgIcon::Error, true},
        {"GIF of absurd size", "huge.gif", hugeGif, Route::OpenImage, "Not enough memory to open 65000 × 65000 pixels: ", MsgIcon::Error, true},
        {"PNG cut", "cut.png", truncated(png, png.size() - 30), Route::OpenImage, "PNG", MsgIcon::Error, false},
        {"PNG that is text", "text.png", QByteArray("not a picture at all, just text"), Route::OpenImage,
         "not a bitmap", MsgIcon::Error, false},
        {"TIFF cut", "cut.tif", truncated(tiff, 100), Route::OpenImage, "TIFF", MsgIcon::Error, false},
        {"PCX cut", "cut.pcx", truncated(pcx, 700), Route::OpenImage, "incomplete", MsgIcon::Error, false},
        {"Targa cut", "cut-targa.tiff", truncated(tga, tga.size() - 10), Route::OpenImage, "TGA", MsgIcon::Error,
         false},
        {"Targa with half its pixels", "half-targa.tiff", halfTarga, Route::OpenImage,
         "The TGA file is incomplete", MsgIcon::Error, false},
        {"JPEG cut inside its scan, end marker appended", "cut-scan.jpg", cutScanJpeg, Route::OpenImage,
         "The JPEG file could not be read", MsgIcon::Error, false},
        {"GIF whose first frame is 0 × 0", "empty-frame.gif", emptyFrameGif, Route::OpenImage,
         "first picture is empty (0 × 0)", MsgIcon::Error, true},
        {"metafile", "drawing.wmf", QByteArray("\xD7\xCD\xC6\x9A", 4), Route::OpenImage,
         "Unsupported file format: WMF", MsgIcon::Error, false},
    };

    // A loaded colour image to keep.
    ASSERT_TRUE(Form11->OpenImage(fixturePath(QStringLiteral("png_rgb.png"))));
    Form11->ListBox1->clear();
    Form11->ListBox1->addItem(QStringLiteral("old row"));
    const DocumentState before = DocumentState::take();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case is written to the tests' folder under its own name, whose extension chooses
        // the reader.
        const QString path = writeTestFile(QString::fromLatin1(c.name), c.bytes);
        scriptedUi().clear();
        Form11->ListBox1->clear();
        // The list is refilled before each case so that listCleared can tell a reader that empties
        // it from one that leaves it.
        Form11->ListBox1->addItem(QStringLiteral("old row"));
        if (c.route == Route::OwnParser) {
            // The own parser is reached directly, trying both its colour and single-channel
            // entries. The platform decoder is chosen again afterwards so later cases and tests
            // are not routed through the own parser.
            chooseBitmapLoad(kLoadColour, true);
            EXPECT_FALSE(Form11->readBitmapLRGB(path));
            chooseBitmapLoad(kLoadGreen, true);
            EXPECT_FALSE(Form11->readBitmap(path));
            chooseBitmapLoad(kLoadColour, false);
        } else {
            EXPECT_FALSE(Form11->OpenImage(path));
        }
        // Every refusal must leave the snapshot of the PNG loaded above and reset the gauge. Every
        // message must carry both the case's fragment and the file's path.
        expectUnchanged(before);
        EXPECT_EQ(Form11->Gauge1->value(), 0);
        EXPECT_EQ(infoRows(), c.listCleared ? QStringList() : QStringList{"old row"});
        ASSERT_FALSE(scriptedUi().messages.empty());
        for (const RecordedMessage& m : scriptedUi().messages) {
            EXPECT_TRUE(m.text.contains(QString::fromUtf8(c.fragment))) << m.text.toStdString();
            EXPECT_TRUE(m.text.contains(path)) << m.text.toStdString();
            EXPECT_EQ(m.icon, c.icon);
        }
    }

    // Pipes and devices are refused at once, whatever reader their name chooses: the plug-in
    // libraries (JPEG 2000) open the files they are handed by name, and never see these.
    QStringList refused;
    // Each name is removed first because mkfifo fails on an existing path; a reader that opened
    // the FIFO would wait for a writer that never comes.
    for (const char* pipe : {"pipe.bmp", "pipe.jp2", "pipe.jpc"}) {
        refused << testFile(QLatin1String(pipe));
        QFile::remove(refused.back());
        ASSERT_EQ(mkfifo(QFile::encodeName(refused.back()).constData(), 0600), 0);
    }
    // The links to /dev/zero would hand endless data to a reader that did not check the file type
    // first.
    for (const char* device : {"zero.jpg", "zero.gif", "zero.png", "zero.jp2"}) {
        refused << testFile(QLatin1String(device));
        QFile::remove(refused.back());
        ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), refused.back()));
    }
    for (const QString& path : refused) {
        SCOPED_TRACE(path.toStdString());
        scriptedUi().clear();
        const HangGuard guard(path);
        QElapsedTimer clock;
        clock.start();
        EXPECT_FALSE(Form11->OpenImage(path));
        // The 1000 ms limit checks that the refusal comes before any read; exactly one message
        // must say the path is not a regular file.
        EXPECT_LT(clock.elapsed(), 1000);
        expectUnchanged(before);
        ASSERT_EQ(scriptedUi().messages.size(), 1u);
        EXPECT_TRUE(scriptedUi().messages[0].text.contains(QLatin1String("not a regular file")))
            << scriptedUi().messages[0].text.toStdString();
    }
}

TEST_F(EditorReadersTest, CommandLineOpensBitmapsAndJpegsInColourWithoutDialogs)
{
    Form85->RadioButton3->setChecked(true);  // "ask for channel to load"
    chooseBitmapLoad(kLoadRed, true);         // dialog choices the command line ignores
    Form49->RadioButton2->setChecked(true);
    for (const char* fixture : {"bmp32_v5.bmp", "jpeg_colour.jpg"}) {
        SCOPED_TRACE(fixture);
        const QString path = fixturePath(QString::fromLatin1(fixture));
        // The command line ignores "ask" and the dialog choices set above: neither dialog is shown
        // and each file loads in colour.
        ASSERT_TRUE(openByEnding(path, OpenCaller::CommandLine));
        EXPECT_FALSE(Form21->Visible());
        EXPECT_FALSE(Form49->Visible());
        expectColourImage(expectedPicture(QString::fromLatin1(fixture)));
    }
    // The caption is checked once, after the loop, so it must name the last file opened, the JPEG.
    EXPECT_EQ(Form11->windowTitle(), QStringLiteral("Editor - (JPG) ") + fixturePath(QStringLiteral("jpeg_colour.jpg")));
    expectNoMessages();
    // Restores the JPEG dialog's default choice.
    Form49->RadioButton5->setChecked(true);
}

// A one-channel image of w × h with every sample `value`, as a reader leaves it.
void layerImage(int w, int h, std::uint16_t value)
{
    // Sets the document directly instead of through a reader: a one-channel red image, wholly
    // selected. The caption "Editor - before" makes any later caption change visible.
    Form11->ImageWidth = w;
    Form11->ImageHeight = h;
    Form11->SetArraySize(w, h);
    Form11->SelectionMask = makeMask(w, h, 255);
    for (int x = 1; x <= w; ++x)
        for (int y = 1; y <= h; ++y) Form11->LayerPlane[x][y] = value;
    Form11->ActiveChannel = "red";
    Form11->RedLoaded = true;
    Form11->setWindowTitle(QStringLiteral("Editor - before"));
}

TEST_F(EditorReadersTest, LogoBlendsWithTheAddLogoSettings)
{
    // Every sample starts at 1000, so at opacity 50 the image keeps half of that, the 500 in the
    // expected values below.
    layerImage(20, 20, 1000);
    Form11->ListBox1->addItem(QStringLiteral("old row"));
    // A 10 × 10 logo: grey 100, with the transparent colour (10, 20, 30) at (1, 1), a colour
    // differing from it in blue only at (2, 1), and pure red at (3, 1).
    const QByteArray logo = makeBitmap(10, 10, [](int c, int r) {
        if (r == 1 && c == 1) return Rgb{10, 20, 30};
        if (r == 1 && c == 2) return Rgb{10, 20, 31};
        if (r == 1 && c == 3) return Rgb{200, 0, 0};
        return Rgb{100, 100, 100};
    });
    const QString path = writeTestFile(QStringLiteral("logo.bmp"), logo);
    Form31->TrackBar1->setValue(50);
    Form31->TransparentColor = 0x001E140A;  // 0x00BBGGRR: red 10, green 20, blue 30
    const TMaskPlane selection = Form11->SelectionMask.clone();

    // The logo's top-left is placed at (15, 15) in the 20 × 20 image, so only columns and rows 16
    // to 20 overlap. Logo pixel (1, 1) lands at [16][16], (2, 1) at [17][16] and (3, 1) at
    // [18][16].
    ASSERT_TRUE(Form11->readBitmap2(path, 15, 15));
    expectNoMessages();
    // Only the 5 × 5 logo pixels that land inside the image are blended.
    for (int x = 1; x <= 20; ++x)
        for (int y = 1; y <= 20; ++y) {
            // Luminance weights 0.3, 0.59 and 0.11 give 18.21 for (10, 20, 31) and 60 for pure red
            // 200. One step of blue away from the transparent colour is enough for a pixel to be
            // blended.
            std::uint16_t want = 1000;
            if (x > 15 && y > 15) want = 13350;                  // 500 + 100 × 0.5 × 257
            if (x == 16 && y == 16) want = 1000;                 // transparent
            if (x == 17 && y == 16) want = 2840;                 // 500 + 18.21 × 0.5 × 257 = 2839.985
            if (x == 18 && y == 16) want = 8210;                 // 500 + 60 × 0.5 × 257
            ASSERT_EQ(Form11->LayerPlane[x][y], want) << x << ", " << y;
        }
    // The logo renames the caption after its file but adds no Info row, keeps red active and
    // leaves the selection as cloned before.
    EXPECT_EQ(Form11->windowTitle(), QStringLiteral("Editor - (BMP) ") + path);
    EXPECT_TRUE(Form11->ActiveChannel == "red");
    EXPECT_EQ(infoRows(), QStringList{"old row"});
    EXPECT_TRUE(samePlane(Form11->SelectionMask, selection));
    EXPECT_EQ(Form11->Gauge1->value(), 0);

    // Without "Transparent color" every pixel is blended; at opacity 100 a sample becomes the
    // logo's luminance × 257.
    layerImage(20, 20, 1000);
    Form31->CheckBox1->setChecked(false);
    Form31->TrackBar1->setValue(100);
    ASSERT_TRUE(Form11->readBitmap2(path, 0, 0));
    // [1][1] is logo pixel (1, 1), the transparent colour, now blended: 0.3 × 10 + 0.59 × 20 +
    // 0.11 × 30 = 18.1. Column 11 lies past the 10-pixel logo placed at offset 0, so it keeps
    // 1000.
    EXPECT_EQ(Form11->LayerPlane[1][1], 4652);   // 18.1 × 257 = 4651.7
    EXPECT_EQ(Form11->LayerPlane[1][2], 25700);  // 100 × 257
    EXPECT_EQ(Form11->LayerPlane[11][1], 1000);
}

TEST_F(EditorReadersTest, LogoRefusalsChangeNothing)
{
    // 21 columns is one more than the 20 × 20 image made below, which draws the too-large warning.
    const QString wide = writeTestFile(QStringLiteral("wide-logo.bmp"),
                                       makeBitmap(21, 2, [](int, int) { return Rgb{1, 2, 3}; }));
    const QString grey = fixturePath(QStringLiteral("bmp8_grey.bmp"));
    const QString cut = writeTestFile(QStringLiteral("cut-logo.bmp"),
                                      truncated(makeBitmap(4, 4, [](int, int) { return Rgb{1, 2, 3}; }), 80));
    const struct {
        QString path;
        QString text;  // empty: any message naming the fault
        MsgIcon icon;
    } cases[] = {
        {wide, logoTooLargeText(), MsgIcon::Warning},
        {grey, wrongColorDepthText(), MsgIcon::Warning},
        {cut, {}, MsgIcon::Error},
        {testFile(QStringLiteral("no-such-logo.bmp")), {}, MsgIcon::Error},
    };
    layerImage(20, 20, 1000);
    // Each refusal must return false, leave this snapshot unchanged and show exactly one message
    // with the expected icon.
    const DocumentState before = DocumentState::take();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        scriptedUi().clear();
        EXPECT_FALSE(Form11->readBitmap2(c.path, 0, 0));
        expectUnchanged(before);
        ASSERT_EQ(scriptedUi().messages.size(), 1u);
        if (!c.text.isEmpty()) EXPECT_EQ(scriptedUi().messages[0].text, c.text);
        else EXPECT_FALSE(scriptedUi().messages[0].text.isEmpty());
        EXPECT_EQ(scriptedUi().messages[0].icon, c.icon);
    }
}

// The mixed sample of an 8-bit pixel: round(0.3 R + 0.59 G + 0.11 B) × 257, computed in whole
// hundredths; nullopt for an exact half, whose rounding depends on the precision.
std::optional<int> mixedSample(int r, int g, int b)
{
    // The weights are scaled by 100 to stay in integers. (200, 100, 50) gives 6000 + 5900 + 550 =
    // 12450, an exact half, so nullopt. (100, 100, 100) gives 10000, which rounds to 100 and
    // becomes 25700.
    const int hundredths = 30 * r + 59 * g + 11 * b;
    if (hundredths % 100 == 50) return std::nullopt;
    return (hundredths + 50) / 100 * 257;
}

TEST_F(EditorReadersTest, MixWithABitmapThroughTheCommand)
{
    const QString path = fixturePath(QStringLiteral("bmp32.bmp"));
    const ExpectedPicture picture = expectedPicture(QStringLiteral("bmp32.bmp"));
    const int w = picture.width;
    const int h = picture.height;
    // The image matches the bitmap's size, so Mix applies. Only pixels where x + y is even take
    // the bitmap's luminance; the others keep 1000.
    layerImage(w, h, 1000);
    Form11->ListBox1->addItem(QStringLiteral("old row"));
    mix(path, 1);
    expectNoMessages();
    int checked = 0;
    for (int x = 1; x <= w; ++x)
        for (int y = 1; y <= h; ++y) {
            if ((x + y) % 2 != 0) {
                EXPECT_EQ(Form11->LayerPlane[x][y], 1000) << x << ", " << y;
                continue;
            }
            // k flips the row as in planeHolds: y = 1 reads the picture's last row.
            const int k = h - y;
            const std::optional<int> want =
                mixedSample(picture.at(x - 1, k, 0), picture.at(x - 1, k, 1), picture.at(x - 1, k, 2));
            if (!want) continue;
            EXPECT_EQ(Form11->LayerPlane[x][y], *want) << x << ", " << y;
            ++checked;
        }
    // At least 8 samples must avoid exact halves, so the checkerboard check cannot pass by
    // skipping nearly everything.
    EXPECT_GE(checked, 8);
    // Mix keeps "old row" and appends the bitmap's platform rows after it.
    EXPECT_EQ(infoRows(), QStringList{"old row"} + platformRows(w, h));
    EXPECT_EQ(Form11->windowTitle(), QStringLiteral("Editor - (BMP) ") + path);
    EXPECT_TRUE(Form11->ActiveChannel == "red");
    EXPECT_EQ(Form11->Gauge1->value(), 0);

    // Another size: an error box, no sample and no caption changed; the rows (the image's own
    // size) are still appended. A damaged file appends nothing.
    layerImage(w + 1, h, 1000);
    // The snapshot is taken after the wider image is set, and the list is then cleared so only the
    // rows this Mix appends remain.
    const DocumentState before = DocumentState::take();
    Form11->ListBox1->clear();
    scriptedUi().clear();
    mix(path, 3);
    expectUnchanged(before);
    EXPECT_EQ(infoRows(), platformRows(w + 1, h));
    EXPECT_EQ(scriptedUi().texts(), QStringList{imagesDifferentSizeText()});
    EXPECT_EQ(scriptedUi().messages[0].icon, MsgIcon::Error);

    Form11->ListBox1->clear();
    scriptedUi().clear();
    // Cut to 70 bytes, the file lacks its pixel data; this Mix appends no rows and shows a single
    // error.
    const QString cut = writeTestFile(QStringLiteral("cut-mix.bmp"), truncated(fixtureBytes(QStringLiteral("bmp32.bmp")), 70));
    mix(cut, 1);
    expectUnchanged(before);
    EXPECT_TRUE(infoRows().isEmpty());
    ASSERT_EQ(scriptedUi().messages.size(), 1u);
    EXPECT_TRUE(scriptedUi().messages[0].text.contains(QLatin1String("incomplete"))) << scriptedUi().messages[0].text.toStdString();
    EXPECT_EQ(scriptedUi().messages[0].icon, MsgIcon::Error);
}


TEST_F(EditorReadersTest, OwnTargaAndPixmapReadersOpenInColour)
{
    const struct {
        const char* fixture;
        int filterIndex;  // 0: OpenImage
        const char* caption;
        QStringList typeRows;
    } cases[] = {
        {"own_tga_bottomleft.tga", 5, "Editor - (TGA) ", {"DEPTH      24 bits", "IMAGE TYPE 2"}},
        {"own_tga_topleft.tga", 0, "Editor - (TGA) ", {"DEPTH      24 bits", "IMAGE TYPE 2"}},
        {"own_tga_righttoleft.tga", 1, "Editor - (TGA) ", {"DEPTH      24 bits", "IMAGE TYPE 2"}},
        {"own_ppm_plain.ppm", 4, "Editor - (PPM) ", {"P3 FILE TYPE     P3 pix."}},
        {"own_ppm_comments.ppm", 0, "Editor - (PPM) ", {"P3 FILE TYPE     P3 pix."}},
        {"own_ppm_16bit.ppm", 1, "Editor - (PPM) ", {"P6 FILE TYPE     P6 pix."}},
        {"own_ppm_pillow.ppm", 0, "Editor - (PPM) ", {"P6 FILE TYPE     P6 pix."}},
        {"own_ppm_max127.ppm", 4, "Editor - (PPM) ", {"P6 FILE TYPE     P6 pix."}},
        {"own_ppm_oneline.ppm", 0, "Editor - (PPM) ", {"P6 FILE TYPE     P6 pix."}},
    };
    // typeRows follow the size rows, and every case appends, so "old row" leads the list only when
    // the file is opened through OpenImage with filter 0.
    for (const auto& c : cases) {
        const QString fixture = QString::fromLatin1(c.fixture);
        const QString path = fixturePath(fixture);
        SCOPED_TRACE(path.toStdString() + " filter " + std::to_string(c.filterIndex));
        const ExpectedPicture expected = expectedPicture(fixture);
        openInColour(path, c.filterIndex, expected, QString::fromLatin1(c.caption),
                     platformRows(expected.width, expected.height) + c.typeRows, true);
    }
}

TEST_F(EditorReadersTest, RefusedTargaAndPixmapFilesChangeNothing)
{
    // cut.tga below keeps 18 + 5 × 3 × 3 − 1 = 62 bytes, one short of 63, and the expected message
    // quotes both numbers.
    const QByteArray tga = fixtureBytes(QStringLiteral("own_tga_topleft.tga"));
    QByteArray hugeTga = tga;  // 65535 × 65535
    // Targa width and height are little-endian 16-bit words at offsets 12 and 14, so four FF bytes
    // set both to 65535.
    hugeTga.replace(12, 4, QByteArray(4, char(0xFF)));
    const QByteArray p6 = fixtureBytes(QStringLiteral("own_ppm_pillow.ppm"));
    const QByteArray p3 = fixtureBytes(QStringLiteral("own_ppm_plain.ppm"));
    QByteArray wordP3 = p3;
    // Changes the second sample of the first pixel, which the message numbers as sample 2 of 84.
    wordP3.replace("0 50 0", "0 5z 0");  // the first pixel
    const struct {
        const char* name;
        QByteArray bytes;
        const char* fragment;  // part of the message, which also names the file
        int rowsAdded;         // Info rows of a header that could be read
    } cases[] = {
        {"cut.tga", truncated(tga, 18 + 5 * 3 * 3 - 1), "ends before its pixel data: 62 bytes of 63", 4},
        {"huge.tga", hugeTga, "Not enough memory", 4},
        {"header.tga", truncated(tga, 10), "too short", 0},
        {"zero.ppm", QByteArray("P6\n1 1\n0\n\x01\x02\x03"), "maximum value is 0", 0},
        {"bitmap.ppm", QByteArray("P1\n2 2\n0 1 1 0\n"), "not a P3 or P6", 0},
        {"word.ppm", wordP3, "Sample 2 of 84: \"5z\" is not a number", 3},
        {"cut.ppm", truncated(p6, p6.size() - 1), "ends before its pixel data", 3},
        {"cut-plain.ppm", truncated(p3, p3.size() / 2), "too short", 3},
    };

    ASSERT_TRUE(Form11->OpenImage(fixturePath(QStringLiteral("png_rgb.png"))));
    const DocumentState before = DocumentState::take();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = writeTestFile(QString::fromLatin1(c.name), c.bytes);
        scriptedUi().clear();
        Form11->ListBox1->clear();
        // The list is cleared before each read. rowsAdded counts rows from a header that was read
        // before the refusal, and is 0 when even the header fails; the message must end with ": "
        // and the path.
        EXPECT_FALSE(Form11->OpenImage(path));
        expectUnchanged(before);
        EXPECT_EQ(Form11->Gauge1->value(), 0);
        EXPECT_EQ(infoRows().size(), c.rowsAdded);
        ASSERT_EQ(scriptedUi().messages.size(), 1u);
        const RecordedMessage& m = scriptedUi().messages[0];
        EXPECT_TRUE(m.text.endsWith(QStringLiteral(": ") + path)) << m.text.toStdString();
        EXPECT_TRUE(m.text.contains(QLatin1String(c.fragment))) << m.text.toStdString();
        EXPECT_EQ(m.icon, MsgIcon::Error);
    }

    // Other kinds of Targa file keep their own answer, naming the file.
    scriptedUi().clear();
    const QString rle = fixturePath(QStringLiteral("own_tga_rle.tga"));
    // The RLE Targa goes straight to readTGA, which answers with its own exact text instead of the
    // message forms checked above.
    EXPECT_FALSE(Form11->readTGA(rle));
    expectUnchanged(before);
    EXPECT_EQ(scriptedUi().texts(), QStringList{"Non RGB palette specified! Can't open file: " + rle});
    EXPECT_EQ(scriptedUi().messages[0].icon, MsgIcon::Error);
}

} // namespace
} // namespace orv::test
