// Writing decoded pictures as FITS, TIFF, PPM and BMP files, and their luminance histograms.
// Every file is replaced only once it was written whole.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <utility>
#include <vector>

#include "core/file_io.h"
#include "raw_decoder.h"

namespace rawconv {

// One or three 16-bit planes, bottom row first, with the header texts as cards (COMMENT as
// comment cards, other keywords as text values).
orv::FileResult writeFits(const QString& path, const Picture& picture,
                          const QList<std::pair<QByteArray, QString>>& headerTexts);
// 16-bit grey or RGB, uncompressed, rows from the top.
orv::FileResult writeTiff(const QString& path, const Picture& picture);
// 16-bit binary graymap (P5) or pixmap (P6).
orv::FileResult writePortablePixmap(const QString& path, const Picture& picture);
// 24-bit bitmap, 8 bits per sample (round(v / 257)); grey pictures in three equal channels.
orv::FileResult writeBitmap(const QString& path, const Picture& picture);

// Shares of the pixels in 255 luminance bins: luminance 0.3 R + 0.59 G + 0.11 B (the sample
// itself for grey pictures) on 0..65535, bin = floor(luminance × 255 / 65536).
std::vector<double> luminanceHistogram(const Picture& picture);

} // namespace rawconv
