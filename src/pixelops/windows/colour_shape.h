// The colour shapes of the decoration windows ("Add text", "Add Logo", "Frame", "Grid"): a small
// rectangle showing a colour field of the window, and the colour dialog that changes the field.
#pragma once

#include <QColor>

#include <cstdint>
#include <functional>

class QLabel;

namespace orv {

// Makes `shape` a colour rectangle; with `onClick` a left click on it runs the handler.
void setUpColourShape(QLabel* shape, std::function<void()> onClick = {});

// Shows the colour value 0x00BBGGRR on `shape`.
void showShapeColour(QLabel* shape, std::int32_t colour);

// The colour `shape` shows.
QColor shapeColour(const QLabel* shape);

// Opens the colour dialog on `colour`; when the user confirms a choice, `colour` takes it and
// `shape` shows it. True when the colour was changed.
bool chooseShapeColour(QLabel* shape, std::int32_t& colour);

} // namespace orv
