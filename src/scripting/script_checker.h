// The script checker: layout faults of a script's lines, reported in the run log, and the one
// fault it mends (blanks before the command word, which make a line do nothing).
#pragma once

#include <QString>
#include <QStringList>

namespace orv {

struct ScriptCheck {
    // The log lines, in the order they are written.
    QStringList messages;
    // The script's lines with the leading blanks removed.
    QStringList lines;
};

// Checks `lines` (k counted from 0), one pass per step:
//   1. a line that starts with a blank: "[Error] (k) : Unnecessary space(s) found! Error fixed.",
//      and the line loses its leading blanks;
//   2. a line (as mended) that holds no ";" and does not start with "/":
//      "[Error] (k) : Semicolon (;) ommited at the end of line";
//   3. a line (as mended) that does not start with "/" and holds two blanks and "(", or a blank
//      and ";": "[Warning] (k) : Probably unnecessary space(s) found! " (with its closing blank).
// Only the space counts as a blank (a tab does not); an empty line gets no message.
ScriptCheck checkScript(const QStringList& lines);

} // namespace orv
