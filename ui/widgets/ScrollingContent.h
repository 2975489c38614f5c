#pragma once

class QScrollArea;
class QWidget;

namespace talvane {

// Moves the laid-out content of `holder` (its layout and the controls in it) into a frameless
// scroll area that fills the holder, so that the holder may be made smaller than what its content
// needs: the content then scrolls instead of being cut or pushing its window off the screen. The
// content keeps its own size hints and grows with the holder. A holder without a layout is left
// as it is (returns null).
QScrollArea* ScrollContent(QWidget* holder);

}  // namespace talvane
