// Frames, grids, test images, the new image and text, run through the editor's handlers and
// checked by tests/reference/decorations_check.py: exact numpy models of the frame, grid and
// generated images (scipy for the smoothed frame edges), and Pillow's rendering of the same texts
// for where the glyphs land. Planes travel as three-plane FITS files.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTextStream>

#include <array>
#include <random>

#include "core/progress.h"
#include "document/windows/editor_window.h"
#include "formats/fits_codec.h"
#include "frame/forms.h"
#include "frame/version.h"
#include "pixelops/colour_document.h"
#include "pixelops/decorations.h"
#include "pixelops/text_rendering.h"
#include "support/editor_test.h"
#include "support/reference.h"

namespace orv {
namespace {

// Writes each case's planes as FITS files and one index line into a work folder, then runs
// decorations_check.py over it once at the end.
class DecorationsReference : public test::EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        // Handlers are given a no-op undo snapshot so no history is recorded during the test;
        // TearDown restores the call through Form20.
        Form11->undoSnapshot = [] {};
        folder = test::referenceWorkFolder(QStringLiteral("decorations"));
        indexFile.setFileName(folder + QStringLiteral("/cases.txt"));
        // The index is opened for writing, truncating any cases left from an earlier run.
        ASSERT_TRUE(indexFile.open(QIODevice::WriteOnly | QIODevice::Text));
        index.setDevice(&indexFile);
    }
    void TearDown() override
    {
        Form11->undoSnapshot = [] { Form20->SaveHistory2(); };
        EditorTest::TearDown();
    }

    // The three colour planes of the document as <name>.fits.
    void writeImage(const QString& name)
    {
        // All three planes are written with the size of channel 1.
        const TForm11& e = *Form11;
        const TImagePlane* planes[] = {&e.RedPlane, &e.GreenPlane, &e.BluePlane};
        writeCube(name, planes, e.ChannelSize[1].width, e.ChannelSize[1].height);
    }
    void writeCube(const QString& name, const TImagePlane* const* planes, int w, int h)
    {
        NullProgress none;
        // Three planes of w × h into one file, with the samples in the signed range; a failed
        // write aborts the helper.
        ASSERT_TRUE(fits::writeFile(folder + QLatin1Char('/') + name + QStringLiteral(".fits"), planes, 3, w, h,
                                    fits::SampleRange::Signed, none)
                        .ok);
    }
    // A w × h colour image of random samples.
    void loadRandom(int w, int h)
    {
        // The three planes draw from the fixture's one generator, so the images depend on the
        // order of the cases.
        auto sample = [this](int, int) { return static_cast<std::uint16_t>(rng()); };
        test::loadColourImage(w, h, sample, sample, sample);
    }

    // The index must be flushed and closed before the script reads it.
    void runCheck()
    {
        index.flush();
        indexFile.close();
        const auto result = test::runReferenceCheck(QStringLiteral("decorations_check.py"), {folder});
        EXPECT_EQ(result.exitCode, 0) << result.output.toStdString();
    }

    QString folder;
    QFile indexFile;
    QTextStream index;
    // Seed 41 keeps every random image the same from run to run.
    std::mt19937 rng{41};
};

// Text travels in the index as the hexadecimal digits of its UTF-8 bytes.
QString hexText(const QString& text) { return QString::fromLatin1(text.toUtf8().toHex()); }

