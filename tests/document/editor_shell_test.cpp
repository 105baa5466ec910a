// The editor as a window: its dock widgets, its close, the Selection window docked on showing,
// the recent files and the browser's openers, the homepage and the one-click image actions.

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDockWidget>
#include <QFile>
#include <QMenu>
#include <QRadioButton>
#include <QTextStream>
#include <QToolButton>

#include <gtest/gtest.h>

#include "document/browser_page.h"
#include "document/windows/dock_host.h"
#include "document/windows/selection_window.h"
#include "editor_view_fixture.h"
#include "frame/forms.h"
#include "frame/version.h"
#include "support/reference.h"
#include "support/test_files.h"

namespace orv::test {
namespace {

class EditorShell : public EditorViewTest {
protected:
    void TearDown() override
    {
        for (Form* w : std::initializer_list<Form*>{Form11, Form38, Form15, Form94, Form25, Form98, Form21}) w->Hide();
        // The Selection window as the editor's creation leaves it: docked and shown.
        Form88->dockInto(Form11->Panel1);
        Form11->setBrowserPage(nullptr);
        EditorViewTest::TearDown();
    }
};

TEST_F(EditorShell, DockableWindowShowsHidesAndDocksThroughItsDockWidget)
{
    QDockWidget* dock = dockWidgetOf(*Form15);
    ASSERT_NE(dock, nullptr);
    EXPECT_EQ(dock->parentWidget(), Form11);
    EXPECT_TRUE(dock->isFloating()) << "floating at first";
    EXPECT_EQ(dock->windowTitle(), QStringLiteral("Brightness"));
    for (Form* w : std::initializer_list<Form*>{Form54, Form67, Form42, Form95, Form73, Form94}) EXPECT_NE(dockWidgetOf(*w), nullptr);

    int hidings = 0;
    const auto counting = QObject::connect(Form15, &Form::hidden, [&] { ++hidings; });
    Form15->Show();
    EXPECT_TRUE(dock->isVisible());
    EXPECT_TRUE(Form15->Visible());
    Form15->Hide();
    EXPECT_FALSE(dock->isVisible());
    EXPECT_FALSE(Form15->Visible());
    EXPECT_EQ(hidings, 1);

    // Hiding the window itself takes its dock widget along; so does the dock widget's close box.
    Form15->Show();
    Form15->hide();
    EXPECT_FALSE(dock->isVisible());
    Form15->Show();
    dock->close();
    EXPECT_FALSE(Form15->Visible());
    EXPECT_EQ(hidings, 3);

    // Docked into the editor, it shows and hides with its dock widget there.
    Form11->Show();
    dock->setFloating(false);
    Form15->Show();
    EXPECT_FALSE(dock->isFloating());
    EXPECT_TRUE(Form15->Visible());
    Form15->Hide();
    EXPECT_FALSE(Form15->Visible());
    Form15->Show();
    EXPECT_TRUE(Form15->Visible());
    dock->setFloating(true);
    QObject::disconnect(counting);

    // The caption follows the window's (the language switch translates it).
    Form15->setWindowTitle(QStringLiteral("Helligkeit"));
    EXPECT_EQ(dock->windowTitle(), QStringLiteral("Helligkeit"));
    Form15->setWindowTitle(QStringLiteral("Brightness"));
}

// A dockable window shown again after it was hidden (as an unpinned Apply hides it) keeps its
// controls inside its dock widget, floating or docked: a window that centres itself on the
// desktop does so only as a window of its own.
TEST_F(EditorShell, DockableWindowShownAgainKeepsItsControlsInView)
{
    Form11->Show();
    for (Form* w : std::initializer_list<Form*>{Form15, Form54, Form67, Form42, Form95, Form73, Form94}) {
        QDockWidget* dock = dockWidgetOf(*w);
        ASSERT_NE(dock, nullptr);
        for (const bool floating : {true, false}) {
            SCOPED_TRACE(w->windowTitle().toStdString() + (floating ? ", floating" : ", docked"));
            dock->setFloating(floating);
            for (int showing = 1; showing <= 3; ++showing) {
                SCOPED_TRACE(showing);
                w->Show();
                QCoreApplication::processEvents();
                const QRect area = dock->rect();
                EXPECT_TRUE(area.contains(QRect(w->mapTo(dock, QPoint(0, 0)), w->size())))
                    << "window at " << w->mapTo(dock, QPoint(0, 0)).x() << "," << w->mapTo(dock, QPoint(0, 0)).y();
                for (QWidget* control : w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                    if (!control->isVisible()) continue;
                    EXPECT_TRUE(area.intersects(QRect(control->mapTo(dock, QPoint(0, 0)), control->size())))
                        << control->objectName().toStdString();
                }
                w->Hide();
            }
        }
        dock->setFloating(true);
    }
}

// The close hides every window working on the editor's image (docked ones and those opened from
// its menus too) and raises every toggle.
TEST_F(EditorShell, CloseHidesEveryToolWindowAndRaisesEveryToggle)
{
    Form38->Show();
    Form11->Show();
    const std::initializer_list<Form*> tools = {Form15, Form94, Form25, Form98, Form12, Form88};
    for (Form* w : tools) w->Show();
    const char* toggles[] = {"ToolButton1", "ToolButton16", "ToolButton47", "ToolButton5", "ToolButton13"};
    for (const char* t : toggles) Form11->findChild<QToolButton*>(QString::fromLatin1(t))->setChecked(true);

    Form11->close();

    EXPECT_FALSE(Form11->Visible());
    for (Form* w : tools) EXPECT_FALSE(w->Visible()) << w->objectName().toStdString();
    EXPECT_FALSE(dockWidgetOf(*Form15)->isVisible());
    for (const char* t : toggles) EXPECT_FALSE(Form11->findChild<QToolButton*>(QString::fromLatin1(t))->isChecked()) << t;
    EXPECT_TRUE(Form38->Visible());
    EXPECT_TRUE(scriptedUi().exitCodes.empty());
}

TEST_F(EditorShell, ShowingTheEditorDocksTheSelectionWindow)
{
    Form11->Show();
    Form88->setFloating(true);
    Form88->Hide();
    Form11->Hide();
    Form11->Show();
    EXPECT_FALSE(Form88->isFloating());
    EXPECT_TRUE(Form88->Visible());
}

// Two small files to open: a PNG loads at once in colour, a BMP goes through the "Opening
// bitmap" dialog (which the test leaves open); one that no reader takes.
struct Files {
    QString png, bmp, unknown, broken;
    Files()
    {
        const QString folder = referenceWorkFolder(QStringLiteral("browser"));
        QImage picture(5, 4, QImage::Format_RGB32);
        picture.fill(qRgb(10, 20, 30));
        png = folder + "/ring.png";
        bmp = folder + "/ring.bmp";
        unknown = folder + "/notes.xyz";
        broken = folder + "/broken.png";
        EXPECT_TRUE(picture.save(png));
        EXPECT_TRUE(picture.save(bmp));
        writeBytes(unknown, "nothing");
        writeBytes(broken, "\x89PNG\r\n\x1a\n but not a picture");
    }
};

// Thumbnails reset the view and switch to single-plane menus before the file opens, and put an
// opened file on top of the recent files; the recent files open a file as it is. A file no
// reader takes is reported and leaves view, menus and recent files as they were.
TEST_F(EditorShell, ThumbnailAndRecentFileOpens)
{
    const Files files;
    BrowserPageValues page;
    Form11->setBrowserPage(&page);
    const struct {
        const char* name;
        bool thumbnail;
        QString file;
        bool opens;        // a reader took it (or its dialog was shown)
        int width;         // the image's width afterwards
        bool shiftsReset;
        bool colourMenus;  // "Remove dark frame..." enabled afterwards
        bool listed;       // on top of the recent files afterwards
    } rows[] = {
        {"thumbnail png", true, files.png, true, 5, true, true, true},
        {"recent png", false, files.png, true, 5, false, true, false},
        {"thumbnail bmp", true, files.bmp, true, 3, true, false, true},
        {"recent bmp", false, files.bmp, true, 3, false, true, false},
        {"thumbnail unknown", true, files.unknown, false, 3, false, true, false},
        {"thumbnail broken", true, files.broken, false, 3, false, true, false},
    };
    Form85->RadioButton3->setChecked(true);  // bitmaps through their dialog
    Form85->CheckBox3->setChecked(false);
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        scriptedUi().clear();
        loadColour(3, 2, [](int x, int y) { return std::uint16_t(x + y); });
        Form11->Lock1();
        Form11->ViewShiftX = 7;
        Form11->ViewShiftY = -2;
        Form11->MRUFiles1.clear();
        Form11->MRUFiles1.add(QStringLiteral("/data/older.fits"));
        if (r.thumbnail) {
            page.thumbnail = r.file;
            Form11->JvThumbView1DblClick();
        } else {
            Form11->MRUFiles1Click(r.file);
        }
        EXPECT_EQ(scriptedUi().messages.empty(), r.opens) << scriptedUi().texts().join('\n').toStdString();
        EXPECT_EQ(Form11->ImageWidth, r.width);
        EXPECT_EQ(Form11->ViewShiftX, r.shiftsReset ? 0 : 7);
        EXPECT_EQ(Form11->ViewShiftY, r.shiftsReset ? 0 : -2);
        EXPECT_EQ(Form11->Removedarkframe1->isEnabled(), r.colourMenus);
        EXPECT_EQ(Form11->MRUFiles1.items().first(), r.listed ? r.file : QStringLiteral("/data/older.fits"));
        EXPECT_EQ(Form11->MRUFiles1.items().size(), r.listed ? 2 : 1);
        Form21->Hide();
    }
    Form85->RadioButton4->setChecked(true);
}

TEST_F(EditorShell, RecentFilesMenuListsTheFilesNewestFirst)
{
    const Files files;
    Form11->MRUFiles1.clear();
    Form11->MRUFiles1.add(QStringLiteral("/data/a&b.fits"));
    Form11->MRUFiles1.add(files.png);
    QMenu* menu = Form11->Recentfiles1;
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->menuAction()->isVisible());
    emit menu->aboutToShow();
    emit menu->aboutToShow();  // filled anew each time
    QStringList captions;
    for (QAction* a : menu->actions()) captions << a->text();
    EXPECT_EQ(captions, (QStringList{"Most recently used", "&1 " + files.png, "&2 /data/a&&b.fits"}));
    EXPECT_FALSE(menu->actions().first()->isEnabled());

