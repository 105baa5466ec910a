// The program itself started with a FITS file under the offscreen platform: it starts, opens the
// file and takes undo slot 0, which an astropy check compares with the file. SIGTERM then ends
// it with exit code 0 once start-up is complete.

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include "support/reference.h"

namespace orv::test {
namespace {

TEST(ProgramProcess, StartsWithFitsFileAndWritesUndoSlotZero)
{
    const QString folder = referenceWorkFolder(QStringLiteral("startup-process"));
    const ReferenceResult made = runReferenceCheck(QStringLiteral("startup_check.py"), {QStringLiteral("make"), folder});
    ASSERT_EQ(made.exitCode, 0) << made.output.toStdString();
    const QString fits = folder + QStringLiteral("/start.fits");
    const QString home = folder + QStringLiteral("/home");
    ASSERT_TRUE(QDir().mkpath(home));
    const QString slotFile = home + QStringLiteral("/temp/0.blu");

    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("ORVANTICA_HOME"), home);
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.setWorkingDirectory(folder);
    program.start(QStringLiteral(ORV_BIN_DIR "/orvantica"), {QStringLiteral("start.fits")});  // relative name
    ASSERT_TRUE(program.waitForStarted(10000)) << program.errorString().toStdString();

    QElapsedTimer clock;
    clock.start();
    QByteArray output;
    while (!QFileInfo::exists(slotFile) && program.state() == QProcess::Running && clock.elapsed() < 60000) {
        program.waitForReadyRead(50);
        output += program.readAll();
    }
    const bool slotAppeared = QFileInfo::exists(slotFile);
    // The signal takes effect in the event loop, after start-up has completed.
    program.terminate();
    if (!program.waitForFinished(30000)) {
        program.kill();
        program.waitForFinished();
    }
    output += program.readAll();
    ASSERT_TRUE(slotAppeared) << "no undo slot 0; program output:\n" << output.toStdString();
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(program.exitCode(), 0) << output.toStdString();

    const ReferenceResult checked = runReferenceCheck(QStringLiteral("startup_check.py"),
                                                      {QStringLiteral("check"), fits, home + QStringLiteral("/temp")});
    EXPECT_EQ(checked.exitCode, 0) << checked.output.toStdString();
}

} // namespace
} // namespace orv::test
