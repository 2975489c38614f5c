#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

class QWidget;

namespace talvane {

// The outer rectangle (frame included) a window takes in `area`, the available area of its
// screen: `wanted` made no larger than the area, then moved as little as needed to lie inside it.
// A rectangle that fits already is kept as it is.
QRect FitInside(const QRect& wanted, const QRect& area);

// Keeps a top-level window inside the available area of the screen it opens on (its parent's,
// when it has one), whatever the scale: each time it is shown, its size (frame included) is made
// no larger than that area, its minimum size too, and its frame is moved inside it, its centre
// kept where it can be; once the window manager has told the real frame, the same is done again
// with it. A window that fits keeps its size and place. Where the window's content needs more
// than the room left, its content must scroll (see ScrollingContent).
void KeepOnScreen(QWidget* window);

}  // namespace talvane
