// The editor's readers of 8-bit pictures (bitmaps, JPEG, GIF, the image-file library and the
// content-tested picture classes), the logo blend and the bitmap mixer. The routines themselves
// are TForm11 members (readBMP_Windows, readBitmap, readJPEG …), declared with the editor.
#pragma once

#include "formats/bmp_blend.h"

namespace orv::formats {

class FormatRegistry;

// The "Add Logo" window's opacity, "Transparent color" box and colour, with the given shifts.
LogoOptions logoOptionsFromWindow(int shiftX, int shiftY);

// Registers readBMP_Windows, readBitmap, readBitmapLRGB, readGIF, readJPEG, readImageFile,
// readImageFileEX and readBMP_Windows2 for every file name.
void registerPictureFormats(FormatRegistry& registry);

} // namespace orv::formats
