// The pin of the pinnable tool windows: a picture that toggles whether Apply leaves the window
// open.
#pragma once

#include <QObject>

#include <functional>

class QLabel;

namespace orv {

// Loads the pin picture of the state: "img/pin2.ico" while pinned, "img/pin1.ico" otherwise,
// from the program folder. A missing file leaves the picture empty.
void showPinPicture(QLabel* picture, bool pinned);

// Runs `handler` (guarded) when the left mouse button is pressed on `picture`.
void onPictureClick(QLabel* picture, std::function<void()> handler);

} // namespace orv
