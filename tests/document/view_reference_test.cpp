// The rendered view against an independent numpy computation of the display rule and the
// view mapping (tests/reference/view_check.py).

#include <QFile>
#include <QSlider>
#include <QSpinBox>

#include <gtest/gtest.h>

#include <random>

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

TEST_F(ViewReference, RenderedViewMatchesNumpy)
{
    const struct {
        const char* name;
        bool composite;
        int lo, hi, position, shiftX, shiftY;
    } rows[] = {
        {"grey-z1", false, 1000, 50000, 10, -3, 2},
        {"grey-z2.5", false, 1000, 50000, 25, 4, -5},
        {"grey-z0.3", false, 0, 510, 3, 0, 0},
        {"grey-inverted", false, 40000, 20000, 17, -1, 1},
        {"colour-z1", true, 0, 65535, 10, 2, 3},
        {"colour-z1.3", true, 300, 60000, 13, -2, 0},
    };
    std::mt19937 random(1234);
    std::uniform_int_distribution<int> sample(0, 65535);
    constexpr int w = 37, h = 23;
    setViewSize(64, 48);
    Form11->BackgroundKind = 0;
    Form11->BackgroundColor = 0x123456;  // screen 0x563412
    for (const auto& row : rows) {
        auto f = [&](int, int) { return static_cast<std::uint16_t>(sample(random)); };
        if (row.composite)
            loadColour(w, h, f);
        else
            loadSinglePlane(w, h, f);
        Form11->SpinEdit9->setValue(row.lo);
        Form11->SpinEdit10->setValue(row.hi);
        Form11->TrackBar1->setValue(row.position);
        Form11->ViewShiftX = row.shiftX;
        Form11->ViewShiftY = row.shiftY;
        Form11->CommitOnDraw = false;
        Form11->drawimage();

        const QString folder = referenceWorkFolder(QStringLiteral("view-") + row.name);
        QFile params(folder + "/params.txt");
        ASSERT_TRUE(params.open(QIODevice::WriteOnly));
        params.write(QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9\n")
                         .arg(w).arg(h).arg(row.lo).arg(row.hi).arg(row.position)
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
