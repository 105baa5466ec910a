// What the fuzz targets share. Each target feeds libFuzzer's input to one reader exactly as the
// program would: from bytes where the reader decodes bytes, from a regular file where it reads
// a file. The image size check runs with a small memory budget, so that sizes the program
// accepts stay inside libFuzzer's own memory limits.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

namespace orv::fuzz {

// The memory budget of the image size check while fuzzing (256 MiB of document).
inline constexpr std::int64_t kFuzzMemoryBudget = std::int64_t(256) << 20;

// Once per process: a Qt core application (image plug-ins need one), the memory budget.
void prepare();

// The input as bytes, without a copy.
QByteArray inputBytes(const std::uint8_t* data, std::size_t size);

// The input as a regular file: one memory file per process, rewritten for every input and
// reached through /proc/self/fd. Returns its path.
QString inputFile(const std::uint8_t* data, std::size_t size);

} // namespace orv::fuzz
