// What the script tests share: an image in the editor, running a script as the script editor's
// text, its log, and the program folder's output and counter.
#pragma once

#include <QString>
#include <QStringList>

#include "support/editor_test.h"

namespace orv::test {

// A w × h colour image of spread samples (`salt` varies them) in colour mode: RGB, fully selected,
// shown through the full display window 0..65535.
void loadScriptImage(int w, int h, int salt = 0);
// The same image with its red plane shown alone (the editor's "Red" channel).
void loadScriptLayer(int w, int h, int salt = 0);

// Runs `script` as the script editor's text (ExecuteScript), with "Debug mode" as given.
void runScript(const QString& script, bool debug = false);
// The lines of the run log.
QStringList logLines();

// The program folder's "output/" and its files' names, sorted.
QString outputFolder();
QStringList outputFiles();
// The counter of saved files.
QString imageCounter();

// Each test starts with an empty log, no counter, an empty output folder and the commands' own
// bindings.
class ScriptTest : public EditorTest {
protected:
    void SetUp() override;
    void TearDown() override;
};

} // namespace orv::test
