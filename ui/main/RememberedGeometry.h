#pragma once

#include <QMargins>
#include <QPoint>
#include <QSize>

class QSettings;
class QWidget;

namespace talvane {

// Where and how large the main window was when it last closed, kept under "fenetre/" of the
// settings: the outer size (frame included) of the window in its normal state, the frame itself
// (the window manager tells it only once a window is on screen in its normal state), whether the
// window was maximised and, on X11 (the one platform where a program places its own windows; on
// Wayland the compositor does), the position of the frame's top-left corner in the normal state.
struct WindowGeometry {
    QPoint position;
    QSize outerSize;
    QMargins frame;  // null when unknown
    bool maximised = false;
};

// The geometry the window starts with: what was remembered, as far as it still fits today's
// screens, and `first` (a first run's) for the rest. A position is taken only when it lies in a
// screen's available area, a size only when it fits the available area of the screen the window
// starts on; a size under `first`'s grows to it. Then the outer rectangle is made no larger than
// that available area and moved inside it (FitInside), so that no part of the window starts off
// the screen, at any scale.
WindowGeometry StartGeometry(QSettings& settings, const WindowGeometry& first);

// Keeps `window`'s geometry for the next run; `frame` is its frame in the normal state (a maximised
// window's frame may lack its borders).
void RememberGeometry(QSettings& settings, const QWidget& window, QMargins frame);

}  // namespace talvane
