/*
 * Defines the editor's module-level bitmaps, pixel tables and selection-tool state, each a single
 * object for the whole program, with both flags false and every coordinate zero at start.
 */
#include "document/editor_module.h"

QImage ViewBitmap;
QImage OverviewBitmap;
TPixelTable ViewPixels;
TPixelTable OverviewPixels;
TPixelTable ExchangePixels;

bool SelectionArmed = false;
bool SelectionDragging = false;
std::int32_t SelectionSign = 0;
std::int32_t SelStartX = 0;
std::int32_t SelStartY = 0;
std::int32_t SelEndX = 0;
std::int32_t SelEndY = 0;
std::int32_t SelRadius = 0;
std::int32_t MouseImageX = 0;
std::int32_t MouseImageY = 0;
std::int32_t DragStartX = 0;
std::int32_t DragStartY = 0;
std::int32_t DragEndX = 0;
std::int32_t DragEndY = 0;
