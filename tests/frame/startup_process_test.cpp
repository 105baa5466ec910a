// The program itself started with FITS files under the offscreen platform: it starts, opens the
// file and takes undo slot 0, which an astropy check compares with the file. SIGTERM then ends
// it with exit code 0 once start-up is complete. Several copies running on one program folder
// keep their undo slots apart.

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "support/reference.h"

namespace orv::test {
namespace {

// One running copy of the program on the program folder `home`, started in `folder` with the
// image file `file` (a name relative to `folder`, as a file manager may pass it).
class RunningCopy {
public:
    RunningCopy(const QString& home, const QString& folder, const QString& file)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("ORVANTICA_HOME"), home);
        process_.setProcessEnvironment(env);
        process_.setProcessChannelMode(QProcess::MergedChannels);
        process_.setWorkingDirectory(folder);
        process_.start(QStringLiteral(ORV_BIN_DIR "/orvantica"), {file});
        started_ = process_.waitForStarted(10000);
    }
    ~RunningCopy() { kill(); }
    RunningCopy(const RunningCopy&) = delete;
    RunningCopy& operator=(const RunningCopy&) = delete;

    bool started() const { return started_; }

    // Waits until slot 0 of a W × H image is complete (0.blu, written last, has its full length)
    // in one of `folders`, and gives that folder; nothing when the copy ended or a minute passed.
    std::optional<QString> waitForSlotZero(const QStringList& folders, int w, int h)
    {
        const qint64 length = 8 + 2 * qint64(w + 1) * (h + 1);
        QElapsedTimer clock;
        clock.start();
        while (process_.state() == QProcess::Running && clock.elapsed() < 60000) {
            for (const QString& folder : folders)
                if (QFileInfo(folder + QStringLiteral("0.blu")).size() == length) return folder;
            process_.waitForReadyRead(50);
            output_ += process_.readAll();
        }
        return std::nullopt;
    }

    // Ends the copy as the desktop does: the signal takes effect in the event loop, after
    // start-up has completed. True when it ended normally with exit code 0.
    bool terminate()
    {
        if (process_.state() == QProcess::NotRunning) return false;
        process_.terminate();
        if (!process_.waitForFinished(30000)) kill();
        output_ += process_.readAll();
        return process_.exitStatus() == QProcess::NormalExit && process_.exitCode() == 0;
    }

    // Ends the copy at once, as a crash would.
    void kill()
    {
        if (process_.state() == QProcess::NotRunning) return;
        process_.kill();
        process_.waitForFinished();
    }

    std::string output() { return (output_ + process_.readAll()).toStdString(); }

private:
    QProcess process_;
    QByteArray output_;
    bool started_ = false;
};

// Writes `name` (w × h, three planes) into `folder` with astropy.
void makeFits(const QString& folder, const QString& name, int w, int h, int seed)
{
    const ReferenceResult made = runReferenceCheck(
        QStringLiteral("startup_check.py"),
        {QStringLiteral("make"), folder, name, QString::number(w), QString::number(h), QString::number(seed)});
    ASSERT_EQ(made.exitCode, 0) << made.output.toStdString();
}

// The astropy check that slot 0 in `slotFolder` holds the planes of `fits`.
void expectSlotZeroHolds(const QString& fits, const QString& slotFolder)
{
    const ReferenceResult checked =
        runReferenceCheck(QStringLiteral("startup_check.py"), {QStringLiteral("check"), fits, slotFolder});
    EXPECT_EQ(checked.exitCode, 0) << fits.toStdString() << " in " << slotFolder.toStdString() << ":\n"
                                   << checked.output.toStdString();
}

TEST(ProgramProcess, StartsWithFitsFileAndWritesUndoSlotZero)
{
    const QString folder = referenceWorkFolder(QStringLiteral("startup-process"));
    makeFits(folder, QStringLiteral("start.fits"), 9, 6, 20240229);
    const QString home = folder + QStringLiteral("/home");
    ASSERT_TRUE(QDir().mkpath(home));
    const QString temp = home + QStringLiteral("/temp/");

    RunningCopy program(home, folder, QStringLiteral("start.fits"));  // relative name
    ASSERT_TRUE(program.started());
    const bool slotAppeared = program.waitForSlotZero({temp}, 9, 6).has_value();
    const bool ended = program.terminate();
    ASSERT_TRUE(slotAppeared) << "no undo slot 0; program output:\n" << program.output();
    EXPECT_TRUE(ended) << program.output();
    expectSlotZeroHolds(folder + QStringLiteral("/start.fits"), temp);
}

TEST(ProgramProcess, RunningCopiesKeepTheirUndoSlotsApart)
{
    const QString folder = referenceWorkFolder(QStringLiteral("running-copies"));
    const struct {
        const char* name;
        int w, h;
    } files[] = {{"a.fits", 30, 20}, {"b.fits", 50, 40}, {"c.fits", 12, 8}, {"d.fits", 7, 5}};
    for (int i = 0; i < 4; ++i) makeFits(folder, QString::fromLatin1(files[i].name), files[i].w, files[i].h, 100 + i);
    auto fits = [&](int i) { return folder + QLatin1Char('/') + QString::fromLatin1(files[i].name); };
    const QString home = folder + QStringLiteral("/home");
    ASSERT_TRUE(QDir().mkpath(home));
    const QString temp = home + QStringLiteral("/temp/");
    const QStringList slotFolders = {temp, temp + QStringLiteral("2/"), temp + QStringLiteral("3/")};
    auto start = [&](int i) {
        auto copy = std::make_unique<RunningCopy>(home, folder, QString::fromLatin1(files[i].name));
        EXPECT_TRUE(copy->started());
        return copy;
    };

    // The first copy keeps its slots in temp/, a second one beside it in temp/2/.
    auto first = start(0);
    EXPECT_EQ(first->waitForSlotZero(slotFolders, 30, 20), temp) << first->output();
    auto second = start(1);
    EXPECT_EQ(second->waitForSlotZero(slotFolders, 50, 40), temp + QStringLiteral("2/")) << second->output();
    expectSlotZeroHolds(fits(0), temp);
    expectSlotZeroHolds(fits(1), temp + QStringLiteral("2/"));

    // Once the first has ended, a third copy takes temp/ again.
    EXPECT_TRUE(first->terminate()) << first->output();
    EXPECT_FALSE(QFileInfo::exists(temp + QStringLiteral("undo.lock"))) << "an orderly end releases the folder";
    auto third = start(2);
    EXPECT_EQ(third->waitForSlotZero(slotFolders, 12, 8), temp) << third->output();
    expectSlotZeroHolds(fits(2), temp);

    // A copy that was killed leaves its lock behind; the next copy takes the folder over.
    third->kill();
    ASSERT_TRUE(QFileInfo::exists(temp + QStringLiteral("undo.lock")));
    auto fourth = start(3);
    EXPECT_EQ(fourth->waitForSlotZero(slotFolders, 7, 5), temp) << fourth->output();
    expectSlotZeroHolds(fits(3), temp);
    expectSlotZeroHolds(fits(1), temp + QStringLiteral("2/"));
    EXPECT_FALSE(QFileInfo::exists(temp + QStringLiteral("3"))) << "no copy needed a third folder";

    EXPECT_TRUE(second->terminate()) << second->output();
    EXPECT_TRUE(fourth->terminate()) << fourth->output();
}

} // namespace
} // namespace orv::test
