// The editor's FITS routines: open a FITS file as the current image, mix one into the edited
// plane, write the edited plane or the three colour planes (TForm11.readFITSfile, saveFITS and
// saveFITS48bit are declared with the editor).
#pragma once

#include <QString>

#include <cstdint>

#include "formats/fits_codec.h"

namespace orv::formats {

class FormatRegistry;

// The settings window's "16bit FITS opening / saving" choice: "range [-32768 ; 32767 ]"
// (TForm85.RadioButton1, the default) is the signed range, "range [0 - 65535]" the unsigned one.
fits::SampleRange fitsRangeSetting();

// Registers readFITSfile, readFITSmix, saveFITS and saveFITS48bit.
void registerFitsFormats(FormatRegistry& registry);

} // namespace orv::formats

// Mixes the first plane of a FITS file of the image's size into LayerPlane as a checkerboard:
// positions with x + y even take the file's sample, the others keep theirs. The header cards go
// to the Info list; a file of another size shows "Images have different size!". True when mixed.
bool readFITSmix(const QString& name);

// Append one 80-byte card to the editor's FITS output file (FitsOutFile) while a writer runs:
// keyword (8 characters), "= ", the value right-justified in 20 columns, 50 blanks.
void writeFITScard(const QString& keyword, std::int64_t value);
void writeFITStext(const QString& keyword, const QString& value);
