// The pin of the pinnable tool windows: a picture that toggles whether Apply leaves the window
// open. A window keeps its own `Pinned` (false at creation), sets up its `Image1` here, shows the
// picture of the current state whenever it is shown and toggles the pin on a click.
#pragma once

#include <QObject>

#include <functional>

class QLabel;

namespace orv {

// Loads the pin picture of the state: "img/pin2.ico" while pinned, "img/pin1.ico" otherwise,
// from the program folder. A missing file leaves the picture empty.
void showPinPicture(QLabel* picture, bool pinned);

// Runs `handler` (guarded) when the left mouse button is pressed on `picture`. A picture that
// has a hint is announced by screen readers under its hint.
void onPictureClick(QLabel* picture, std::function<void()> handler);

// Makes `picture` a window's pin: a click runs `onClick`; screen readers announce it as "Pin".
void onPinClick(QLabel* picture, std::function<void()> onClick);

// Makes `picture` a window's pin (onPinClick) of 33 × 33 with the hand cursor.
void setUpPinPicture(QLabel* picture, std::function<void()> onClick);

// Toggles `pinned` and shows the picture of its new state.
void togglePin(QLabel* picture, bool& pinned);

} // namespace orv
