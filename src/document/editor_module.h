// Module-level state of the editor beside the document fields of TForm11: the off-screen
// bitmaps of the view and the overview with their pixel tables, and the state of the
// selection tool. One instance each, for the life of the program.
#pragma once

#include <QImage>

#include <cstdint>

#include "document/pixel_table.h"

// Images of the main view Image1 and of the overview Image2 (Format_RGB32), made by LinkColors.
extern QImage ViewBitmap;
extern QImage OverviewBitmap;
// Pixel tables over ViewBitmap and OverviewBitmap.
extern TPixelTable ViewPixels;
extern TPixelTable OverviewPixels;
// Pixel table over a temporary bitmap while pixels move between planes and bitmaps (readers,
// writers, copy, paste and print); emptied after each use.
extern TPixelTable ExchangePixels;

// State of the selection tool: a shape is armed for the next drag on the view; the drag of the
// armed shape has started (its press point is in SelStartX, SelStartY).
extern bool SelectionArmed;
extern bool SelectionDragging;
extern std::int32_t SelectionSign;
extern std::int32_t SelStartX;
extern std::int32_t SelStartY;
extern std::int32_t SelEndX;
extern std::int32_t SelEndY;
extern std::int32_t SelRadius;
extern std::int32_t MouseImageX;
extern std::int32_t MouseImageY;
extern std::int32_t DragStartX;
extern std::int32_t DragStartY;
extern std::int32_t DragEndX;
extern std::int32_t DragEndY;