TEST_F(DecorationsReference, AgreesWithNumpyScipyAndPillow)
{
    TForm11& e = *Form11;

    // ---- Frames: size, outer, smooth edges, smooth more, opacity, colour ----
    struct FrameCase {
        const char* name;
        int w, h, size;
        bool outer, edges, more;
        int opacity;
        QColor colour;
    } frames[] = {
        {"outer", 100, 80, 10, true, false, false, 100, QColor(13, 250, 128)},
        {"outer_half", 100, 80, 10, true, false, false, 37, QColor(200, 100, 50)},
        {"inner", 100, 80, 10, false, false, false, 61, QColor(255, 255, 255)},
        {"smooth_edges", 60, 50, 10, false, true, false, 100, QColor(255, 0, 90)},
        {"smooth_more", 60, 50, 6, true, false, true, 80, QColor(0, 0, 255)},
        {"smooth_both", 40, 30, 5, true, true, true, 45, QColor(120, 130, 140)},
        {"too_wide", 9, 7, 20, false, false, false, 73, QColor(1, 2, 3)},
    };
    // Each frame case writes the image before and after Button1 and one index line with the
    // settings the model needs.
    for (const FrameCase& c : frames) {
        loadRandom(c.w, c.h);
        writeImage(QLatin1String(c.name) + QStringLiteral("_before"));
        Form61->SpinEdit1->setValue(c.size);
        Form61->CheckBox1->setChecked(c.edges);
        Form61->CheckBox2->setChecked(c.more);
        Form61->CheckBox3->setChecked(c.outer);
        Form61->TrackBar1->setValue(c.opacity);
        // FrameColor packs red in the low byte, green above it, blue above that: (13, 250, 128)
        // gives 13 + 64000 + 8388608 = 8452621.
        Form61->FrameColor = static_cast<std::int32_t>(c.colour.red() | c.colour.green() << 8 | c.colour.blue() << 16);
        Form61->Button1Click();
        writeImage(QLatin1String(c.name) + QStringLiteral("_after"));
        index << c.name << " frame " << c.size << ' ' << int(c.outer) << ' ' << int(c.edges) << ' ' << int(c.more) << ' '
              << c.opacity << ' ' << c.colour.red() << ' ' << c.colour.green() << ' ' << c.colour.blue() << '\n';
    }
    // The frame window's controls go back to their defaults so later use of Form61 starts from
    // them.
    Form61->CheckBox1->setChecked(false);
    Form61->CheckBox2->setChecked(false);
    Form61->CheckBox3->setChecked(true);
    Form61->TrackBar1->setValue(100);
    Form61->SpinEdit1->setValue(10);
    Form61->FrameColor = 0xFFFFFF;

    // ---- Grids: space, opacity, colour ----
    struct GridCase {
        const char* name;
        int w, h, space, opacity;
        QColor colour;
    } grids[] = {
        {"grid", 100, 100, 20, 100, QColor(255, 255, 255)},
        {"grid_faint", 53, 41, 7, 45, QColor(10, 20, 30)},
    };
    // Same pattern as the frames, with Form64's spacing, opacity and colour.
    for (const GridCase& c : grids) {
        loadRandom(c.w, c.h);
        writeImage(QLatin1String(c.name) + QStringLiteral("_before"));
        Form64->SpinEdit1->setValue(c.space);
        Form64->TrackBar1->setValue(c.opacity);
        Form64->GridColor = static_cast<std::int32_t>(c.colour.red() | c.colour.green() << 8 | c.colour.blue() << 16);
        Form64->Button1Click();
        writeImage(QLatin1String(c.name) + QStringLiteral("_after"));
        index << c.name << " grid " << c.space << ' ' << c.opacity << ' ' << c.colour.red() << ' ' << c.colour.green()
              << ' ' << c.colour.blue() << '\n';
    }
    // The grid window's defaults restored, as for the frames.
    Form64->SpinEdit1->setValue(20);
    Form64->TrackBar1->setValue(100);
    Form64->GridColor = 0xFFFFFF;

    // ---- New image, then the generated test images ----
    Form82->SpinEdit1->setValue(800);
    Form82->SpinEdit2->setValue(600);
    // Button1 makes the new 800 × 600 image from the two fields.
    Form82->Button1Click();
    writeImage(QStringLiteral("new_after"));
    index << "new new 800 600\n";
    // The pseudo-colour tables get three different ramps before the colour test image is made; v =
    // 100 gives 100, 155 and 44.
    for (int v = 0; v < 256; ++v) {
        e.PseudoColorRed[static_cast<std::size_t>(v)] = static_cast<std::uint8_t>(v);
        e.PseudoColorGreen[static_cast<std::size_t>(v)] = static_cast<std::uint8_t>(255 - v);
        e.PseudoColorBlue[static_cast<std::size_t>(v)] = static_cast<std::uint8_t>(v * 3 % 256);
    }
    // The index carries the caption text in hex, so the version text in it reaches the model
    // intact.
    e.Colortestimage1Click();
    writeImage(QStringLiteral("colour_after"));
    index << "colour colour "
          << hexText(QStringLiteral("Color test image (generated by ") + versionText() + QStringLiteral(" )")) << '\n';
    // Random images go under the lines and grid patterns; the index flag 0 or 1 tells the model
    // which pattern.
    loadRandom(40, 30);
    e.Lines1Click();
    writeImage(QStringLiteral("lines_after"));
    index << "lines lines 0\n";
    loadRandom(40, 30);
    e.Grid2Click();
    writeImage(QStringLiteral("gridimage_after"));
    index << "gridimage lines 1\n";

    // ---- Text: placement against Pillow, and the blend on a random background ----
    struct TextCase {
        // One text placement: font, size, anchor point, alignment 0, 1 or 2, opacity and colour.
        const char* name;
        const char* family;
        int size, x, y;
        std::uint8_t alignment;
        int opacity;
        QColor colour;
        QString text;
    } texts[] = {
        {"text_left", "Liberation Sans", 40, 20, 15, 0, 70, QColor(200, 30, 120), QStringLiteral("Orvantica 42")},
        {"text_right", "Liberation Sans", 40, 290, 60, 1, 100, QColor(255, 255, 255), QStringLiteral("M31 Andromeda")},
        {"text_centre", "Liberation Sans", 24, 150, 100, 2, 33, QColor(0, 255, 0), QStringLiteral("gjpqy AWT")},
        {"clip_left", "Liberation Sans", 40, -50, 30, 0, 90, QColor(9, 99, 199), QStringLiteral("Hello, sky!")},
        {"clip_right", "Liberation Sans", 40, 230, 30, 0, 90, QColor(9, 99, 199), QStringLiteral("Hello, sky!")},
        {"clip_top", "Liberation Sans", 40, 40, -20, 0, 90, QColor(9, 99, 199), QStringLiteral("Hello, sky!")},
        {"clip_bottom", "Liberation Sans", 40, 40, 120, 0, 90, QColor(9, 99, 199), QStringLiteral("Hello, sky!")},
        {"block", "DejaVu Sans", 40, 100, 40, 0, 60, QColor(10, 200, 250), QStringLiteral("\u2588\u2588")},
    };
    // All text cases use a 300 × 140 image, and the clip cases place text past each edge.
    const int W = 300, H = 140;
    for (const TextCase& c : texts) {
        // One font per case, used for both the coverage and the blended pass.
        const QFont font = makeTextFont(QLatin1String(c.family), c.size, false, false);
        // Coverage: white at full opacity on black gives 257 × the coverage of each pixel.
        test::loadColourImage(W, H, [](int, int) { return std::uint16_t(0); }, [](int, int) { return std::uint16_t(0); },
                              [](int, int) { return std::uint16_t(0); });
        // White at full opacity on black, so each sample is 257 × that pixel's coverage.
        e.InsertText(c.x, c.y, {font, QColor(255, 255, 255)}, 100, c.alignment, c.text);
        writeImage(QLatin1String(c.name) + QStringLiteral("_cov"));
        // A random background for the real pass, whose result is checked as a blend by the
        // coverage.
        loadRandom(W, H);
        writeImage(QLatin1String(c.name) + QStringLiteral("_before"));
        // The opacity narrows to a byte; all cases stay within 0..100.
        e.InsertText(c.x, c.y, {font, c.colour}, static_cast<std::uint8_t>(c.opacity), c.alignment, c.text);
        writeImage(QLatin1String(c.name) + QStringLiteral("_after"));
        // The family loses its spaces and the text goes in hex so every index field stays a single
        // space-separated word.
        index << c.name << " text " << QString::fromLatin1(c.family).remove(QLatin1Char(' ')) << ' ' << c.size << ' '
              << c.x << ' ' << c.y << ' ' << int(c.alignment) << ' ' << c.opacity << ' ' << c.colour.red() << ' '
              << c.colour.green() << ' ' << c.colour.blue() << ' ' << hexText(c.text) << '\n';
    }

    // Closes the index and runs the script over all the cases at once.
    runCheck();
}

} // namespace
} // namespace orv
