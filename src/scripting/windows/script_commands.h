// Running scripts: the table of the thirty command words, each bound to the routine its window or
// menu item calls, and ExecuteScript, which runs the script editor's text line by line on the
// current image and logs every line.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace orv::script {

// One command of a script line with its arguments as the command takes them: the numbers in
// order (rounded ones hold whole values), then the texts in order.
struct ScriptCall {
    QString word;
    std::vector<long double> numbers;
    QStringList texts;
    bool operator==(const ScriptCall&) const = default;
};

// The words of the command table, in its order.
QStringList commandTableWords();

// Replaces what every command does by `hook`, called with the command and its checked arguments;
// its result tells whether the line succeeded. An empty hook puts the commands' own bindings back.
// For tests that record which routine a line reaches.
void setBindingHook(std::function<bool(const ScriptCall&)> hook);

} // namespace orv::script

// Runs the whole script of the script editor (TForm78.RichEdit1) once on the current image, on the
// UI thread. The lines are taken at the start. Each line is logged in TForm78.Memo1 and, once its
// command has run, followed by "... Done"; a line whose argument is refused or whose command fails
// ends the run there, without a message. With "Debug mode" checked, "Procedure: " + the word and
// "Parameters: " + each argument's text are shown in boxes. The save commands' prefix starts as
// "save".
void ExecuteScript();
