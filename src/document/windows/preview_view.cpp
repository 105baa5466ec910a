/*
 * Switches a view between PreviewBitmap and ViewBitmap by pointer, and tells which one it shows by
 * comparing that pointer.
 */
#include "document/windows/preview_view.h"

#include "document/editor_module.h"
#include "document/preview_overlay.h"
#include "document/windows/bitmap_view.h"

namespace orv {

void showPreview(BitmapView& view) { view.setBitmap(&PreviewBitmap); }

void dropPreview(BitmapView& view)
{
    if (previewShown(view)) view.setBitmap(&ViewBitmap);
}

bool previewShown(const BitmapView& view) { return view.bitmap() == &PreviewBitmap; }

} // namespace orv
