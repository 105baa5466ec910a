// Names that screen readers (and the end-to-end tests, which find controls the way a screen
// reader does) announce for controls that show a picture instead of a caption.
#pragma once

class QToolBar;

namespace orv {

// Names the button a toolbar shows when its tools do not all fit ("More tools"), which Qt leaves
// unnamed.
void nameToolBarExtension(QToolBar* bar);

} // namespace orv
