// Showing the contrast-curves and colour-processing previews on the editor's view widget: the
// preview buffers themselves are in document/preview_overlay.h.
#pragma once

class BitmapView;

namespace orv {

// Shows PreviewBitmap on `view` in place of ViewBitmap.
void showPreview(BitmapView& view);
// Shows ViewBitmap on `view` again (nothing when no preview is shown).
void dropPreview(BitmapView& view);
// True while `view` shows the preview.
bool previewShown(const BitmapView& view);

} // namespace orv
