// The image plug-in host: which libraries a scan keeps, the containers they return, the texts of
// their error codes, LibFreeImage after every load, and reading and writing through plug-ins from
// the editor. The fake plug-ins are built from fake_plugin/fake_image_plugin.c.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstring>

#include <dlfcn.h>
#include <sys/stat.h>

#include "core/file_io.h"
#include "document/windows/editor_window.h"
#include "fits_fixtures.h"
#include "formats/plugin_pictures.h"
#include "platform/image_plugin_host.h"
#include "support/editor_test.h"
#include "support/test_files.h"

namespace orv::test {
namespace {

// Builds the path of one fake library in the fake plug-in folder; variant "full" gives
// ".../fake_full.so".
QString fakePlugin(const char* variant)
{
    return QStringLiteral(ORV_FAKE_PLUGIN_DIR "/fake_%1.so").arg(QLatin1String(variant));
}

// A counter exported by a fake plug-in (the library is already loaded: this only finds it).
int counter(const char* variant, const char* name)
{
    // Opening a library the process already holds returns its existing handle and only raises the
    // reference count, so the dlclose below leaves the scanned plug-in loaded with its counters
    // intact.
    void* handle = ::dlopen(QFile::encodeName(fakePlugin(variant)).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) return -1;
    // A failed open or a missing symbol gives -1, a value no real counter reaches, so a count
    // comparison then fails instead of crashing.
    auto f = reinterpret_cast<int (*)()>(::dlsym(handle, name));
    const int value = f ? f() : -1;
    ::dlclose(handle);
    return value;
}

// The fakes join the program's host once per test binary.
void scanFakesOnce()
{
    // The static is set on the first call only, so the program-wide host scans the fake folder
    // once however many tests ask. A failed scan makes every later call's assertion fail too.
    static const bool scanned = imagePlugins().scan(QStringLiteral(ORV_FAKE_PLUGIN_DIR));
    ASSERT_TRUE(scanned);
}

// The fake that both loads and saves, taken from the program-wide host. It throws rather than
// asserting because a function returning a reference cannot use ASSERT.
const ImagePlugin& fullFake()
{
    scanFakesOnce();
    const ImagePlugin* p = imagePlugins().loaderFor(QStringLiteral("FAKE"));
    if (!p) throw std::runtime_error("fake plug-in not kept");
    return *p;
}

// The sample the fake plug-in gives (8-bit form).
int fakeSample(int x, int y, int s) { return (x * 40 + y * 70 + s * 90 + 5) % 256; }

// The picture the fake plug-in returns for `description` in a file named `name`.
PictureResult loadFake(const QString& name, const QByteArray& description)
{
    // The description becomes the file's contents; the fake plug-in reads that text to choose the
    // container or the error code it returns.
    return loadPluginPicture(fullFake(), writeTestFile(name, description));
}

// A scan keeps the libraries in file-name order and lists the rejected ones with reasons. A kept
// library needs LibFreeImage and at least one of LibLoadImage and LibSaveImage.
TEST(ImagePluginHost, ScanKeepsLibrariesWithFreeAndLoadOrSave)
{
    ImagePluginHost host;
    ASSERT_TRUE(host.scan(QStringLiteral(ORV_FAKE_PLUGIN_DIR)));
    QStringList kept;
    for (const ImagePlugin& p : host.plugins()) kept << QFileInfo(p.path).fileName();
    EXPECT_EQ(kept, (QStringList{"fake_full.so", "fake_loadonly.so", "fake_saveonly.so"}));
    QStringList skipped;
    for (const SkippedPlugin& s : host.skipped()) skipped << QFileInfo(s.path).fileName() + QStringLiteral(": ") + s.reason;
    EXPECT_EQ(skipped, (QStringList{"fake_freeonly.so: it exports neither LibLoadImage nor LibSaveImage",
                                    "fake_nofree.so: it does not export LibFreeImage"}));

    // Filters are "description|patterns". The extensions are the patterns without "*.",
    // upper-cased, so fake_full loads two extensions but saves only FAKE.
    const ImagePlugin& full = host.plugins()[0];
    EXPECT_EQ(full.loadFilter, QStringLiteral("Fake pictures (*.fake;*.fakeq)|*.fake;*.fakeq"));
    EXPECT_EQ(full.loadExtensions, (QStringList{"FAKE", "FAKEQ"}));
    EXPECT_EQ(full.saveExtensions, (QStringList{"FAKE"}));
    const ImagePlugin& loadOnly = host.plugins()[1];
    EXPECT_EQ(loadOnly.saveFilter, QString());
    EXPECT_EQ(loadOnly.saveImage, nullptr);
    EXPECT_EQ(host.plugins()[2].loadImage, nullptr);

    // Whole patterns: "FAKE" is not "*.fakex", "FAKE_2" is a pattern of its own.
    EXPECT_EQ(host.loaderFor(QStringLiteral("FAKE")), &full);
    // A lookup must match one whole extension in the list. FAKEX and FAKE_2 find the load-only
    // fake, while FAK, a prefix of FAKE, and FAKES find no loader.
    EXPECT_EQ(host.loaderFor(QStringLiteral("FAKEX")), &loadOnly);
    EXPECT_EQ(host.loaderFor(QStringLiteral("FAKE_2")), &loadOnly);
    EXPECT_EQ(host.loaderFor(QStringLiteral("FAK")), nullptr);
    EXPECT_EQ(host.loaderFor(QStringLiteral("FAKES")), nullptr);
    // Loaders and savers are looked up separately: FAKES has a saver but no loader, and FAKEX has
    // a loader but no saver.
    EXPECT_EQ(host.saverFor(QStringLiteral("FAKES")), &host.plugins()[2]);
    EXPECT_EQ(host.saverFor(QStringLiteral("FAKEX")), nullptr);
    // A skipped library adds no extensions, so its name finds nothing.
    EXPECT_EQ(host.loaderFor(QStringLiteral("NOFREE")), nullptr);

    // Only the fields after each '|' are patterns, which is why "x" adds nothing. The expected "A"
    // for "*.a-b" shows the extension is cut at the '-'.
    EXPECT_EQ(filterExtensions(QStringLiteral("TIFF (*.tiff;*.TIF)|*.tiff;*.TIF|x|*.a-b")), (QStringList{"TIFF", "TIF", "A"}));
}

TEST(ImagePluginHost, FilesAndFoldersOthersCanWriteAreSkipped)
{
    // The folder must not be writable by group or others, or nothing in it is examined; 0755 lets
    // the per-file checks run.
    QTemporaryDir dir;
    ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
    // shared.so is a copy of the good library that the 0775 below makes group-writable, and that
    // alone gets it skipped.
    const QString writable = dir.filePath(QStringLiteral("shared.so"));
    const QString text = dir.filePath(QStringLiteral("notes.so"));
    ASSERT_TRUE(QFile::copy(fakePlugin("full"), writable));
    ::chmod(QFile::encodeName(writable).constData(), 0775);
    writeBytes(text, "not a library");
    ::chmod(QFile::encodeName(text).constData(), 0644);
    QDir(dir.path()).mkdir(QStringLiteral("folder.so"));
    ::chmod(QFile::encodeName(dir.filePath(QStringLiteral("folder.so"))).constData(), 0755);
    // A symbolic link to a good library is refused too, because only regular files are considered.
    ASSERT_TRUE(::symlink(QFile::encodeName(fakePlugin("full")).constData(),
                          QFile::encodeName(dir.filePath(QStringLiteral("link.so"))).constData()) == 0);

    ImagePluginHost host;
    // scan reports false when nothing was kept. The four reasons come back in file-name order:
    // folder.so, link.so, notes.so, shared.so.
    EXPECT_FALSE(host.scan(dir.path()));
    EXPECT_TRUE(host.plugins().empty());
    ASSERT_EQ(host.skipped().size(), 4u);
    EXPECT_EQ(host.skipped()[0].reason, QStringLiteral("it is not a regular file"));  // folder.so
    EXPECT_EQ(host.skipped()[1].reason, QStringLiteral("it is not a regular file"));  // link.so
    // The text file fails only when it is loaded, so its reason carries the loader's own message
    // after the fixed prefix.
    EXPECT_TRUE(host.skipped()[2].reason.startsWith(QStringLiteral("it cannot be loaded: ")));
    EXPECT_EQ(host.skipped()[3].reason, QStringLiteral("it is writable by group or others"));

    // A folder others can write is not looked into at all.
    QTemporaryDir open;
    ASSERT_TRUE(QFile::copy(fakePlugin("full"), open.filePath(QStringLiteral("fake.so"))));
    ::chmod(QFile::encodeName(open.filePath(QStringLiteral("fake.so"))).constData(), 0755);
    ::chmod(QFile::encodeName(open.path()).constData(), 0777);
    // After the 0777 above, the scan refuses the folder as a whole. Even the 0755 library inside
    // is neither kept nor listed, and the single entry names the folder.
    ImagePluginHost openHost;
    EXPECT_FALSE(openHost.scan(open.path()));
    EXPECT_TRUE(openHost.plugins().empty());
    ASSERT_EQ(openHost.skipped().size(), 1u);
    EXPECT_EQ(openHost.skipped()[0].reason, QStringLiteral("the folder is not used because it is writable by group or others"));
    ::chmod(QFile::encodeName(open.path()).constData(), 0700);
}

TEST(ImagePluginHost, TheProgramLoadsTheShippedPluginsFolder)
{
    startImagePlugins();
    EXPECT_EQ(imagePluginFolder(), QStringLiteral(ORV_BIN_DIR "/plugins"));
    const ImagePlugin* jp2 = imagePlugins().loaderFor(QStringLiteral("JP2"));
    ASSERT_NE(jp2, nullptr);
    EXPECT_EQ(QFileInfo(jp2->path).fileName(), QStringLiteral("jpeg2000.so"));
    EXPECT_EQ(imagePlugins().loaderFor(QStringLiteral("JPC")), jp2);
    EXPECT_EQ(imagePlugins().loaderFor(QStringLiteral("J2K")), jp2);
    EXPECT_EQ(imagePlugins().saverFor(QStringLiteral("JP2")), jp2);
    EXPECT_EQ(imagePlugins().saverFor(QStringLiteral("JPC")), nullptr);
}

TEST(ImagePluginContainers, EveryPixelFormat)
{
    // Each row holds a description for the fake, the colour expected at each pixel, and the notice
    // the load must report, with an empty string meaning none.
    struct Row {
        const char* what;
        const char* description;  // format width height bytesPerLine code space flags
        std::function<std::array<int, 3>(int x, int y)> expected;
        const char* notice;
    };
    auto grey = [](int x, int y) {
        const int v = fakeSample(x, y, 0);
        return std::array<int, 3>{v, v, v};
    };
    auto colour = [](int x, int y) {
        return std::array<int, 3>{fakeSample(x, y, 0), fakeSample(x, y, 1), fakeSample(x, y, 2)};
    };
    // In paletted rows the sample is an index i, and (255 − i, i, 128) is the palette entry the
    // fake supplies for it.
    auto paletted = [](int x, int y) {
        const int i = fakeSample(x, y, 0);
        return std::array<int, 3>{255 - i, i, 128};
    };
    // The rows cover 8-bit and 16-bit samples, palettes, padded rows (17 bytes where 15 would do)
    // and a negative row step. Every one must come out as the same 8-bit RGB picture.
    const Row rows[] = {
        {"one 8-bit sample, grey ramp", "1 5 3 0 0 - -", grey, ""},
        {"one 8-bit sample, palette", "1 5 3 0 0 - p", paletted, ""},
        {"form 33 with palette", "33 5 3 0 0 - p", paletted, ""},
        {"form 33 without palette", "33 5 3 0 0 - -", grey, ""},
        {"8-bit RGB", "3 5 3 0 0 - -", colour, ""},
        {"8-bit RGB, padded rows", "3 5 3 17 0 - -", colour, ""},
        {"8-bit RGB, rows upwards in memory", "3 5 3 -1 0 - -", colour, ""},
        {"four 8-bit samples", "4 5 3 0 0 - -", colour, "The image contains 4 color planes, only 3 were loaded"},
        {"one 16-bit sample", "0x11 5 3 0 0 - -", grey, ""},
        {"two 16-bit samples", "0x12 5 3 0 0 - -", grey, ""},
        {"three 16-bit samples", "0x13 5 3 0 0 - -", colour, ""},
        {"four 16-bit samples", "0x14 5 3 0 0 - -", colour, "The image contains 4 color planes, only 3 were loaded"},
        {"16-bit sample ignores a palette", "0x11 5 3 0 0 - p", grey, ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        const PictureResult p = loadFake(QStringLiteral("formats.fake"), r.description);
        ASSERT_TRUE(p.ok()) << p.error.toStdString();
        ASSERT_EQ(p.picture.size(), QSize(5, 3));
        // Whatever the container's form, the result is RGB888, which is why the check below reads
        // three bytes per pixel.
        ASSERT_EQ(p.picture.format(), QImage::Format_RGB888);
        int wrong = 0;
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x) {
                // The scan line is used because RGB888 lines may be padded: a 5-pixel line holds
                // 15 bytes of pixels in 16.
                const uchar* px = p.picture.constScanLine(y) + 3 * x;
                const auto want = r.expected(x, y);
                // Mismatches are counted so that a bad picture reports one number instead of
                // fifteen failures.
                wrong += px[0] != want[0] || px[1] != want[1] || px[2] != want[2];
            }
        EXPECT_EQ(wrong, 0);
        // Four-sample forms load but report that the fourth plane was dropped.
        EXPECT_EQ(p.notice, QString::fromLatin1(r.notice));
    }
}

TEST(ImagePluginContainers, ColourSpacesNamedByThePlugin)
{
    // The same samples as plain RGB and as YCbCr or Lab, the name pointed to by the plug-in or
    // written into the program's buffer: the conversion of pictureFromContainer (checked against
    // Pillow and scikit-image in writer_reference_test.cpp) applies either way.
    const PictureResult plain = loadFake(QStringLiteral("spaces.fake"), "3 6 4 0 0 - -");
    ASSERT_TRUE(plain.ok());
    // bits() below needs a non-const picture. The container points straight into raw, so raw must
    // outlive every use of that container.
    QImage raw = plain.picture.convertToFormat(QImage::Format_RGB888);
    for (const char* space : {"YCbCr", "Lab"}) {
        // The array starts zeroed and strncpy copies at most size − 1 bytes, so the name always
        // ends in a NUL.
        char text[ORV_COLOR_SPACE_BUFFER] = {};
        std::strncpy(text, space, sizeof text - 1);
        TImageContainer image{};
        image.width = raw.width();
        image.height = raw.height();
        image.bytesPerLine = static_cast<std::int32_t>(raw.bytesPerLine());
        image.pixelFormat = ORV_PIXELS_RGB8;
        image.pixels = raw.bits();
        image.colorSpace = text;
        // The conversion applied directly to the same samples is the result that both plug-in
        // loads must reproduce.
        const QImage converted = pictureFromContainer(image).picture;
        // With "-" the plug-in points to its own name, and with "c" it writes the name into the
        // program's buffer. Both must give the converted picture and differ from plain RGB.
        for (const char* flags : {"-", "c"}) {
            SCOPED_TRACE(std::string(space) + " " + flags);
            const PictureResult p = loadFake(QStringLiteral("spaces.fake"), QByteArray("3 6 4 0 0 ") + space + " " + flags);
            ASSERT_TRUE(p.ok());
            EXPECT_EQ(p.picture, converted);
            EXPECT_NE(p.picture, plain.picture);
        }
    }
    // One sample: luma or lightness with neutral chroma. YCbCr grey stays as it is; Lab 100 is
    // white and Lab 0 black.
    EXPECT_EQ(loadFake(QStringLiteral("spaces.fake"), "1 6 4 0 0 YCbCr -").picture,
              loadFake(QStringLiteral("spaces.fake"), "1 6 4 0 0 - -").picture);
    char lab[ORV_COLOR_SPACE_BUFFER] = "Lab";
    std::uint8_t ends[2] = {0, 255};
    // A one-sample, two-pixel container with no palette, holding the extreme samples 0 and 255 and
    // named Lab. They must map to black and white.
    TImageContainer image{2, 1, 2, ORV_PIXELS_PALETTE8, ends, nullptr, lab};
    const QImage grey = pictureFromContainer(image).picture;
    EXPECT_EQ(grey.pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(grey.pixel(1, 0), qRgb(255, 255, 255));
}

TEST(ImagePluginContainers, RefusalsAndErrorCodes)
{
    // Each description makes the fake either hand back an unusable container or return the given
    // code. The error is the exact text the load must report.
    struct Row {
        const char* description;
        const char* error;
    } rows[] = {
        {"0 5 3 0 0 - -", "Unsupported bitmap format"},
        {"0x10 5 3 0 0 - -", "Unsupported bitmap format"},
        {"2 5 3 0 0 - -", "Unsupported pixel format"},
        {"5 5 3 0 0 - -", "Unsupported pixel format"},
        {"0x15 5 3 0 0 - -", "Unsupported pixel format"},
        {"0x23 5 3 0 0 - -", "Unsupported pixel format"},
        {"3 5 3 14 0 - -", "Error in bitmap data"},  // rows shorter than 5 pixels
        {"3 5 3 0 0 - n", "Error in bitmap data"},   // no pixels
        {"3 0 3 0 0 - -", "Error in bitmap data"},
        {"3 5 -2 0 0 - -", "Error in bitmap data"},
        {"3 5 3 0 2 - -", "Unable to open file"},
        {"3 5 3 0 3 - -", "Error in bitmap data"},
        {"3 5 3 0 4 - -", "Unsupported pixel format"},
        {"3 5 3 0 5 - -", "Unable to close file"},
        {"3 5 3 0 7 - -", "Error in bitmap data: 7"},
    };
    // Every refusal must also leave a null picture, whether the container was refused after the
    // call or the call returned a failing code.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.description);
        const PictureResult p = loadFake(QStringLiteral("refused.fake"), r.description);
        EXPECT_FALSE(p.ok());
        EXPECT_EQ(p.error, QString::fromLatin1(r.error));
        EXPECT_TRUE(p.picture.isNull());
    }
    // Save codes have their own texts. A code with none of its own, such as 9, is reported as a
    // general message followed by the number.
    EXPECT_EQ(pluginSaveErrorText(4), QStringLiteral("Unsupported pixel format"));
    EXPECT_EQ(pluginSaveErrorText(9), QStringLiteral("Error writing image file: 9"));
}

// The read rule comes before the library sees the name: a file above the readers' byte limit (half
// the memory budget) is refused without a call, as readImageBytes refuses it.
TEST(ImagePluginContainers, AFileAboveTheReadLimitNeverReachesTheLibrary)
{
    // fullFake runs the scan first, so the counter lookup below finds a library that is already
    // loaded.
    const ImagePlugin& plugin = fullFake();
    // Trailing spaces pad the description to 3000 bytes, above the 2048-byte limit that a budget
    // of 4096 gives, while the fake can still parse it.
    const QString path = writeTestFile(QStringLiteral("large.fake"), QByteArray("3 5 3 0 0 - -").leftJustified(3000, ' '));
    const int loads = counter("full", "fakeLoadCalls");
    // The budget is restored straight after the call, so the later load and other tests in the
    // process see the normal limit.
    setImageMemoryBudget(4096);
    const PictureResult p = loadPluginPicture(plugin, path);
    setImageMemoryBudget(kTestMemoryBudget);
    EXPECT_EQ(p.error, QStringLiteral("Cannot read the file %1: File is too large").arg(path));
    // An unchanged load counter shows the library was never called for the refused file.
    EXPECT_EQ(counter("full", "fakeLoadCalls"), loads);
    EXPECT_TRUE(loadPluginPicture(plugin, path).ok()) << "within the limit it loads";
}

TEST(ImagePluginContainers, APictureTooLargeToHoldGetsTheReadersSizeRefusal)
{
    // Well-formed containers whose pixels are never read: the size alone refuses them.
    std::uint8_t pixel[3] = {};
    struct Row {
        std::int32_t width, height;
        const char* error;
    } rows[] = {
        {1048577, 1, "The image is too large: 1048577 × 1 pixels"},
        {30000, 30000, "Not enough memory to open 30000 × 30000 pixels"},
    };
    // The pixel buffer is only three bytes, so each refusal must come from width and height alone.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.error);
        // The row length is width × 3, consistent with RGB8, so size is the only ground for
        // refusing.
        TImageContainer image{r.width, r.height, r.width * 3, ORV_PIXELS_RGB8, pixel, nullptr, nullptr};
        const PictureResult p = pictureFromContainer(image);
        EXPECT_EQ(p.error, QString::fromUtf8(r.error));
        EXPECT_TRUE(p.picture.isNull());
    }
}

TEST(ImagePluginContainers, FreeImageFollowsEverySuccessfulLoad)
{
    const ImagePlugin& plugin = fullFake();
    // Counters accumulate over the whole process, so only the differences from these values are
    // checked.
    const int loads = counter("full", "fakeLoadCalls");
    const int frees = counter("full", "fakeFreeCalls");
    // Copied, refused after the call (format, size, missing pixels) and failed codes.
    const char* succeeded[] = {"3 4 4 0 0 - -", "4 4 4 0 0 - -", "0 4 4 0 0 - -", "3 4 4 2 0 - -", "3 4 4 0 0 - n"};
    const char* failed[] = {"3 4 4 0 2 - -", "3 4 4 0 7 - -"};
    for (const char* d : succeeded) loadPluginPicture(plugin, writeTestFile(QStringLiteral("free.fake"), d));
    for (const char* d : failed) loadPluginPicture(plugin, writeTestFile(QStringLiteral("free.fake"), d));
    // Seven calls but five frees: a failing code hands over no container, so nothing is freed for
    // it.
    EXPECT_EQ(counter("full", "fakeLoadCalls") - loads, 7);
    EXPECT_EQ(counter("full", "fakeFreeCalls") - frees, 5);

    // Also when the copy throws.
    const int before = counter("full", "fakeFreeCalls");
    // loadWithPlugin takes the copying step as a callable. Even when that step throws,
    // LibFreeImage is called once before the exception leaves.
    EXPECT_THROW(loadWithPlugin(plugin, writeTestFile(QStringLiteral("free.fake"), "3 4 4 0 0 - -"),
                                [](const TImageContainer&) { throw std::runtime_error("copy failed"); }),
                 std::runtime_error);
    EXPECT_EQ(counter("full", "fakeFreeCalls") - before, 1);
}

TEST(ImagePluginContainers, ExtensionArgument)
{
    // The extension handed to the plug-in comes from the file name only, upper-cased, so the dot
    // in the folder "a.b" is ignored.
    EXPECT_EQ(pluginExtensionArgument(QStringLiteral("/a.b/picture.jp2")), QByteArray("JP2"));
    EXPECT_EQ(pluginExtensionArgument(QStringLiteral("/a.b/picture")), QByteArray());
    // A 300-character extension is cut to 260 bytes.
    EXPECT_EQ(pluginExtensionArgument(QStringLiteral("x.") + QString(300, QLatin1Char('q'))).size(), 260);
}

// Saving through a link replaces the file it names and keeps the link. The plug-in is told the
// extension of the link's name.
TEST(ImagePluginSaving, ASymbolicLinkIsKeptAndItsFileReplaced)
{
    // The link names a file of another extension: the plug-in is still told the chosen one.
    const QString stored = writeTestFile(QStringLiteral("plugin-stored.dat"), "old");
    const QString link = testFile(QStringLiteral("plugin-linked.fake"));
    QFile::remove(link);
    ASSERT_TRUE(QFile::link(stored, link));
    QImage picture(2, 1, QImage::Format_RGB888);
    picture.fill(QColor(10, 20, 30));
    EXPECT_EQ(savePluginPicture(fullFake(), link, picture), QString());
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), QFileInfo(stored).absoluteFilePath());
    // The fake saver writes a text header beginning with width, height and sample count, followed
    // by the extension it was given: FAKE, not DAT.
    EXPECT_TRUE(fileBytes(stored).startsWith("2 1 3 ")) << fileBytes(stored).toStdString();
    EXPECT_TRUE(fileBytes(stored).contains(" FAKE\n"));
    // Only the original name matches, so any temporary file used for the replacement is gone.
    EXPECT_EQ(QDir(QFileInfo(stored).absolutePath()).entryList({QStringLiteral("*plugin-stored*")}, QDir::Files | QDir::Hidden),
              QStringList{"plugin-stored.dat"});
    QFile::remove(link);
}

