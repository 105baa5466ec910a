// The Layers list: what choosing a row does in each colour space and mode, the conversions it
// runs against numpy and scikit-image (tests/reference/colour_space_check.py), and a real click
// on the list after a colour FITS file was opened from the command line.

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QMouseEvent>
#include <QTabWidget>
#include <QTextStream>

#include <gtest/gtest.h>

#include <array>
#include <functional>

#include "document/layer_rows.h"
#include "document/undo_history.h"
#include "document/windows/clipboard_snapshots_window.h"
#include "editor_view_fixture.h"
#include "formats/fits_codec.h"
#include "frame/forms.h"
#include "frame/startup_completion.h"
#include "pixelops/colour_space.h"
#include "support/reference.h"

namespace orv::test {
namespace {

using Planes = std::array<ImagePlane, 3>;

// Every helper below works over W × H, so each plane passed to converted or samePlanes must have
// this size.
constexpr int W = 7, H = 5;

// Distinct colours: every pixel of the fixture differs in each plane.
std::uint16_t colourSample(int x, int y, int p)
{
    // The x * y term keeps samples from being linear in x and y, and % 65536 keeps them in 16
    // bits; for example (1, 1, 1) gives 8111 + 12007 + 21001 + 733 = 41852.
    return static_cast<std::uint16_t>((x * 8111 + y * 12007 + p * 21001 + x * y * 733) % 65536);
}

Planes planesNow()
{
    // Clones the planes so they can be compared with the editor's planes after a row is chosen.
    return {Form11->RedPlane.clone(), Form11->GreenPlane.clone(), Form11->BluePlane.clone()};
}

Planes converted(Planes planes, std::initializer_list<ColourSpaceTransform> steps)
{
    // The planes are taken by value and converted in place, step by step; a step that returns
    // false fails the test, but the remaining steps still run.
    for (ColourSpaceTransform t : steps) EXPECT_TRUE(transformColourSpace(planes[0], planes[1], planes[2], W, H, t));
    return planes;
}

bool samePlanes(const Planes& a, const Planes& b)
{
    for (std::size_t i = 0; i < 3; ++i)
        if (!samePixels(a[i], b[i], W, H)) return false;
    return true;
}

void writePlanes(QFile& f, const Planes& planes)
{
    // Writes column by column: for each x from 1 to W, the H samples starting at index 1, which is
    // 2 * H bytes in the machine's byte order.
    for (const ImagePlane& p : planes)
        for (int x = 1; x <= W; ++x) f.write(reinterpret_cast<const char*>(p[x] + 1), 2 * H);
}

class LayersPanel : public EditorViewTest {
protected:
    // The fixture's planes, converted into `space` ("RGB", "YIQ", "XYZ", "CMY" or another name,
    // whose planes are RGB), shown in colour mode or as channel 1..3.
    void load(const QString& space, int channel)
    {
        // All three planes are reloaded first, so each call starts from the same RGB samples
        // whatever the last row left behind.
        for (int c = 1; c <= 3; ++c) loadChannel(c, W, H, [c](int x, int y) { return colourSample(x, y, c); });
        TForm11& e = *Form11;
        Planes p = planesNow();
        if (space == QLatin1String("YIQ")) p = converted(std::move(p), {ColourSpaceTransform::RGBtoYIQ});
        if (space == QLatin1String("XYZ")) p = converted(std::move(p), {ColourSpaceTransform::RGBtoXYZ});
        // Any other space name keeps the RGB samples unchanged, which is how the unknown "N/A"
        // space reaches the editor.
        if (space == QLatin1String("CMY")) p = converted(std::move(p), {ColourSpaceTransform::Complement});
        e.RedPlane = std::move(p[0]);
        e.GreenPlane = std::move(p[1]);
        e.BluePlane = std::move(p[2]);
        e.ColorSpace = space;
        e.ImageWidth = W;
        e.ImageHeight = H;
        e.SelectionMask = makeMask(W, H);
        if (channel == 0) {
            e.LayerPlane.allocate(W + 1, H + 1);
            e.ActiveChannel = "rgb";
            e.CompositeView = true;
            e.Lock1();
        } else {
            TImagePlane* planes[] = {nullptr, &e.RedPlane, &e.GreenPlane, &e.BluePlane};
            // Shares the plane rather than copying it, which the shown-row test checks with
            // sharesWith.
            e.LayerPlane.shareFrom(*planes[channel]);
            static const char* const names[] = {"", "red", "green", "blue"};
            e.ActiveChannel = names[channel];
            e.UnLock1();
        }
        // A view-only redraw writes the list's rows as the planes are.
        e.CommitOnDraw = false;
        e.drawimage();
        // Zeroed after the load's own redraw, so the count covers only what the test does
        // afterwards.
        snapshots = 0;
    }
};

// Checks planLayerRow without the editor: rows come in groups of four per target space, so target
// is row / 4 and the expected channel is row % 4, with 0 the composite.
TEST(LayerRows, PlanGoesThroughRgbAndTakesUnknownCompleteSpacesAsRgb)
{
    using S = LayerSpace;
    // An unknown or empty name with complete planes is taken as RGB; with incomplete planes (the
    // N/A row 5 case) no step to or from RGB is planned.
    const struct {
        const char* space;
        bool complete;
        int row;
        bool valid, toRgb;
        S from;
        bool fromRgb, takenAsRgb;
        int channel;
    } rows[] = {
        {"RGB", true, 5, true, false, S::RGB, true, false, 1},
        {"RGB", true, 2, true, false, S::RGB, false, false, 2},
        {"YIQ", true, 0, true, true, S::YIQ, false, false, 0},
        {"XYZ", true, 7, true, true, S::XYZ, true, false, 3},
        {"CMY", true, 13, true, false, S::RGB, false, false, 1},
        {"CMY", true, 10, true, true, S::CMY, true, false, 2},
        {"N/A", true, 4, true, false, S::RGB, true, true, 0},
        {"N/A", true, 3, true, false, S::RGB, false, true, 3},
        {"N/A", false, 5, true, false, S::RGB, false, false, 1},
        {"", true, 12, true, false, S::RGB, true, true, 0},
        {"RGB", true, 16, false, false, S::RGB, false, false, 0},
        {"RGB", true, -1, false, false, S::RGB, false, false, 0},
    };
    // Example: XYZ row 7 plans a step from XYZ to RGB, then from RGB to target 7 / 4 = 1, showing
    // channel 7 % 4 = 3.
    for (const auto& r : rows) {
        const LayerRowPlan p = planLayerRow(QString::fromLatin1(r.space), r.complete, r.row);
        const std::string at = std::string(r.space) + " row " + std::to_string(r.row);
        EXPECT_EQ(p.valid, r.valid) << at;
        // Row 16 (16 / 4 = 4, past the last group) and row -1 are invalid, and no other field of
        // their plans is checked.
        if (!r.valid) continue;
        EXPECT_EQ(p.toRgb, r.toRgb) << at;
        // from is checked only when a step to RGB is planned.
        if (r.toRgb) EXPECT_EQ(p.from, r.from) << at;
        EXPECT_EQ(p.fromRgb, r.fromRgb) << at;
        EXPECT_EQ(p.target, static_cast<S>(r.row / 4)) << at;
        EXPECT_EQ(p.takenAsRgb, r.takenAsRgb) << at;
        EXPECT_EQ(p.channel, r.channel) << at;
    }
}

TEST_F(LayersPanel, RowsConvertThroughRgbThenShowTheirChannelWithoutAnUndoSlot)
{
    using T = ColourSpaceTransform;
    // A row in the current space converts nothing: CMY row 13 only switches to channel 13 % 4 = 1,
    // shown as "red".
    const struct {
        const char* space;
        int channel;  // shown before: 0 the composite, 1..3 a plane
        int row;
        std::vector<T> steps;  // the conversion the row needs
        const char* spaceAfter;
        const char* channelAfter;
    } rows[] = {
        {"RGB", 0, 5, {T::RGBtoYIQ}, "YIQ", "red"},
        {"RGB", 2, 4, {T::RGBtoYIQ}, "YIQ", "rgb"},
        {"YIQ", 1, 0, {T::YIQtoRGB}, "RGB", "rgb"},
        {"YIQ", 0, 3, {T::YIQtoRGB}, "RGB", "blue"},
        {"XYZ", 0, 6, {T::XYZtoRGB, T::RGBtoYIQ}, "YIQ", "green"},
        {"XYZ", 3, 15, {T::XYZtoRGB, T::Complement}, "CMY", "blue"},
        {"CMY", 1, 9, {T::Complement, T::RGBtoXYZ}, "XYZ", "red"},
        {"CMY", 2, 13, {}, "CMY", "red"},
        {"RGB", 0, 11, {T::RGBtoXYZ}, "XYZ", "blue"},
        // Complete planes in no known space are taken as RGB.
        {"N/A", 0, 5, {T::RGBtoYIQ}, "YIQ", "red"},
        {"N/A", 0, 2, {}, "RGB", "green"},
        {"N/A", 3, 0, {}, "RGB", "rgb"},
    };
    TForm11& e = *Form11;
    for (const auto& r : rows) {
        const std::string at = std::string(r.space) + " row " + std::to_string(r.row);
        load(QString::fromLatin1(r.space), r.channel);
        Planes want = planesNow();
        // The expected planes get the row's steps in the plan's order: first out of the current
        // space to RGB, then from RGB to the target.
        for (T t : r.steps) want = converted(std::move(want), {t});
        e.selectLayerRow(r.row);
        EXPECT_TRUE(samePlanes(planesNow(), want)) << at;
        EXPECT_EQ(e.ColorSpace, QString::fromLatin1(r.spaceAfter)) << at;
        EXPECT_EQ(e.ActiveChannel, QString::fromLatin1(r.channelAfter)) << at;
        // LayerPlane is compared only when a single plane is shown; rows that show the composite
        // expect Filters1 to be disabled.
        const int plane = channelNumber(e.ActiveChannel);
        if (plane != 0) {
            EXPECT_TRUE(samePixels(e.LayerPlane, want[static_cast<std::size_t>(plane - 1)], W, H)) << at;
        }
        EXPECT_EQ(e.Filters1->isEnabled(), plane != 0) << at;
        // Choosing a row must take no undo snapshot, even when it rewrote all three planes.
        EXPECT_EQ(snapshots, 0) << at;
        EXPECT_EQ(e.ListBox2->currentRow(), r.row) << at;
    }
}

TEST_F(LayersPanel, ShownRowOnlyRedrawsAndDashOrOutsideRowsDoNothing)
{
    TForm11& e = *Form11;
    load(QStringLiteral("YIQ"), 2);
    const Planes before = planesNow();
    std::uint64_t redraws = e.redrawCount;
    // Row 6 is YIQ, which is already the space, and channel 6 % 4 = 2, already shown, so choosing
    // it only redraws once.
    e.selectLayerRow(6);
    EXPECT_EQ(e.redrawCount, redraws + 1);
    EXPECT_TRUE(e.LayerPlane.sharesWith(e.GreenPlane));
    EXPECT_TRUE(samePlanes(planesNow(), before));
    EXPECT_EQ(e.ActiveChannel, QStringLiteral("green"));
    EXPECT_EQ(snapshots, 0);

    redraws = e.redrawCount;
    // Rows outside the four groups must not redraw.
    for (int row : {-1, 16, 40}) e.selectLayerRow(row);
    EXPECT_EQ(e.redrawCount, redraws);

    // With the blue plane missing, every row but the red and green planes shows "-".
    load(QStringLiteral("RGB"), 1);
    e.BlueLoaded = false;
    e.CommitOnDraw = false;
    e.drawimage();
    ASSERT_EQ(e.ListBox2->item(4)->text(), QStringLiteral("-"));
    ASSERT_EQ(e.ListBox2->item(3)->text(), QStringLiteral("-"));
    redraws = e.redrawCount;
    // Rows 0, 4 and 12 need blue for a composite, row 7 needs it for a conversion, and row 3 is
    // blue itself; none of them may redraw or show a message.
    for (int row : {0, 3, 4, 7, 12}) e.selectLayerRow(row);
    EXPECT_EQ(e.redrawCount, redraws);
    EXPECT_EQ(e.ColorSpace, QStringLiteral("RGB"));
    EXPECT_TRUE(scriptedUi().messages.empty());
    // The green plane's row still switches.
    e.selectLayerRow(2);
    EXPECT_EQ(e.ActiveChannel, QStringLiteral("green"));
}

TEST_F(LayersPanel, RefusedConversionSaysSoAndChangesNothing)
{
    // The list was written while the planes were complete; then a plane changed its size (as a
    // script can do before its "layer" command).
    TForm11& e = *Form11;
    load(QStringLiteral("RGB"), 1);
    // Shrinking blue's recorded width after the list was written leaves the planes unequal, so the
    // conversion that row 5 needs is refused.
    e.ChannelSize[3] = {W - 1, H};
    const Planes before = planesNow();
    const std::uint64_t redraws = e.redrawCount;
    e.selectLayerRow(5);
    EXPECT_EQ(scriptedUi().texts(),
              QStringList{QStringLiteral("R,G,B channels are not loaded or channels have different dimensions")});
    EXPECT_TRUE(samePlanes(planesNow(), before));
    EXPECT_EQ(e.ColorSpace, QStringLiteral("RGB"));
    EXPECT_EQ(e.ActiveChannel, QStringLiteral("red"));
    EXPECT_EQ(e.redrawCount, redraws);
    EXPECT_EQ(e.ListBox2->cursor().shape(), Qt::PointingHandCursor);
}

TEST_F(LayersPanel, RoundTripsAgreeWithNumpyAndSkimage)
{
    TForm11& e = *Form11;
    const QString folder = referenceWorkFolder(QStringLiteral("layers"));
    QFile indexFile(folder + QStringLiteral("/cases.txt"));
    ASSERT_TRUE(indexFile.open(QIODevice::WriteOnly | QIODevice::Text));
    QTextStream index(&indexFile);
    // Each case file holds the two int32 sizes, then the W × H byte mask column by column from
    // index 1, then the planes before and after; cases.txt gives the script each case's name and
    // transforms.
    auto writeCase = [&](const QString& name, const QString& transforms, const Planes& before, const Planes& after) {
        QFile f(folder + QLatin1Char('/') + name + QStringLiteral(".bin"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        const std::int32_t size[2] = {W, H};
        f.write(reinterpret_cast<const char*>(size), sizeof size);
        const MaskPlane mask = makeMask(W, H);
        for (int x = 1; x <= W; ++x) f.write(reinterpret_cast<const char*>(mask[x] + 1), H);
        writePlanes(f, before);
        writePlanes(f, after);
        index << name << ' ' << transforms << '\n';
    };

    // RGB, "Y Luminosity", then "RGB" again.
    load(QStringLiteral("RGB"), 0);
    const Planes rgb = planesNow();
    e.selectLayerRow(5);
    const Planes yiq = planesNow();
    // Row 0 is the RGB composite, so this choice converts the YIQ planes back to RGB.
    e.selectLayerRow(0);
    writeCase(QStringLiteral("to_yiq"), QStringLiteral("rgb2yiq"), rgb, yiq);
    writeCase(QStringLiteral("back_to_rgb"), QStringLiteral("yiq2rgb"), yiq, planesNow());
    // XYZ to YIQ passes through RGB.
    load(QStringLiteral("XYZ"), 0);
    const Planes xyz = planesNow();
    // Row 4 is the YIQ composite; from XYZ it takes two steps, which are written as a single case.
    e.selectLayerRow(4);
    writeCase(QStringLiteral("xyz_to_yiq"), QStringLiteral("xyz2rgb+rgb2yiq"), xyz, planesNow());
    indexFile.close();
    // A nonzero exit code fails the test, with the script's output as the message.
    const auto r = runReferenceCheck(QStringLiteral("colour_space_check.py"), {folder});
    EXPECT_EQ(r.exitCode, 0) << r.output.toStdString();
}

// ---- A real click after the command-line open -------------------------------------------------

TEST_F(LayersPanel, ClickOnRedAfterCommandLineOpenOfColourFitsThenBackToRgb)
{
    TForm11& e = *Form11;
    QDir folder(QDir::tempPath() + QStringLiteral("/orvantica-layers-test"));
    // Cleared first so that a file left by an earlier run cannot be opened in this one's place.
    folder.removeRecursively();
    ASSERT_TRUE(QDir().mkpath(folder.path()));
    const QString path = folder.filePath(QStringLiteral("colour.fits"));
    Planes file;
    // Plane p + 1 gives the same samples that load() uses for channels 1..3.
    for (int p = 0; p < 3; ++p) file[p] = makePlane(W, H, [p](int x, int y) { return colourSample(x, y, p + 1); });
    const ImagePlane* list[3] = {&file[0], &file[1], &file[2]};
    NullProgress none;
    ASSERT_TRUE(fits::writeFile(path, list, 3, W, H, fits::SampleRange::Signed, none));

    // Runs start-up with the file path; any message fails the test, with the messages' texts
    // joined.
    completeStartup(path);
    ASSERT_TRUE(scriptedUi().messages.empty()) << scriptedUi().texts().join('\n').toStdString();
    ASSERT_EQ(e.ActiveChannel, QStringLiteral("rgb"));
    ASSERT_TRUE(samePlanes(planesNow(), file));
    EXPECT_FALSE(e.Filters1->isEnabled());
    snapshots = 0;

    // The editor on screen with the "Utilities" page, where the list is.
    e.show();
    auto* pages = e.findChild<QTabWidget*>(QStringLiteral("PageControl1"));
    ASSERT_NE(pages, nullptr);
    // Shows the page that holds the list, so its items have on-screen rectangles to click.
    pages->setCurrentWidget(e.findChild<QWidget*>(QStringLiteral("TabSheet2")));
    // Lets the page switch and the layout finish before item positions are read.
    QCoreApplication::processEvents();
    auto click = [&](int row) {
        QListWidgetItem* item = e.ListBox2->item(row);
        // Scrolling first keeps the item's centre inside the viewport.
        e.ListBox2->scrollToItem(item);
        const QPoint at = e.ListBox2->visualItemRect(item).center();
        QWidget* viewport = e.ListBox2->viewport();
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            // The press carries LeftButton in its buttons and the release carries NoButton, as a
            // real click does.
            QMouseEvent event(type, at, viewport->mapToGlobal(at), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QCoreApplication::instance()->notify(viewport, &event);  // a spontaneous event, as the user's
        }
    };
    ASSERT_EQ(e.ListBox2->item(1)->text(), QStringLiteral("Red"));
    // Row 1 is group 0 (RGB), channel 1, so no conversion runs and only the shown plane changes.
    click(1);
    EXPECT_EQ(e.ActiveChannel, QStringLiteral("red"));
    EXPECT_TRUE(e.Filters1->isEnabled());
    EXPECT_TRUE(samePixels(e.LayerPlane, file[0], W, H));
    EXPECT_EQ(e.ImageWidth, W);
    EXPECT_EQ(e.ListBox2->currentRow(), 1);

    ASSERT_EQ(e.ListBox2->item(0)->text(), QStringLiteral("RGB"));
    // Going back to the composite must leave the file's planes untouched and take no snapshot.
    click(0);
    EXPECT_EQ(e.ActiveChannel, QStringLiteral("rgb"));
    EXPECT_FALSE(e.Filters1->isEnabled());
    EXPECT_TRUE(samePlanes(planesNow(), file));
    EXPECT_EQ(e.ColorSpace, QStringLiteral("RGB"));
    EXPECT_EQ(snapshots, 0);
    e.hide();
    folder.removeRecursively();
}

} // namespace
} // namespace orv::test
