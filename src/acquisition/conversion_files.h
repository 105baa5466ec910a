// The files the converter front end reads: the converter's progress file and luminance
// histograms, and a few header values of Canon CR2 files.
#pragma once

#include <QByteArray>
#include <QColor>
#include <QString>

#include <optional>
#include <vector>

namespace orv {

// ---- Converter program ----

// Whether `path` names a program the converter window may start: an executable regular file.
bool converterStartable(const QString& path);
// "The converter program cannot be started: " + path.
QString converterNotStartableText(const QString& path);

// ---- Progress file ----

// The progress file the converter is told to write: `programFolder` + "converters/progress.txt".
QString progressFilePath(const QString& programFolder);
// Values of the progress file's first line.
inline constexpr int kConversionFailed = -1;
inline constexpr int kConversionCompleted = 100;
// The integer on the first line of the progress file; nothing when the file cannot be read or
// its first line holds no integer.
std::optional<int> readProgressValue(const QString& path);

// ---- Luminance histograms ----

inline constexpr int kHistogramBins = 255;

// The histogram file of an input: its full path without the last 4 characters, + ".txt".
QString histogramFilePath(const QString& input);

// The text of a histogram file: one value per line, "." as decimal point.
QByteArray histogramFileText(const std::vector<double>& values);

enum class HistogramStatus { Read, Missing, Damaged };
struct HistogramFile {
    HistogramStatus status = HistogramStatus::Missing;
    std::vector<double> values;  // kHistogramBins values when Read
};
// Reads the first kHistogramBins numbers of a histogram file; fewer numbers, or something else
// among them, make it Damaged.
HistogramFile readHistogramFile(const QString& path);

// Colour of the histogram series of list entry `index` of `count` after "Convert All":
// d = 762 / count × (index div 3 + 1), rounded, its low byte as the intensity of the red, green
// or blue component chosen by (index + 1) mod 3 (0 red, 1 green, 2 blue).
QColor histogramSeriesColour(int index, int count);
// Colour of the histogram of a single converted file.
inline QColor singleHistogramColour() { return QColor(255, 0, 0); }

// ---- CR2 header values ----

// Header values are shown for names whose last three characters are "CR2" or "cr2".
bool isCr2Name(const QString& path);

// Header values as the converter window shows them; "-" for a field beyond the file's end,
// "n/a" for a ratio with a zero denominator.
struct Cr2Info {
    QString time;        // 19 characters at 250
    QString iso;         // 2 bytes at 316
    QString exposure;    // numerator and denominator at 612: "n/d", or "N ''  " from 1 s on
    QString aperture;    // numerator and denominator at 620, one decimal
    QString firmware;    // 32 characters at 1204
    QString owner;       // 31 characters at 1236
    QString dimensions;  // two 2-byte values at 2296: "a x b"
};
// Values from the first bytes of a file (little-endian); a file that cannot be read gives
// nothing, with the reason in `error`.
std::optional<Cr2Info> readCr2Info(const QString& path, QString* error = nullptr);
// The same from bytes already read (the file's first bytes, or all of it).
Cr2Info cr2InfoFromBytes(const QByteArray& head);

} // namespace orv
