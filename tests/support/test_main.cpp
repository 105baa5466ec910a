// Entry point of every test binary: one application, the scripted user-interface seam, a fresh
// program folder and the window set, created once per binary.

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "core/file_io.h"
#include "core/parallel.h"
#include "frame/window_set.h"
#include "platform/application.h"
#include "platform/shutter_lines_fake.h"
#include "support/scripted_ui.h"
#include "support/test_files.h"

namespace orv::test {

namespace {
ScriptedUi* theUi = nullptr;
}

ScriptedUi& scriptedUi() { return *theUi; }

class ProgramEnvironment : public ::testing::Environment {
public:
    ProgramEnvironment(int& argc, char** argv) : argc_(argc), argv_(argv) {}

    void SetUp() override
    {
        home_ = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(home_->isValid());
        qputenv("ORVANTICA_HOME", home_->path().toLocal8Bit());
        app_ = std::make_unique<orv::Application>(argc_, argv_);
        ui_ = std::make_unique<ScriptedUi>();
        theUi = ui_.get();
        orv::setUi(ui_.get());
        // No test touches the machine's serial or parallel ports unless it installs them itself.
        lines_ = std::make_unique<orv::RecordingShutterLines>();
        orv::setShutterLines(lines_.get());
        createWindowSet();
        // Sizes are checked against a fixed memory budget, so that a refusal for lack of memory
        // does not depend on the machine the tests run on.
        orv::setImageMemoryBudget(kTestMemoryBudget);
    }

    void TearDown() override
    {
        // Windows live until the process ends, as in the program.
        orv::setUi(nullptr);
    }

private:
    int& argc_;
    char** argv_;
    std::unique_ptr<QTemporaryDir> home_;
    std::unique_ptr<orv::Application> app_;
    std::unique_ptr<ScriptedUi> ui_;
    std::unique_ptr<orv::RecordingShutterLines> lines_;
};

} // namespace orv::test

int main(int argc, char** argv)
{
    orv::setUpParallelWork();
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new orv::test::ProgramEnvironment(argc, argv));
    const int rc = RUN_ALL_TESTS();
    std::_Exit(rc);  // the windows are never destroyed, as in the program
}
