// Scripts' results checked by tests/reference/script_check.py: a folder run of FITS files made and
// read back by astropy, a saved bitmap read by Pillow, and crops against numpy's slicing.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QRadioButton>
#include <QTextEdit>
#include <QTextStream>

#include <cstdint>

#include "core/file_io.h"
#include "document/windows/editor_window.h"
#include "scripting/script_fixture.h"
#include "scripting/windows/script_editor_window.h"
#include "scripting/windows/script_run_window.h"
#include "support/reference.h"
#include "support/test_files.h"

namespace orv::test {
namespace {

// Adds a single helper to the script fixture: a call to the reference checker, with the test's own
// arguments, whose result must be success.
class ScriptReferenceTest : public ScriptTest {
protected:
    // A non-zero exit fails the test and prints the checker's output, but only as a non-fatal
    // expectation, so the test goes on with its later steps.
    static void expectCheck(const QStringList& arguments)
    {
        const ReferenceResult r = runReferenceCheck(QStringLiteral("script_check.py"), arguments);
        EXPECT_EQ(r.exitCode, 0) << r.output.toStdString();
    }
};

// int32 w, h, then three planes of w × h samples, each row by row from the bottom row.
void writePlanes(const QString& path, const ImagePlane* const (&planes)[3], int w, int h)
{
    QByteArray bytes;
    // Samples are written little-endian and the loops start at 1, so index 0 of each plane is
    // never written. An 11 × 7 image gives 8 + 3 × 11 × 7 × 2 = 470 bytes.
    putLE<std::int32_t>(bytes, w);
    putLE<std::int32_t>(bytes, h);
    for (const ImagePlane* p : planes)
        for (int y = 1; y <= h; ++y)
            for (int x = 1; x <= w; ++x) putLE<std::uint16_t>(bytes, (*p)[x][y]);
    writeBytes(path, bytes);
}

// The planes of the current mode: the three colour planes, or the edited plane three times.
void writeModePlanes(const QString& path)
{
    // Colour planes are sized from ChannelSize[1], while the single edited plane uses ImageWidth
    // and ImageHeight.
    const TForm11& e = *Form11;
    if (e.ActiveChannel == QLatin1String("rgb")) {
        writePlanes(path, {&e.RedPlane, &e.GreenPlane, &e.BluePlane}, e.ChannelSize[1].width, e.ChannelSize[1].height);
    } else {
        writePlanes(path, {&e.LayerPlane, &e.LayerPlane, &e.LayerPlane}, e.ImageWidth, e.ImageHeight);
    }
}

TEST_F(ScriptReferenceTest, FolderRunOfFitsFilesReadByAstropy)
{
    const QString folder = referenceWorkFolder(QStringLiteral("script_fits"));
    // The checker's "fixtures" step runs before the folder is chosen, so the FITS files the job
    // reads are already in the folder.
    expectCheck({QStringLiteral("fixtures"), folder});
    // The second radio button picks a folder run, and row 2 of the file-type list is "FITS
    // (*.fits)".
    Form79->RadioButton2->setChecked(true);
    Form79->ComboBox1->setCurrentIndex(2);
    Form79->chooseFolder(folder);
    Form78->RichEdit1->setPlainText(QStringLiteral("layer(1);\nbrightness(500);\nsave_fits16bit;"));
    Form79->RunScriptJob();
    EXPECT_TRUE(scriptedUi().messages.empty()) << scriptedUi().texts().join('\n').toStdString();
    // One "Done" line is logged per file processed, so three lines means all three fixture files
    // went through the script.
    EXPECT_EQ(logLines().count(QStringLiteral("save_fits16bit;... Done")), 3);
    // The "fits" step compares the inputs in the work folder with the saved results in the output
    // folder.
    expectCheck({QStringLiteral("fits"), folder, outputFolder()});
}

TEST_F(ScriptReferenceTest, SavedBitmapReadByPillow)
{
    const QString folder = referenceWorkFolder(QStringLiteral("script_bmp"));
    loadScriptImage(11, 7, 5);
    writeModePlanes(folder + QStringLiteral("/planes.u16"));
    runScript(QStringLiteral("save_bmp;"));
    // The first save of a run is named save001.bmp. The result is copied next to planes.u16
    // because the checker is given only the work folder. The assertion keeps the checker from
    // running without the file.
    ASSERT_TRUE(QFile::copy(outputFolder() + QStringLiteral("save001.bmp"), folder + QStringLiteral("/save001.bmp")));
    expectCheck({QStringLiteral("bmp"), folder});
}

TEST_F(ScriptReferenceTest, CropIsNumpySlicing)
{
    const QString folder = referenceWorkFolder(QStringLiteral("script_crop"));
    // Bounds are given as x1, y1, x2, y2 on an 11 × 7 image. The "beyond" cases pass ends far
    // outside it, such as x2 = 500, where numpy slicing clamps to the edge. "one_pixel" (10..11 by
    // 6..7) slices out a single pixel.
    const struct {
        const char* name;
        bool colour;
        int x1, y1, x2, y2;
    } cases[] = {
        {"inside_colour", true, 1, 2, 6, 5},
        {"inside_layer", false, 1, 2, 6, 5},
        {"beyond_colour", true, 3, 0, 500, 4},
        {"beyond_layer", false, 0, 4, 12, 900},
        {"whole", true, 0, 0, 11, 7},
        {"one_pixel", true, 10, 6, 11, 7},
    };
    QFile list(folder + QStringLiteral("/cases.txt"));
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    QTextStream index(&list);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case reloads the image with the same salt, so every crop starts from the same
        // pixels.
        c.colour ? loadScriptImage(11, 7, 2) : loadScriptLayer(11, 7, 2);
        const QString stem = folder + QLatin1Char('/') + QLatin1String(c.name);
        writeModePlanes(stem + QStringLiteral(".before"));
        runScript(QStringLiteral("crop(%1;%2;%3;%4);").arg(c.x1).arg(c.y1).arg(c.x2).arg(c.y2));
        EXPECT_TRUE(logLines().last().endsWith(QStringLiteral("... Done")));
        writeModePlanes(stem + QStringLiteral(".after"));
        // cases.txt gets one line per case, "name x1 y1 x2 y2", which ties each .before/.after
        // pair to its bounds.
        index << c.name << ' ' << c.x1 << ' ' << c.y1 << ' ' << c.x2 << ' ' << c.y2 << '\n';
    }
    list.close();
    expectCheck({QStringLiteral("crop"), folder});
}

} // namespace
} // namespace orv::test