    Form11->ImageWidth = 0;
    menu->actions()[1]->trigger();
    EXPECT_EQ(Form11->ImageWidth, 5);
    EXPECT_EQ(Form11->MRUFiles1.items().first(), files.png);
}

TEST_F(EditorShell, BrowserMaskAndThumbnailFolder)
{
    BrowserPageValues page;
    Form11->setBrowserPage(&page);
    page.knownOnly = false;
    Form11->CheckBox1Click();
    EXPECT_EQ(page.mask, QStringLiteral("*.*"));
    page.knownOnly = true;
    Form11->CheckBox1Click();
    EXPECT_EQ(page.mask, QStringLiteral("*.fits;*.fit;*.bmp;*.ppm;*.tga;*.jpeg;*.jpg;*.jpe;*.tiff;*.tif;*.png;*.jp2;"
                                        "*.jpc;*.hips;*.hip;*.mng;*.ico;*.cur;*.wmf;*.emf;*.pcx;*.ras;*.gif"));
    page.folder = QStringLiteral("/data/2024-08-11/");
    Form11->DsFancyButton1Click();
    EXPECT_EQ(page.thumbnails, page.folder);
}

TEST_F(EditorShell, HomepageOpensInTheBrowser)
{
    Form11->menuItem("GotoOrvanticahomepage1")->trigger();
    EXPECT_EQ(scriptedUi().openedUrls, std::vector<QUrl>{QUrl(homepageAddress())});
}

