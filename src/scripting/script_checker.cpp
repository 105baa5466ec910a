/*
 * Applies the three layout checks to a copy of the script's lines, so the caller's list stays as
 * given and the mended copy comes back together with the log.
 */
#include "scripting/script_checker.h"

namespace orv {

ScriptCheck checkScript(const QStringList& lines)
{
    ScriptCheck check;
    check.lines = lines;
    const auto startsWith = [](const QString& line, char c) { return !line.isEmpty() && line.front() == QLatin1Char(c); };
    for (int k = 0; k < check.lines.size(); ++k) {
        QString& line = check.lines[k];
        if (!startsWith(line, ' ')) continue;
        check.messages << QStringLiteral("[Error] (%1) : Unnecessary space(s) found! Error fixed.").arg(k);
        qsizetype blanks = 0;
        while (blanks < line.size() && line[blanks] == QLatin1Char(' ')) ++blanks;
        line.remove(0, blanks);
    }
    // Each pass covers every line before the next one begins, so the log holds all blank errors
    // first, then the semicolon errors, then the warnings, and passes 2 and 3 see the lines
    // already mended.
    for (int k = 0; k < check.lines.size(); ++k) {
        const QString& line = check.lines[k];
        if (!line.isEmpty() && !line.contains(QLatin1Char(';')) && !startsWith(line, '/'))
            check.messages << QStringLiteral("[Error] (%1) : Semicolon (;) ommited at the end of line").arg(k);
    }
    for (int k = 0; k < check.lines.size(); ++k) {
        const QString& line = check.lines[k];
        if (!line.isEmpty() && !startsWith(line, '/')
            && (line.contains(QLatin1String("  (")) || line.contains(QLatin1String(" ;"))))
            check.messages << QStringLiteral("[Warning] (%1) : Probably unnecessary space(s) found! ").arg(k);
    }
    return check;
}

} // namespace orv
