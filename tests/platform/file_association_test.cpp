// The per-user file-type association: the texts written (the desktop entry's Exec line, the
// merged mimeapps.list), and the whole registration in temporary XDG folders, read back by the
// desktop's own tools (desktop-file-validate, gio, xdg-mime).

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <gtest/gtest.h>

#include "platform/file_association.h"
#include "support/test_files.h"
#include "support/xdg_sandbox.h"

namespace orv::test {
namespace {

// ---- The texts ----

TEST(DesktopEntryText, ExecQuotesThePathAndHandsOverOneFile)
{
    const struct {
        const char* executable;
        const char* exec;  // as it stands in the file
    } rows[] = {
        {"/usr/bin/orvantica", R"("/usr/bin/orvantica" %f)"},
        // Inside the quotes '"', '`', '$' and '\' get a backslash; the file's own rule then writes
        // every backslash twice.
        {R"(/opt/my apps/a"b$c`d\e/orvantica)", R"("/opt/my apps/a\\"b\\$c\\`d\\\\e/orvantica" %f)"},
        // A '%' is doubled, and the program is started through env (see desktopExecValue).
        {"/opt/100%/orvantica", R"(env "/opt/100%%/orvantica" %f)"},
        {"/opt/100%=x/orvantica", R"("/opt/100%%=x/orvantica" %f)"},
        {"/opt/tab\there/orvantica", R"("/opt/tab\there/orvantica" %f)"},
    };
    // Streaming r.executable after the check names the failing row, because all rows share one
    // EXPECT.
    for (const auto& r : rows)
        EXPECT_EQ(desktopExecValue(QString::fromUtf8(r.executable)), QString::fromUtf8(r.exec)) << r.executable;

    // The entry is compared byte for byte. The MIME types keep the order they were given in, and
    // each one, the last included, ends with ';'.
    EXPECT_EQ(desktopEntryText(QStringLiteral("/usr/bin/orvantica"), {"image/gif", "application/fits"}),
              QByteArray("[Desktop Entry]\n"
                         "Type=Application\n"
                         "Name=Orvantica\n"
                         "Exec=\"/usr/bin/orvantica\" %f\n"
                         "MimeType=image/gif;application/fits;\n"));
    // Round trip: the types written by desktopEntryText are read back in the same order.
    EXPECT_EQ(desktopEntryMimeTypes(desktopEntryText(QStringLiteral("/x"), {"image/gif", "application/fits"})),
              (QStringList{"image/gif", "application/fits"}));
    // The parser reads MimeType only from the [Desktop Entry] group, so the [Other] group's a/b is
    // ignored. It accepts spaces around '=' and after ';', drops empty items, and keeps the first
    // copy of a duplicate, giving image/png then x/y.
    EXPECT_EQ(desktopEntryMimeTypes("[Other]\nMimeType=a/b;\n[Desktop Entry]\nMimeType = image/png; image/png;;x/y\n"),
              (QStringList{"image/png", "x/y"}));
}

// Each row gives mimeapps.list before and after the program is made the default for image/gif.
TEST(MimeAppsList, TheProgramBecomesTheDefaultAndEveryOtherLineStays)
{
    // Rows are named so that SCOPED_TRACE can say which one failed.
    const struct {
        const char* name;
        const char* before;
        const char* after;
    } rows[] = {
        {"no file yet", "",
         "[Default Applications]\nimage/gif=orvantica.desktop\n\n[Added Associations]\nimage/gif=orvantica.desktop;\n"},
        {"other programs' lines, comments and groups",
         "# mine\n[Default Applications]\ntext/plain=editor.desktop\nimage/gif = viewer.desktop\n\n"
         "[Added Associations]\nimage/gif=viewer.desktop;paint.desktop;\nimage/png=viewer.desktop;\n\n"
         "[Removed Associations]\nimage/gif=old.desktop;\n",
         "# mine\n[Default Applications]\ntext/plain=editor.desktop\nimage/gif=orvantica.desktop\n\n"
         "[Added Associations]\nimage/gif=orvantica.desktop;viewer.desktop;paint.desktop;\nimage/png=viewer.desktop;\n\n"
         "[Removed Associations]\nimage/gif=old.desktop;\n"},
        {"key missing: added after the group's last line, before its blank line",
         "[Default Applications]\ntext/plain=editor.desktop\n\n[Added Associations]\nimage/png=viewer.desktop;\n",
         "[Default Applications]\ntext/plain=editor.desktop\nimage/gif=orvantica.desktop\n\n"
         "[Added Associations]\nimage/png=viewer.desktop;\nimage/gif=orvantica.desktop;\n"},
        {"a repeated group cannot override the default",
         "[Default Applications]\nimage/gif=a.desktop\n[Added Associations]\n[Default Applications]\nimage/gif=b.desktop\n"
         "text/plain=editor.desktop",
         "[Default Applications]\nimage/gif=orvantica.desktop\n[Added Associations]\nimage/gif=orvantica.desktop;\n"
         "[Default Applications]\ntext/plain=editor.desktop\n"},
    };
    // Every row is also run a second time on its own output, to show that registering again
    // changes nothing.
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        // In the last row, [Added Associations] is empty and still gets the key. The image/gif
        // line in the repeated [Default Applications] group is dropped, and the final line, which
        // had no newline, gains one.
        const QByteArray once = mimeAppsWithDefault(r.before, QStringLiteral("image/gif"), QStringLiteral("orvantica.desktop"));
        EXPECT_EQ(once, QByteArray(r.after));
        EXPECT_EQ(mimeAppsWithDefault(once, QStringLiteral("image/gif"), QStringLiteral("orvantica.desktop")), once)
            << "a second registration changes nothing";
    }
}

// ---- The registration, read back by the desktop's tools ----

// The files under the sandbox's data and config homes.
QMap<QString, QByteArray> registeredFiles(const XdgSandbox& sandbox)
{
    // files() is keyed by paths relative to the sandbox. Only the data and config homes are kept,
    // so the comparisons cover what registration writes.
    QMap<QString, QByteArray> files = sandbox.files();
    // erase returns the iterator after the removed entry, so the loop moves forward only through
    // std::next when it keeps an entry.
    for (auto it = files.begin(); it != files.end();)
        it = it.key().startsWith(QLatin1String("data/")) || it.key().startsWith(QLatin1String("config/")) ? std::next(it)
                                                                                                         : files.erase(it);
    return files;
}

// Every extension must return an empty string. The failing extension is named in the message.
void associate(XdgFileAssociation& association, std::initializer_list<const char*> extensions)
{
    for (const char* e : extensions) EXPECT_EQ(association.associate(QLatin1String(e)), QString()) << e;
}

// The default application that `gio mime` names for `type`, or its whole output.
QString gioDefault(const XdgSandbox& sandbox, const QString& type)
{
    // Runs `gio mime <type>` inside the sandbox.
    const ToolRun r = sandbox.run(QStringLiteral("gio"), {QStringLiteral("mime"), type});
    // The marker uses the curly quotes that gio prints. The rest of that line is the desktop id.
    const QString marker = QStringLiteral("Default application for “%1”: ").arg(type);
    for (const QString& line : r.out.split(QLatin1Char('\n')))
        if (line.startsWith(marker)) return line.mid(marker.size());
    // When no line matches, the whole output is returned, so a failed comparison shows what gio
    // said.
    return r.out + r.err;
}

// desktop is passed on as run's third argument; the HIPS test sets it to GNOME.
QString xdgMime(const XdgSandbox& sandbox, const QStringList& arguments, const QString& desktop = {})
{
    const ToolRun r = sandbox.run(QStringLiteral("xdg-mime"), arguments, desktop);
    // A failing run yields "exit N: stderr" rather than empty output, so the mismatch reports the
    // tool's error.
    return r.exitCode == 0 ? r.out.trimmed() : QStringLiteral("exit %1: %2").arg(r.exitCode).arg(r.err);
}

void expectValidEntry(const XdgSandbox& sandbox)
{
    // Validates the entry the association wrote.
    const ToolRun r = sandbox.run(QStringLiteral("desktop-file-validate"), {sandbox.desktopEntry()});
    EXPECT_EQ(r.exitCode, 0);
    // Any output fails the check, warnings included, not just a non-zero exit.
    EXPECT_EQ(r.out + r.err, QString()) << "desktop-file-validate finds nothing";
}

TEST(XdgAssociation, TypesBecomeTheProgramsAndStayWhenMoreAreAdded)
{
    XdgSandbox sandbox;
    // Another program's choices, which must survive.
    const QByteArray others = "[Default Applications]\ntext/plain=editor.desktop\n\n"
                              "[Added Associations]\nimage/gif=viewer.desktop;\n";
    // Lines from another program are written first, and the checks below require them to survive.
    writeBytes(sandbox.mimeApps(), others);
    // The running test binary serves as the program the entry names.
    XdgFileAssociation association(sandbox.places(QCoreApplication::applicationFilePath()));

    // The "Associate" button visits GIF before FITS.
    associate(association, {"GIF", "FITS"});
    expectValidEntry(sandbox);
    EXPECT_EQ(gioDefault(sandbox, QStringLiteral("application/fits")), QStringLiteral("orvantica.desktop"));
    EXPECT_EQ(xdgMime(sandbox, {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("image/gif")}),
              QStringLiteral("orvantica.desktop"));
    EXPECT_EQ(desktopEntryMimeTypes(fileBytes(sandbox.desktopEntry())), (QStringList{"image/gif", "application/fits"}));
    EXPECT_TRUE(fileBytes(sandbox.mimeApps()).contains("text/plain=editor.desktop\n"));
    // The program's id is placed before viewer.desktop in [Added Associations], so the earlier
    // choice is kept behind it.
    EXPECT_TRUE(fileBytes(sandbox.mimeApps()).contains("image/gif=orvantica.desktop;viewer.desktop;\n"));

    // FIT is the type FITS already has; both again: every file stays byte for byte.
    const QMap<QString, QByteArray> first = registeredFiles(sandbox);
    // mimeinfo.cache is part of the snapshot, so the repeat below must leave it unchanged too.
    EXPECT_TRUE(first.contains(QStringLiteral("data/applications/mimeinfo.cache"))) << "update-desktop-database ran";
    // FIT maps to the type FITS already registered, so none of the three adds anything.
    associate(association, {"GIF", "FITS", "FIT"});
    EXPECT_EQ(registeredFiles(sandbox), first);

    // BMP later: FITS and GIF stay the program's.
    associate(association, {"BMP"});
    expectValidEntry(sandbox);
    // BMP is appended after the types already in the entry.
    EXPECT_EQ(desktopEntryMimeTypes(fileBytes(sandbox.desktopEntry())),
              (QStringList{"image/gif", "application/fits", "image/bmp"}));
    for (const char* type : {"image/gif", "application/fits", "image/bmp"})
        EXPECT_EQ(gioDefault(sandbox, QLatin1String(type)), QStringLiteral("orvantica.desktop")) << type;
    EXPECT_TRUE(fileBytes(sandbox.mimeApps()).contains("text/plain=editor.desktop\n"));
}

TEST(XdgAssociation, HipsGetsATypeOfItsOwn)
{
    XdgSandbox sandbox;
    XdgFileAssociation association(sandbox.places(QCoreApplication::applicationFilePath()));
    associate(association, {"HIPS"});
    // ownMimeType yields null for an unknown name. ASSERT stops the test before *hips is
    // dereferenced.
    const OwnMimeType* hips = ownMimeType(QStringLiteral("hips"));
    ASSERT_NE(hips, nullptr);
    // The package file must hold exactly what mimePackageText produces for that type.
    EXPECT_EQ(fileBytes(sandbox.dataHome() + QStringLiteral("/mime/packages/orvantica-hips.xml")), mimePackageText(*hips));
    EXPECT_TRUE(QFileInfo::exists(sandbox.dataHome() + QStringLiteral("/mime/mime.cache"))) << "update-mime-database ran";

    // xdg-mime finds a file's type through gio under a GNOME desktop (an empty file counts as text).
    for (const char* name : {"x.hips", "y.hip"}) {
        // Each extension gets its own non-empty file, so detection depends on the registered type.
        const QString file = sandbox.root() + QLatin1Char('/') + QLatin1String(name);
        writeBytes(file, "HIPS\n");
        EXPECT_EQ(xdgMime(sandbox, {QStringLiteral("query"), QStringLiteral("filetype"), file}, QStringLiteral("GNOME")),
                  QStringLiteral("image/x-hips"))
            << name;
    }
    // The new type's default is the program, like the standard types.
    EXPECT_EQ(xdgMime(sandbox, {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("image/x-hips")}),
              QStringLiteral("orvantica.desktop"));
    expectValidEntry(sandbox);
}

// Double-clicking a file: the desktop starts the program named by the entry with the file as its
// only argument, wherever the program lies.
TEST(XdgAssociation, LaunchingTheEntryStartsTheProgramWithTheFile)
{
    XdgSandbox sandbox;
    // The folder name holds spaces, $HOME, double quotes and '%', all of which the Exec line must
    // carry through unchanged.
    const QString folder = sandbox.root() + QStringLiteral("/my programs $HOME \"quoted\" 100%");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString program = folder + QStringLiteral("/orvantica");
    // The stand-in writes its argument count and arguments, then renames the file into place, so
    // that a reader never sees half of it.
    writeBytes(program, "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"$OUT.part\" && mv \"$OUT.part\" \"$OUT\"\n");
    // Owner-only read, write and execute, so the desktop can start the script.
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    XdgFileAssociation association(sandbox.places(program));
    associate(association, {"FITS"});
    expectValidEntry(sandbox);
    // The entry is only launched after the desktop accepts it as the default.
    EXPECT_EQ(gioDefault(sandbox, QStringLiteral("application/fits")), QStringLiteral("orvantica.desktop"))
        << "the desktop accepts the entry";

    // The space and $1 must reach the program literally, with no splitting or expansion.
    const QString image = sandbox.root() + QStringLiteral("/night sky $1.fits");
    writeBytes(image, "SIMPLE  =                    T");
    // The script writes its arguments to this path, which it receives as OUT in its environment.
    const QString out = sandbox.root() + QStringLiteral("/arguments.txt");
    // The fourth argument of run adds OUT to the launched tool's environment.
    const ToolRun launch = sandbox.run(QStringLiteral("gio"), {QStringLiteral("launch"), sandbox.desktopEntry(), image},
                                       {}, {{QStringLiteral("OUT"), out}});
    EXPECT_EQ(launch.exitCode, 0) << launch.err.toStdString();
    // The program is started apart from gio: wait for what it writes.
    QDeadlineTimer deadline(20000);
    while (!QFileInfo::exists(out) && !deadline.hasExpired()) QThread::msleep(20);
    // One argument, and it is the image path exactly as given.
    EXPECT_EQ(QString::fromUtf8(fileBytes(out)), QStringLiteral("1\n") + image + QLatin1Char('\n'));
}

// Each case runs in its own block with a fresh sandbox, so one failure leaves no files behind for
// the next.
TEST(XdgAssociation, AFailureNamesItsFileOrToolAndKeepsTheRest)
{
    {
        SCOPED_TRACE("a file where the applications folder belongs");
        XdgSandbox sandbox;
        // A plain file at the applications path makes creating that folder fail.
        writeBytes(sandbox.applications(), "not a folder");
        XdgFileAssociation association(sandbox.places(QCoreApplication::applicationFilePath()));
        const QString why = association.associate(QStringLiteral("GIF"));
        // The message must name the path that could not be used.
        EXPECT_TRUE(why.contains(sandbox.applications())) << why.toStdString();
        EXPECT_FALSE(QFileInfo::exists(sandbox.mimeApps())) << "no default for an entry that is missing";
    }
    {
        SCOPED_TRACE("no desktop tools installed");
        XdgSandbox sandbox;
        XdgFileAssociation association(sandbox.places(QCoreApplication::applicationFilePath()));
        // PATH is saved so that it can be restored after the two calls.
        const QByteArray path = qgetenv("PATH");
        // With only the sandbox root on PATH, none of the desktop tools can be found.
        qputenv("PATH", sandbox.root().toUtf8());
        const QString hips = association.associate(QStringLiteral("HIPS"));
        const QString gif = association.associate(QStringLiteral("GIF"));
        // PATH is restored right after the two calls, before any check runs.
        qputenv("PATH", path);
        // HIPS needs update-mime-database for its own type, so it fails and names that tool.
        EXPECT_EQ(hips, QStringLiteral("update-mime-database is not installed"));
        EXPECT_EQ(gif, QString()) << "the desktop database is a cache: the entry works without it";
        // Only GIF reached the entry; the failed HIPS registration left no type in it.
        EXPECT_EQ(desktopEntryMimeTypes(fileBytes(sandbox.desktopEntry())), QStringList{"image/gif"});
    }
    {
        SCOPED_TRACE("a type nobody knows");
        XdgSandbox sandbox;
        XdgFileAssociation association(sandbox.places(QCoreApplication::applicationFilePath()));
        // The message repeats the extension as it was given, after a dot.
        EXPECT_EQ(association.associate(QStringLiteral("NOSUCHTYPE")), QStringLiteral("No file type is known for .NOSUCHTYPE"));
        // An unknown type writes nothing under the data or config homes.
        EXPECT_TRUE(registeredFiles(sandbox).isEmpty());
    }
}

} // namespace
} // namespace orv::test
