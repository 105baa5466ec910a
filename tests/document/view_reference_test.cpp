// The rendered view against an independent numpy computation of the display rule and the
// view mapping (tests/reference/view_check.py).

#include <QFile>
#include <QSlider>
#include <QSpinBox>

#include <gtest/gtest.h>

#include <random>

#include <omp.h>

#include "document/editor_module.h"
#include "editor_view_fixture.h"
#include "frame/forms.h"
#include "support/reference.h"

using namespace orv::test;

namespace {

bool writeRaw(const QString& name, const orv::ImagePlane& plane)
{
    QFile f(name);
    if (!f.open(QIODevice::WriteOnly)) return false;
    // Little-endian host: the storage is the file.
    const auto bytes = static_cast<qint64>(plane.size() * sizeof(std::uint16_t));
    return f.write(reinterpret_cast<const char*>(plane.data()), bytes) == bytes;
}

class ViewReference : public EditorViewTest {};

} // namespace

// Small views stay on one thread; the large ones (a view of 700 × 450) are painted in blocks on
// several, and must come out the same on 1, 2 and 8 threads before numpy sees them. Shifts put the
// image's edges inside the view, so blocks are cut at the edges.
TEST_F(ViewReference, RenderedViewMatchesNumpy)
{
    const struct {
        const char* name;
        bool composite;
        int lo, hi, position, shiftX, shiftY;
        int w, h, viewW, viewH;
    } rows[] = {
        {"grey-z1", false, 1000, 50000, 10, -3, 2, 37, 23, 64, 48},
        {"grey-z2.5", false, 1000, 50000, 25, 4, -5, 37, 23, 64, 48},
        {"grey-z0.3", false, 0, 510, 3, 0, 0, 37, 23, 64, 48},
        {"grey-inverted", false, 40000, 20000, 17, -1, 1, 37, 23, 64, 48},
        {"colour-z1", true, 0, 65535, 10, 2, 3, 37, 23, 64, 48},
        {"colour-z1.3", true, 300, 60000, 13, -2, 0, 37, 23, 64, 48},
        {"colour-large-z1", true, 200, 64000, 10, -5, 260, 1090, 700, 700, 450},
        {"colour-large-z2.5", true, 0, 65535, 25, 3, -4, 1090, 700, 700, 450},
        {"grey-large-z1", false, 500, 60000, 10, 397, 0, 1090, 700, 700, 450},
        {"grey-large-z0.7", false, 0, 65535, 7, -11, 9, 1090, 700, 700, 450},
    };
    std::mt19937 random(1234);
    std::uniform_int_distribution<int> sample(0, 65535);
    Form11->BackgroundKind = 0;
    Form11->BackgroundColor = 0x123456;  // screen 0x563412
    const int threadsBefore = omp_get_max_threads();
    for (const auto& row : rows) {
        setViewSize(row.viewW, row.viewH);
        auto f = [&](int, int) { return static_cast<std::uint16_t>(sample(random)); };
        if (row.composite)
            loadColour(row.w, row.h, f);
        else
            loadSinglePlane(row.w, row.h, f);
        Form11->CompositeView = row.composite;
        Form11->SpinEdit9->setValue(row.lo);
        Form11->SpinEdit10->setValue(row.hi);
        Form11->TrackBar1->setValue(row.position);
        Form11->ViewShiftX = row.shiftX;
        Form11->ViewShiftY = row.shiftY;
        QImage first;
        for (int threads : {1, 2, 8}) {
            omp_set_num_threads(threads);
            Form11->CommitOnDraw = false;
            Form11->drawimage();
            if (first.isNull())
                first = ViewBitmap.copy();
            else
                EXPECT_TRUE(ViewBitmap == first) << row.name << " on " << threads << " threads";
        }
        omp_set_num_threads(threadsBefore);

        const QString folder = referenceWorkFolder(QStringLiteral("view-") + row.name);
        QFile params(folder + "/params.txt");
        ASSERT_TRUE(params.open(QIODevice::WriteOnly));
        params.write(QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9\n")
                         .arg(row.w).arg(row.h).arg(row.lo).arg(row.hi).arg(row.position)
                         .arg(row.shiftX).arg(row.shiftY).arg(row.composite ? 1 : 0)
                         .arg(0x563412)
                         .toLatin1());
        params.close();
        if (row.composite) {
            ASSERT_TRUE(writeRaw(folder + "/plane1.raw", Form11->RedPlane));
            ASSERT_TRUE(writeRaw(folder + "/plane2.raw", Form11->GreenPlane));
            ASSERT_TRUE(writeRaw(folder + "/plane3.raw", Form11->BluePlane));
        } else {
            ASSERT_TRUE(writeRaw(folder + "/plane1.raw", Form11->LayerPlane));
        }
        ASSERT_TRUE(ViewBitmap.save(folder + "/view.png"));
        const auto result = runReferenceCheck(QStringLiteral("view_check.py"), {folder});
        EXPECT_EQ(result.exitCode, 0) << row.name << "\n" << result.output.toStdString();
    }
}

// Colour planes whose storage differs (one holds more rows than the image) show the same picture
// as planes of one layout.
TEST_F(ViewReference, PlanesOfDifferentStorageShowTheSamePicture)
{
    setViewSize(700, 450);
    std::mt19937 random(99);
    std::uniform_int_distribution<int> sample(0, 65535);
    loadColour(900, 600, [&](int, int) { return static_cast<std::uint16_t>(sample(random)); });
    for (int position : {10, 25}) {
        Form11->TrackBar1->setValue(position);
        Form11->ViewShiftX = -2;
        Form11->ViewShiftY = 1;
        Form11->CommitOnDraw = false;
        Form11->drawimage();
        const QImage shared = ViewBitmap.copy();
        Form11->GreenPlane.allocate(901, 640);  // the samples stay, the columns grow
        Form11->CommitOnDraw = false;
        Form11->drawimage();
        EXPECT_TRUE(ViewBitmap == shared) << position;
        Form11->GreenPlane.allocate(901, 601);
    }
}
