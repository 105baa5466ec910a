// Palette files ("*.pal"): the fifteen slider positions of the pseudo-colour palette as text.
//
// A palette file holds fifteen lines, each one decimal integer without blanks or leading zeros,
// ended by CR LF: the red nodes at 0, 0.2, 0.5, 0.8 and 1, then the green nodes, then the blue
// nodes. Reading takes one integer from the start of each line (blanks before it and anything
// after it are skipped) and accepts LF or CR LF line ends.
#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <optional>

namespace orv {

// Slider positions, red nodes 1..5, green nodes 1..5, blue nodes 1..5.
using PaletteValues = std::array<int, 15>;

// The file's bytes for `values`.
QByteArray paletteFileBytes(const PaletteValues& values);

// The values of a palette file's bytes, each clamped to 0..255; nothing when one of the first
// fifteen lines is missing or does not start with an integer (its number, 1-based, in badLine).
std::optional<PaletteValues> parsePaletteFile(const QByteArray& bytes, int* badLine = nullptr);

// Writes `values` to `path`, replacing the file only once the new one is complete. On failure
// returns false and the reason in `error`; the old file is left as it was.
bool WritePaletteFile(const QString& path, const PaletteValues& values, QString* error = nullptr);

// Reads the palette file `path`. On failure returns nothing and a message naming the file and
// the first bad line (or why the file cannot be read) in `error`.
std::optional<PaletteValues> ReadPaletteFile(const QString& path, QString* error = nullptr);

} // namespace orv
