// The editor's Browser page: the file list's mask against fnmatch, opening each kind of entry
// by each way of opening, the folder box and the thumbnails.

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QThread>
#include <QtEndian>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>

#include "document/windows/browser_pane.h"
#include "document/windows/editor_window.h"
#include "editor_view_fixture.h"
#include "filters/windows/statistics_window.h"
#include "formats/jpeg_codec.h"
#include "frame/forms.h"
#include "support/hang_guard.h"
#include "support/reference.h"
#include "support/test_files.h"

namespace orv::test {
namespace {

BrowserPane& pane() { return *Form11->browserPane; }

// Runs the event loop until `done` holds; false after `ms` milliseconds.
bool waitUntil(const std::function<bool()>& done, int ms = 10000)
{
    QElapsedTimer waited;
    waited.start();
    while (!done()) {
        if (waited.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(1);
    }
    return true;
}

// Lets the list's model apply what it has delayed (sorting and filtering run on a zero timer).
void settle()
{
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
}

void showFolder(const QString& folder)
{
    ASSERT_TRUE(pane().setListFolder(folder));
    ASSERT_TRUE(waitUntil([] { return pane().listLoaded(); })) << folder.toStdString();
    settle();
}

QByteArray encoded(const QImage& picture, const char* format, int quality = -1)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(picture.save(&buffer, format, quality));
    return bytes;
}

QImage colourPicture(int w, int h)
{
    QImage picture(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) picture.setPixel(x, y, qRgb(x * 255 / w, y * 255 / h, 128));
    return picture;
}

std::uint32_t crc32(const QByteArray& bytes)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (char c : bytes) {
        crc ^= static_cast<std::uint8_t>(c);
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A PNG whose header claims 100000 × 100000 pixels.
QByteArray absurdPng()
{
    QByteArray ihdr("IHDR");
    for (std::uint32_t side : {100000u, 100000u}) {
        char b[4];
        qToBigEndian(side, b);
        ihdr.append(b, 4);
    }
    ihdr.append("\x08\x02\x00\x00\x00", 5);
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    char length[4];
    qToBigEndian(std::uint32_t(13), length);
    png.append(length, 4).append(ihdr);
    char crc[4];
    qToBigEndian(crc32(ihdr), crc);
    png.append(crc, 4);
    return png;
}

class BrowserPaneTest : public EditorViewTest {
protected:
    void SetUp() override
    {
        EditorViewTest::SetUp();
        Form11->setBrowserPage(nullptr);
        pane().CheckBox1->setChecked(true);
        pane().CheckBox4->setChecked(false);
    }
    void TearDown() override
    {
        pane().CheckBox1->setChecked(true);
        pane().CheckBox4->setChecked(false);
        EditorViewTest::TearDown();
    }
};

// With "show only known file formats" the list shows the files whose names a pattern of the
// known-format mask matches, whatever their case (fnmatch on case-folded names decides), and
// every folder; without it every file, also one without a full stop.
TEST_F(BrowserPaneTest, MaskShowsWhatFnmatchMatches)
{
    QTemporaryDir dir;
    for (const char* name : {"a.FIT", "b.fits", "c.Jpg", "d.txt", "e.GIF", "f.tif", "g", ".hidden.Png", "h.fits.bak"})
        writeBytes(dir.filePath(name), "x");
    for (const char* name : {"sub", ".config", "folder.txt"}) ASSERT_TRUE(QDir(dir.path()).mkdir(name));
    showFolder(dir.path());
    for (bool known : {true, false}) {
        SCOPED_TRACE(known);
        pane().CheckBox1->setChecked(known);
        settle();
        EXPECT_EQ(pane().fileMask(), known ? knownFormatMask() : allFilesMask());
        const QString shown = referenceWorkFolder("browser-mask") + "/shown.txt";
        writeBytes(shown, (pane().shownNames().join('\n') + '\n').toUtf8());
        const auto checked = runReferenceCheck("browser_check.py", {"mask", dir.path(), shown, pane().fileMask()});
        EXPECT_EQ(checked.exitCode, 0) << checked.output.toStdString();
    }
}

// Each kind of entry, opened by a double click, by Ctrl+O in the list and by the list's menu:
// " .." goes up, a folder is entered (the folder box and the editor's folder follow), a file
// opens in the editor with the view at the origin and on top of the recent files, a file no
// reader takes is reported; nothing without a selected entry. The hourglass is gone afterwards.
TEST_F(BrowserPaneTest, OpeningEachKindOfEntry)
{
    QTemporaryDir dir;
    const QString root = QDir::cleanPath(dir.path());
    ASSERT_TRUE(QDir(root).mkdir("sub"));
    writeBytes(root + "/pic.png", encoded(colourPicture(4, 3), "PNG"));
    writeBytes(root + "/note.xyz", "not a picture");
    pane().CheckBox1->setChecked(false);  // every file, the unknown ending too
    enum class How { DoubleClick, CtrlO, Menu };
    const struct {
        const char* entry;
        How how;
        BrowserItemKind kind;
        QString folderAfter;  // the list's folder afterwards
        bool opens;           // the image is the file's afterwards
        bool reported;        // a message was shown
    } rows[] = {
        {"..", How::DoubleClick, BrowserItemKind::Parent, QFileInfo(root).absolutePath(), false, false},
        {"..", How::CtrlO, BrowserItemKind::Parent, QFileInfo(root).absolutePath(), false, false},
        {"sub", How::DoubleClick, BrowserItemKind::Folder, root + "/sub", false, false},
        {"sub", How::Menu, BrowserItemKind::Folder, root + "/sub", false, false},
        {"pic.png", How::DoubleClick, BrowserItemKind::File, root, true, false},
        {"pic.png", How::CtrlO, BrowserItemKind::File, root, true, false},
        {"pic.png", How::Menu, BrowserItemKind::File, root, true, false},
        {"note.xyz", How::DoubleClick, BrowserItemKind::File, root, false, true},
        {"", How::CtrlO, BrowserItemKind::None, root, false, false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.entry) + " by " + std::to_string(int(r.how)));
        scriptedUi().clear();
        loadColour(2, 2, [](int x, int y) { return std::uint16_t(x + y); });
        Form11->ViewShiftX = 5;
        Form11->ViewShiftY = -3;
        Form16->PointPicked = true;
        Form11->MRUFiles1.clear();
        Form11->MRUFiles1.add("/data/older.fits");
        showFolder(root);
        QListView* list = pane().KwFilelistView281;
        list->clearSelection();
        const QModelIndex index = *r.entry ? pane().itemNamed(r.entry) : QModelIndex();
        if (*r.entry) {
            ASSERT_TRUE(index.isValid());
            list->setCurrentIndex(index);
        }
        EXPECT_EQ(pane().itemKind(index), r.kind);
        if (r.kind == BrowserItemKind::Parent) EXPECT_EQ(index.data().toString(), " ..");

        switch (r.how) {
        case How::DoubleClick: emit list->doubleClicked(index); break;
        case How::CtrlO: {
            // The list takes Ctrl+O before "File" > "Open..." can.
            QKeyEvent shortcut(QEvent::ShortcutOverride, Qt::Key_O, Qt::ControlModifier);
            shortcut.ignore();
            QCoreApplication::sendEvent(list, &shortcut);
            EXPECT_TRUE(shortcut.isAccepted());
            QKeyEvent press(QEvent::KeyPress, Qt::Key_O, Qt::ControlModifier);
            QCoreApplication::sendEvent(list, &press);
            break;
        }
        case How::Menu: pane().listMenu->actions().at(0)->trigger(); break;
        }

        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        EXPECT_TRUE(scriptedUi().fileDialogs.empty());
        EXPECT_EQ(pane().listFolder(), r.folderAfter);
        EXPECT_EQ(pane().selectedFolder(), r.folderAfter);
        EXPECT_EQ(Form11->FileListFolder, r.folderAfter);
        EXPECT_EQ(!scriptedUi().messages.empty(), r.reported) << scriptedUi().texts().join('\n').toStdString();
        EXPECT_EQ(Form11->ImageWidth, r.opens ? 4 : 2);
        EXPECT_EQ(Form11->ViewShiftX, r.opens ? 0 : 5);
        EXPECT_EQ(Form16->PointPicked, !r.opens);
        EXPECT_EQ(Form11->MRUFiles1.items().first(), r.opens ? root + "/pic.png" : QStringLiteral("/data/older.fits"));
    }
    // "Refresh" reads the folder anew: a file made since shows.
    showFolder(root);
    writeBytes(root + "/new.fits", "x");
    pane().listMenu->actions().at(1)->trigger();
    ASSERT_TRUE(waitUntil([] { return pane().listLoaded() && pane().itemNamed("new.fits").isValid(); }));
    Form16->PointPicked = false;
}

// The folder box moves the list; while the hidden "show thumbnails" is checked the thumbnails
// follow the folder box, otherwise only "Show thumbnails" moves them. A stored folder that no
// longer exists leaves the list where it is.
TEST_F(BrowserPaneTest, FolderBoxListAndThumbnailsFollowEachOther)
{
    QTemporaryDir one, two;
    const QString a = QDir::cleanPath(one.path()), b = QDir::cleanPath(two.path());
    showFolder(a);
    pane().setThumbnailFolder(a);
    pane().KwDirTreeCombo281->choose(b);
    EXPECT_EQ(pane().listFolder(), b);
    EXPECT_EQ(Form11->FileListFolder, b);
    EXPECT_EQ(pane().thumbnailFolder(), a) << "\"show thumbnails\" is unchecked";
    pane().DsFancyButton1->click();
    EXPECT_EQ(pane().thumbnailFolder(), b);

    pane().CheckBox4->setChecked(true);  // its click handler shows the folder box's folder
    pane().KwDirTreeCombo281->choose(a);
    EXPECT_EQ(pane().listFolder(), a);
    EXPECT_EQ(pane().thumbnailFolder(), a);

    Form11->setFileListFolder(b + "/gone");
    EXPECT_EQ(Form11->FileListFolder, b + "/gone");
    EXPECT_EQ(pane().listFolder(), a);
    Form11->setFileListFolder(b);
    EXPECT_EQ(pane().listFolder(), b);
    EXPECT_EQ(pane().KwDirTreeCombo281->path(), b);
    EXPECT_EQ(pane().thumbnailFolder(), b);
    EXPECT_TRUE(waitUntil([] { return !pane().thumbnailsPending(); }));
}

// The decoder of one thumbnail: reduced to the box with its aspect, never enlarged; nothing for
// files it must not or cannot draw.
TEST_F(BrowserPaneTest, ThumbnailDecoding)
{
    QTemporaryDir dir;
    const QByteArray jpeg = encoded(colourPicture(800, 600), "JPG", 90);
    writeBytes(dir.filePath("big.jpg"), jpeg);
    writeBytes(dir.filePath("cut.jpg"), jpeg.left(jpeg.size() / 2));
    writeBytes(dir.filePath("absurd.png"), absurdPng());
    writeBytes(dir.filePath("small.bmp"), encoded(colourPicture(40, 30), "BMP"));
    writeBytes(dir.filePath("tall.bmp"), encoded(colourPicture(50, 400), "BMP"));
    writeBytes(dir.filePath("drawing.pcx"), encoded(colourPicture(40, 30), "BMP"));
    writeBytes(dir.filePath("text.gif"), "GIF89a but nothing else");
    QFile::copy(Form1->ProgramFolder + "img/zoom.ico", dir.filePath("zoom.ico"));
    ASSERT_EQ(::mkfifo(dir.filePath("pipe.bmp").toLocal8Bit().constData(), 0600), 0);
    const struct {
        const char* file;
        QSize size;  // empty: no picture
    } rows[] = {
        {"big.jpg", QSize(100, 75)}, {"cut.jpg", QSize()},      {"absurd.png", QSize()},
        {"small.bmp", QSize(40, 30)}, {"tall.bmp", QSize(12, 100)}, {"drawing.pcx", QSize()},
        {"text.gif", QSize()},        {"zoom.ico", QSize(32, 32)}, {"pipe.bmp", QSize()},
        {"missing.bmp", QSize()},
    };
    const HangGuard guard("decoding thumbnails");
    for (const auto& r : rows) {
        SCOPED_TRACE(r.file);
        const QImage picture = decodeThumbnail(dir.filePath(r.file), QSize(100, 100));
        if (r.size.isEmpty()) EXPECT_TRUE(picture.isNull());
        else EXPECT_EQ(picture.size(), r.size);
    }
    // libjpeg's reduction: the strongest that still covers the picture fitted into the box.
    const PictureResult reduced = decodeJpegPreview(jpeg, QSize(100, 100), kThumbnailDecodeBytes);
    ASSERT_TRUE(reduced.ok());
    EXPECT_EQ(reduced.picture.size(), QSize(100, 75));
    EXPECT_EQ(decodeJpegPreview(jpeg, QSize(300, 300), kThumbnailDecodeBytes).picture.size(), QSize(400, 300));
    EXPECT_EQ(decodeJpegPreview(jpeg, QSize(1000, 1000), kThumbnailDecodeBytes).picture.size(), QSize(800, 600));
    EXPECT_FALSE(decodeJpegPreview(jpeg, QSize(800, 600), 1000).ok()) << "over the memory limit";
}

// The view lists the admitted files of a folder sorted by name, decodes them off the UI thread,
// shows placeholders for what it cannot draw, and a double click opens a thumbnail's file.
TEST_F(BrowserPaneTest, ThumbnailViewOfAFolder)
{
    QTemporaryDir dir;
    const QByteArray jpeg = encoded(colourPicture(300, 200), "JPG", 90);
    writeBytes(dir.filePath("a.jpg"), jpeg);
    writeBytes(dir.filePath("B.bmp"), encoded(colourPicture(40, 30), "BMP"));
    writeBytes(dir.filePath("c.pcx"), "x");
    writeBytes(dir.filePath("d.JPG"), jpeg.left(jpeg.size() / 2));
    writeBytes(dir.filePath("e.png"), encoded(colourPicture(10, 10), "PNG"));
    writeBytes(dir.filePath("f.txt"), "x");
    writeBytes(dir.filePath("g.wmf"), "x");
    pane().setThumbnailFolder(dir.path());
    ASSERT_TRUE(waitUntil([] { return !pane().thumbnailsPending(); }));
    const QStringList names = {"a.jpg", "B.bmp", "c.pcx", "d.JPG", "g.wmf"};
    ASSERT_EQ(pane().thumbnailCount(), names.size());
    for (int row = 0; row < names.size(); ++row) {
        SCOPED_TRACE(names[row].toStdString());
        EXPECT_EQ(pane().thumbnailPath(row), dir.filePath(names[row]));
        const bool placeholder = names[row] == "c.pcx" || names[row] == "d.JPG" || names[row] == "g.wmf";
        EXPECT_EQ(pane().thumbnailIsPlaceholder(row), placeholder);
        EXPECT_FALSE(pane().JvThumbView1->item(row)->icon().isNull());
    }
    EXPECT_EQ(pane().JvThumbView1->item(0)->icon().availableSizes().value(0), QSize(100, 66));

    scriptedUi().clear();
    Form11->MRUFiles1.clear();
    Form85->RadioButton4->setChecked(true);  // bitmaps without their dialog
    emit pane().JvThumbView1->itemDoubleClicked(pane().JvThumbView1->item(1));
    EXPECT_TRUE(scriptedUi().messages.empty()) << scriptedUi().texts().join('\n').toStdString();
    EXPECT_EQ(Form11->ImageWidth, 40);
    EXPECT_EQ(Form11->MRUFiles1.items().value(0), dir.filePath("B.bmp"));

    // Another folder drops the thumbnails of the first, also those still being decoded.
    QTemporaryDir empty;
    pane().setThumbnailFolder(dir.path());
    pane().setThumbnailFolder(empty.path());
    ASSERT_TRUE(waitUntil([] { return !pane().thumbnailsPending(); }));
    settle();
    EXPECT_EQ(pane().thumbnailCount(), 0);
}

} // namespace
} // namespace orv::test