class PluginEditorTest : public EditorTest {
protected:
    // FAKE_SAVE_CODE makes the fake saver fail with that code. Clearing it at both ends keeps one
    // test's setting out of the next.
    void SetUp() override
    {
        EditorTest::SetUp();
        scanFakesOnce();
        qunsetenv("FAKE_SAVE_CODE");
    }
    void TearDown() override { qunsetenv("FAKE_SAVE_CODE"); }
};

TEST_F(PluginEditorTest, ReadImageFileOpensPluginFormats)
{
    // Code 4 asks for all three planes of the 6 × 4 picture.
    ASSERT_TRUE(Form11->readImageFile(writeTestFile(QStringLiteral("editor.fake"), "0x13 6 4 0 0 - -"), 4));
    EXPECT_EQ(Form11->ImageWidth, 6);
    EXPECT_EQ(Form11->ImageHeight, 4);
    EXPECT_EQ(Form11->ActiveChannel, "rgb");
    // Picture row 0 is the top: y = 4.
    EXPECT_EQ(Form11->GreenPlane[1][4], fakeSample(0, 0, 1) * 257);
    // Planes hold each 8-bit sample times 257. At the bottom-right pixel (5, 3), fakeSample(5, 3,
    // 2) = (200 + 210 + 180 + 5) % 256 = 83, so BluePlane[6][1] must be 21331.
    EXPECT_EQ(Form11->BluePlane[6][1], fakeSample(5, 3, 2) * 257);
    EXPECT_TRUE(scriptedUi().messages.empty());

    // Four samples: the image loads, then the information.
    ASSERT_TRUE(Form11->readImageFile(writeTestFile(QStringLiteral("four.fake"), "4 3 2 0 0 - -"), 4));
    EXPECT_EQ(Form11->ImageWidth, 3);
    // The four-sample notice reaches the user as a single information message, and the load still
    // succeeds.
    ASSERT_EQ(scriptedUi().messages.size(), 1u);
    EXPECT_EQ(scriptedUi().messages[0].text, QStringLiteral("The image contains 4 color planes, only 3 were loaded"));
    EXPECT_EQ(scriptedUi().messages[0].icon, MsgIcon::Information);

    // A failure leaves the image as it was; the load names the file.
    scriptedUi().clear();
    const QString bad = writeTestFile(QStringLiteral("bad.fake"), "3 3 2 0 7 - -");
    // The code-7 failure returns false and keeps the 3-pixel-wide image from the previous load.
    // The message ends with the path.
    EXPECT_FALSE(Form11->readImageFile(bad, 4));
    EXPECT_EQ(scriptedUi().texts(), QStringList{"Error in bitmap data: 7: " + bad});
    EXPECT_EQ(Form11->ImageWidth, 3);
    scriptedUi().clear();
    const QString unknown = writeTestFile(QStringLiteral("nothing.fakez"), "3 3 2 0 0 - -");
    // FAKEZ matches no loader, so the refusal names the upper-cased extension along with the path.
    EXPECT_FALSE(Form11->readImageFile(unknown, 4));
    EXPECT_EQ(scriptedUi().texts(), QStringList{"Unsupported file format: FAKEZ: " + unknown});
}

