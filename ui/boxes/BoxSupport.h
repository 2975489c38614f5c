#pragma once

class QWidget;

namespace talvane {

// Readies what the program's windows draw with: registers the resources
// (icons, pictures) and maps the dialog font "MS Sans Serif", absent on
// Linux, to a close metric match. Safe to call often; the work is done once.
void EnsureResources();

// Puts a top-level window in the middle of the available area of its screen
// (the screen of its parent when it has one).
void CentreOnScreen(QWidget* window);

// Puts a box in the middle of the window it belongs to (its parent's window), kept inside that
// window's screen; in the middle of the screen when that window is not on show. Called once the
// box has its final size and before it is mapped: the window manager then takes the position as
// the program's own.
void CentreOnParent(QWidget* box);

}  // namespace talvane
