// Fixture of the acquisition tests: the recording shutter lines installed, the shared port
// state, camera control and the port settings as at start-up, no top-level window visible, no
// recorded messages, and the windows' timers stopped so that only the tests tick them.
#pragma once

#include <QString>

#include <gtest/gtest.h>

#include <ostream>

#include "platform/shutter_lines_fake.h"
#include "support/scripted_ui.h"

// Readable QString values in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace orv::test {

class AcquisitionTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    RecordingShutterLines& lines() { return fake_.lines; }
    // Chooses serial row `row` (0-based, −1 for none) in the port settings without handlers.
    void chooseSerialRow(int row);
    void chooseParallelRow(int row);
    // Checks a port kind radio button as the settings restore does (its handler runs).
    void checkSerial();
    void checkParallel();

private:
    ScopedRecordingShutterLines fake_;
};

} // namespace orv::test