TEST_F(PluginEditorTest, SaveImageFileWritesThroughPluginsAndKeepsOldFilesOnFailure)
{
    const int w = 5, h = 3;
    Form11->ImageWidth = w;
    Form11->ImageHeight = h;
    Form11->ActiveChannel = "red";
    Form11->SetArraySize(w, h);
    // The only plane holds (x·10 + y)·257. With a display scale of 255/65535, each saved byte is
    // x·10 + y, for example 13 at x = 1, y = 3.
    for (int x = 1; x <= w; ++x)
        for (int y = 1; y <= h; ++y) Form11->LayerPlane[x][y] = static_cast<std::uint16_t>((x * 10 + y) * 257);
    Form11->DisplayMin = 0;
    Form11->DisplayMax = 65535;
    Form11->DisplayScale = 255.0 / 65535.0;

    const QString path = testFile(QStringLiteral("plugin-out.fake"));
    QFile::remove(path);
    ASSERT_TRUE(Form11->saveImageFile(path));
    const QByteArray bytes = fileBytes(path);
    // The header carries QImage's line length for a 5-wide RGB888 picture, 16 bytes rather than
    // 15. The pixel bytes that follow are checked as unpadded 15-byte rows.
    const QByteArray header = QByteArray("5 3 3 ") + QByteArray::number(QImage(w, h, QImage::Format_RGB888).bytesPerLine()) + " FAKE\n";
    ASSERT_TRUE(bytes.startsWith(header)) << bytes.left(40).toStdString();
    const QByteArray pixels = bytes.mid(header.size());
    ASSERT_EQ(pixels.size(), 3 * w * h);
    // File row 0 is the top, that is plane row y = h, and column c is x = c + 1, so the middle
    // byte of the first pixel must be 13.
    for (int row = 0; row < h; ++row)
        for (int c = 0; c < w; ++c) EXPECT_EQ(std::uint8_t(pixels[3 * (row * w + c) + 1]), (c + 1) * 10 + (h - row));
    // No temporary file is left beside it.
    EXPECT_EQ(QDir(QFileInfo(path).absolutePath()).entryList({QStringLiteral("*plugin-out*")}, QDir::Files | QDir::Hidden),
              QStringList{"plugin-out.fake"});

    // A failing plug-in: its message, the old file stays, no temporary file is left.
    const QByteArray old = fileBytes(path);
    // Code 2 has its own text, and 9 gets the numbered fallback. Each save must fail and leave the
    // earlier file's bytes unchanged.
    for (const auto& [code, text] : {std::pair{"2", "Unable to open file"}, std::pair{"9", "Error writing image file: 9"}}) {
        scriptedUi().clear();
        qputenv("FAKE_SAVE_CODE", code);
        EXPECT_FALSE(Form11->saveImageFile(path));
        EXPECT_EQ(scriptedUi().texts(), QStringList{QString::fromLatin1(text)});
        EXPECT_EQ(fileBytes(path), old);
    }
    EXPECT_EQ(QDir(QFileInfo(path).absolutePath()).entryList({QStringLiteral("*plugin-out*")}, QDir::Files | QDir::Hidden),
              QStringList{"plugin-out.fake"});
    qunsetenv("FAKE_SAVE_CODE");

    // A load-only format cannot be saved.
    scriptedUi().clear();
    // FAKEX has a loader but no saver, so the save is refused by extension alone, with no path in
    // the message.
    EXPECT_FALSE(Form11->saveImageFile(testFile(QStringLiteral("x.fakex"))));
    EXPECT_EQ(scriptedUi().texts(), QStringList{"Unsupported file format: FAKEX"});
}

} // namespace
} // namespace orv::test