// Runs a menu item, or clicks the toolbar button of that name.
void run(const char* item)
{
    if (auto* button = Form11->findChild<QToolButton*>(QString::fromLatin1(item)))
        button->click();
    else
        Form11->menuItem(item)->trigger();
}

// The shortcut and menu actions give what the operations they name give.
TEST_F(EditorShell, ContrastAndHistogramActionsRunTheirOperations)
{
    auto image = [](int x, int y) { return std::uint16_t(900 * x + 1300 * y + 5000); };
    auto planes = [] {
        return planeBytes(Form11->RedPlane) + planeBytes(Form11->GreenPlane) + planeBytes(Form11->BluePlane) +
               planeBytes(Form11->LayerPlane);
    };
    const struct {
        const char* name;
        bool colour;
        const char* item;
        std::function<void()> operation;
    } rows[] = {
        {"less contrast", true, "ToolButton42", [] { Form11->RGBContrast(true, 0.952); }},
        {"more contrast", true, "ToolButton44", [] { Form11->RGBContrast(true, 1.05); }},
        {"more contrast, one plane shown", false, "ToolButton44", [] { Form11->RGBContrast(true, 1.05); }},
        {"uniform, colour", true, "Optimizehistogramuniform1", [] { Form11->RGBOptimizeHistogram(); }},
        {"uniform, one plane", false, "Optimizehistogramuniform1", [] { Form11->OptimizeContrast1Click(); }},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        auto load = [&] {
            loadColour(9, 7, image);
            if (!r.colour) {
                Form11->ActiveChannel = "red";
                Form11->LayerPlane.shareFrom(Form11->RedPlane);
            }
        };
        load();
        r.operation();
        const QByteArray expected = planes();
        load();
        run(r.item);
        EXPECT_EQ(planes(), expected);
        load();
        EXPECT_NE(planes(), expected) << "the operation changes the image";
    }
}

