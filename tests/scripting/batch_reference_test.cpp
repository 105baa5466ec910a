// The batch commands on files made by Pillow and cjpeg, checked by tests/reference/batch_check.py:
// every combining method against a numpy integer model (read back through saveFITS48bit and
// astropy), and the animated GIF files through Pillow and giftext.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSpinBox>

#include "document/windows/editor_window.h"
#include "scripting/batch_fixture.h"
#include "scripting/windows/animated_gif_window.h"
#include "support/editor_test.h"
#include "support/reference.h"
#include "support/test_files.h"

namespace orv::test {
namespace {

class BatchReferenceTest : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        const ReferenceResult made = runReferenceCheck(QStringLiteral("batch_check.py"), {QStringLiteral("fixtures"), folder});
        ASSERT_EQ(made.exitCode, 0) << made.output.toStdString();
    }
    void writeManifest(const QString& name, const QJsonArray& runs)
    {
        writeBytes(QDir(folder).filePath(name), QJsonDocument(runs).toJson());
    }

    QString folder = referenceWorkFolder(QStringLiteral("batch"));
};

TEST_F(BatchReferenceTest, EveryMethodOverEveryListAgainstNumpy)
{
    const struct {
        const char* name;
        QStringList files;
    } cases[] = {
        // Odd widths, an upper-case ending and a picture of another size in the middle (n = 3).
        {"bitmaps", {"p1.bmp", "wide.bmp", "p2.bmp", "p4.BMP"}},
        // Two of three pictures have the first one's size (n = 2).
        {"mismatch", {"p1.bmp", "p2.bmp", "wide.bmp"}},
        // JPEG files from cjpeg (".jpg" and ".JPEG") with a 24-bit and a palette bitmap.
        {"jpeg", {"photo.jpg", "p3.bmp", "photo2.JPEG", "pal8.bmp"}},
        // A first row of another ending is never read: the size comes from the next one.
        {"ending", {"hidden.png", "p2.bmp", "p3.bmp"}},
        {"onerow", {"row1.bmp", "row2.bmp"}},
        {"blackwhite", {"bw1.bmp", "bw2.bmp"}},
        // One usable picture: nothing happens.
        {"single", {"p1.bmp", "wide.bmp"}},
        {"hiddenthenone", {"hidden.png", "p1.bmp"}},
    };
    QJsonArray runs;
    for (const auto& c : cases)
        for (const MethodButton& method : kMethods) {
            const QString label = QStringLiteral("%1_%2").arg(QLatin1String(c.name), QLatin1String(method.name));
            SCOPED_TRACE(label.toStdString());
            Form11->resetToCreationDefaults();
            setBatchList(folder, c.files);
            (Form92->*method.button)->setChecked(true);
            Form92->Button1Click();
            ASSERT_TRUE(scriptedUi().messages.empty()) << scriptedUi().texts().join(QLatin1Char('\n')).toStdString();
            QJsonValue fits;  // null: the editor was left alone
            if (Form11->ImageWidth != 0) {
                fits = label + QStringLiteral(".fits");
                ASSERT_TRUE(Form11->saveFITS48bit(QDir(folder).filePath(fits.toString())));
            }
            runs.append(QJsonObject{{"case", QLatin1String(c.name)},
                                    {"method", QLatin1String(method.name)},
                                    {"files", QJsonArray::fromStringList(c.files)},
                                    {"fits", fits}});
        }
    writeManifest(QStringLiteral("combine.json"), runs);
    const ReferenceResult checked = runReferenceCheck(QStringLiteral("batch_check.py"), {QStringLiteral("combine"), folder});
    EXPECT_EQ(checked.exitCode, 0) << checked.output.toStdString();
    Form92->RadioButton2->setChecked(true);
}

TEST_F(BatchReferenceTest, AnimatedGifThroughPillowAndGiftext)
{
    const struct {
        const char* gif;
        QStringList files;
        int delay;
        bool transparent;
    } exports[] = {
        // Few colours: exact frames; magenta is transparent in the two frames that hold it.
        {"few.gif", {"few1.bmp", "few2.bmp", "few3.bmp"}, 95, true},
        // Many colours, dithered; magenta kept exact in the first frame. Rows of another size or
        // ending add no frame.
        {"smooth.gif", {"smooth1.bmp", "wide.bmp", "hidden.png", "smooth2.bmp"}, 0, true},
        // No transparency asked for, though the colour occurs.
        {"opaque.gif", {"few1.bmp", "p1.bmp", "few2.bmp"}, 20000, false},
        {"jpeg.gif", {"photo.jpg", "photo2.JPEG", "pal8.bmp"}, 130, false},
    };
    scriptedUi().colorAnswers.push_back(QColor(255, 0, 255));
    Form91->chooseSampleColour();
    QJsonArray list;
    for (const auto& e : exports) {
        SCOPED_TRACE(e.gif);
        setBatchList(folder, e.files);
        Form91->SpinEdit1->setValue(e.delay);
        Form91->CheckBox1->setChecked(e.transparent);
        scriptedUi().saveAnswers.push_back(QDir(folder).filePath(QLatin1String(e.gif)));
        Form91->Button1Click();
        ASSERT_TRUE(scriptedUi().messages.empty()) << scriptedUi().texts().join(QLatin1Char('\n')).toStdString();
        ASSERT_TRUE(QFile::exists(QDir(folder).filePath(QLatin1String(e.gif))));
        list.append(QJsonObject{{"gif", QLatin1String(e.gif)},
                                {"files", QJsonArray::fromStringList(e.files)},
                                {"delay", e.delay},
                                {"transparent", e.transparent ? QJsonValue(QJsonArray{255, 0, 255}) : QJsonValue()}});
    }
    writeManifest(QStringLiteral("gif.json"), list);
    const ReferenceResult checked = runReferenceCheck(QStringLiteral("batch_check.py"), {QStringLiteral("gif"), folder});
    EXPECT_EQ(checked.exitCode, 0) << checked.output.toStdString();
    Form91->SpinEdit1->setValue(0);
    Form91->CheckBox1->setChecked(false);
}

} // namespace
} // namespace orv::test
