// The editor's Targa, portable pixmap and EPS routines: open a TGA or PPM file as the current
// image, write the edited plane as grey TGA or PPM, the colour planes as TGA or EPS, and any
// picture (a chart) as EPS. The routines themselves (TForm11.readTGA, saveTGA, saveTGA24bit,
// LoadPPM, savePPM, saveEPS, saveBitmapToEPS) are declared with the editor.
#pragma once

namespace orv::formats {

class FormatRegistry;

// Registers readTGA, LoadPPM, saveTGA, saveTGA24bit, savePPM and saveEPS for every file name.
void registerExchangeFormats(FormatRegistry& registry);

} // namespace orv::formats
