// Every writer on a full disk: a file-size limit (ulimit -f) stands in for the disk, once letting
// nothing through and once a few bytes. The file written over must stay byte for byte as it was,
// no temporary file may be left beside it, and the user gets one message that gives the reason.

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QListWidget>
#include <QTemporaryDir>
#include <QWidget>

#include <functional>

#include "acquisition/windows/camera_control_window.h"
#include "document/windows/clipboard_snapshots_window.h"
#include "document/windows/editor_window.h"
#include "filters/windows/fft_window.h"
#include "formats/bmp_writer.h"
#include "formats/windows/editor_file_commands.h"
#include "formats/windows/format_registry.h"
#include "pixelops/windows/pseudo_color_settings_window.h"
#include "platform/chart_bitmap.h"
#include "scripting/windows/animated_gif_window.h"
#include "scripting/windows/batch_window.h"
#include "support/editor_test.h"
#include "support/file_size_limit.h"
#include "support/test_files.h"

namespace orv::test {
namespace {

using namespace orv::formats;

const QByteArray kOldBytes("the file as it was before the save");

// The questions asked before a file is replaced; they are answered Yes and are not the message
// looked for.
bool isOverwriteQuestion(const RecordedMessage& m) { return m.buttons == MsgButtons(MsgYes | MsgNo); }

class AtomicWrites : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        Form11->DisplayMin = 0;
        Form11->DisplayMax = 65535;
        Form11->DisplayScale = 255.0 / 65535;
    }

    static void colourImage(int w, int h)
    {
        TForm11& e = *Form11;
        e.ImageWidth = w;
        e.ImageHeight = h;
        TImagePlane* planes[3] = {&e.RedPlane, &e.GreenPlane, &e.BluePlane};
        for (int c = 0; c < 3; ++c) {
            *planes[c] = makePlane(w, h, [c](int x, int y) { return static_cast<std::uint16_t>(997 * x + 311 * y + 4099 * c); });
            e.ChannelSize[c + 1] = {w, h};
        }
        e.RedLoaded = e.GreenLoaded = e.BlueLoaded = true;
        e.ActiveChannel = "rgb";
        e.SetArraySize(w, h);
    }

    static void layerImage(int w, int h)
    {
        colourImage(w, h);
        TForm11& e = *Form11;
        e.ActiveChannel = "red";
        for (int x = 1; x <= w; ++x)
            for (int y = 1; y <= h; ++y) e.LayerPlane[x][y] = e.RedPlane[x][y];
    }

    // Writes `name` in a folder of its own over an old file with `save`, under each limit, and
    // checks what is left.
    static void expectOldFileKept(const QString& what, const QString& name, const std::function<void(const QString&)>& save)
    {
        for (const rlim_t limit : {rlim_t(0), rlim_t(2)}) {
            SCOPED_TRACE(QStringLiteral("%1, limit %2").arg(what).arg(limit).toStdString());
            QTemporaryDir dir;
            const QString path = dir.filePath(name);
            writeBytes(path, kOldBytes);
            scriptedUi().clear();
            {
                const FileSizeLimit full(limit);
                save(path);
            }
            EXPECT_EQ(fileBytes(path), kOldBytes);
            EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                      QStringList{name});
            QStringList texts;
            for (const RecordedMessage& m : scriptedUi().messages)
                if (!isOverwriteQuestion(m)) texts << m.text;
            ASSERT_EQ(texts.size(), 1) << texts.join('\n').toStdString();
            EXPECT_TRUE(texts[0].contains(QString::fromLocal8Bit(fileTooLargeText()))) << texts[0].toStdString();
            EXPECT_TRUE(texts[0].contains(path)) << texts[0].toStdString();
        }
    }
};

// The editor's writers, every format of both save lists, as Save runs them.
TEST_F(AtomicWrites, EveryFormatTheEditorSaves)
{
    const struct {
        bool colour;
        const std::vector<SaveFilter>& filters;
    } lists[] = {{false, layerSaveFilters()}, {true, colourSaveFilters()}};
    for (const auto& list : lists) {
        for (const SaveFilter& filter : list.filters) {
            if (list.colour) colourImage(12, 9);
            else layerImage(12, 9);
            const int quality = filter.action == SaveAction::JpegDialog ? 85 : 0;
            expectOldFileKept(filter.description, QStringLiteral("kept") + filter.extension, [&](const QString& path) {
                EXPECT_FALSE(writeWith(filter.writer, path, quality));
            });
        }
    }
}

// The program's other files: palettes, task lists, spectra and their pictures, charts, animations.
TEST_F(AtomicWrites, TheProgramsOtherFiles)
{
    auto chosen = [](const QString& path) { scriptedUi().saveAnswers.push_back(path); };

    expectOldFileKept(QStringLiteral("palette"), QStringLiteral("kept.pal"), [&](const QString& path) {
        chosen(path);
        Form45->Save1Click();
    });
    expectOldFileKept(QStringLiteral("task list"), QStringLiteral("kept.tsk"), [&](const QString& path) {
        chosen(path);
        Form1->Savetasklist1Click();
    });

    layerImage(16, 12);
    Form11->FFT1Click();
    expectOldFileKept(QStringLiteral("spectrum file"), QStringLiteral("kept.fft"), [&](const QString& path) {
        chosen(path);
        Form37->SaveFFT1Click();
    });
    expectOldFileKept(QStringLiteral("spectrum picture"), QStringLiteral("kept.bmp"), [&](const QString& path) {
        chosen(path);
        Form37->SavetoBMP1Click();
    });
    Form37->Hide();

    QWidget chart;
    chart.resize(40, 30);
    FileDialogMemory memory;
    expectOldFileKept(QStringLiteral("chart"), QStringLiteral("kept.bmp"), [&](const QString& path) {
        chosen(path);
        saveChartAsBitmap(&chart, memory);
    });

    QTemporaryDir pictures;
    QImage frame(10, 8, QImage::Format_RGB888);
    frame.fill(Qt::darkCyan);
    const QString first = pictures.filePath(QStringLiteral("a.bmp"));
    const QString second = pictures.filePath(QStringLiteral("b.bmp"));
    writeBytes(first, encodeBitmap32(frame));
    writeBytes(second, encodeBitmap32(frame));
    Form63->ListBox1->clear();
    Form63->ListBox1->addItems({first, second});
    expectOldFileKept(QStringLiteral("animated GIF"), QStringLiteral("kept.gif"), [&](const QString& path) {
        chosen(path);
        Form91->Button1Click();
    });
    Form63->ListBox1->clear();
}

// A channel snapshot on a full disk: a message with the reason and no file, complete or not.
TEST_F(AtomicWrites, AChannelSnapshotIsWrittenWholeOrNotAtAll)
{
    layerImage(12, 9);
    const QString folder = TForm20::historyFolder();
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    {
        const FileSizeLimit full(5);
        Form20->SaveHistory();
    }
    EXPECT_TRUE(QDir(folder).entryList({QStringLiteral("*.tmp"), QStringLiteral("*save_*")}, QDir::Files | QDir::Hidden).isEmpty());
    ASSERT_EQ(scriptedUi().messages.size(), 1u);
    EXPECT_TRUE(scriptedUi().messages[0].text.contains(QString::fromLocal8Bit(fileTooLargeText())));
}

} // namespace
} // namespace orv::test