// The four fixed sharpening masks against scipy.ndimage.correlate on a vertical ramp.
TEST_F(EditorShell, SharpeningMasksMatchScipy)
{
    constexpr int w = 11, h = 9;
    auto ramp = [](int x, int y) { return std::uint16_t(2000 + 5000 * y + 3 * (x % 2)); };
    const struct {
        const char* item;
        std::vector<double> mask;
    } rows[] = {
        {"ToolButton45", {0, -1, 0, -1, 12, -1, 0, -1, 0}},
        {"ToolButton46", {0, -1, 0, -1, 7, -1, 0, -1, 0}},
        {"Lightsharpening1", {0, 1, 0, -1, 11, -1, 0, -1, 0}},
        {"Strong1", {0, 1, 0, -1, 4, -1, 0, -1, 0}},
    };
    // The files of the convolution check: planes as rows from the bottom, weights, cases.
    auto rowsFromBottom = [](const ImagePlane& p) {
        QByteArray out;
        for (int y = 1; y <= h; ++y)
            for (int x = 1; x <= w; ++x) out.append(reinterpret_cast<const char*>(&p[x][y]), 2);
        return out;
    };
    const QString folder = referenceWorkFolder(QStringLiteral("sharpening"));
    loadSinglePlane(w, h, ramp);
    writeBytes(folder + "/input.u16", rowsFromBottom(Form11->LayerPlane));
    writeBytes(folder + "/full.u8", QByteArray(w * h, '\xff'));
    writeBytes(folder + "/partial.u8", QByteArray(w * h, '\xff'));
    writeBytes(folder + "/size.txt", QByteArray::number(w) + " " + QByteArray::number(h));
    QFile cases(folder + "/cases.txt");
    ASSERT_TRUE(cases.open(QIODevice::WriteOnly | QIODevice::Text));
    QTextStream out(&cases);
    for (const auto& r : rows) {
        loadSinglePlane(w, h, ramp);
        run(r.item);
        writeBytes(folder + "/" + r.item + ".u16", rowsFromBottom(Form11->LayerPlane));
        out << r.item << " mask full 0 1 9";
        for (double c : r.mask) out << ' ' << c;
        out << ' ' << r.item << ".u16\n";
    }
    out.flush();
    cases.close();
    const auto checked = runReferenceCheck(QStringLiteral("convolution_check.py"), {folder});
    EXPECT_EQ(checked.exitCode, 0) << checked.output.toStdString();
}

} // namespace
} // namespace orv::test
