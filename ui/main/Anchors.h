#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

#include <vector>

class QWidget;

namespace talvane {

// Anchors for controls placed at fixed positions, as a form designer's anchors work. Each control
// keeps the place and size it was given for the window's described size; as the window grows
// beyond that size, each side of the control follows the sides of its parent it is anchored to:
// anchored left and right, it stretches with the width; right only, it moves with the right edge;
// neither, its centre stays at the same place relative to the parent's width (it moves by half the
// growth). The same holds for top and bottom. A control anchored left and top alone never moves
// and needs no entry. Every parent of an anchored control (the window's inside, the pages) grows by
// as much as the window does, so the window's growth places them all, whether or not their page
// is the one on show.
class Anchors {
public:
    // Takes `control`'s present geometry as its place at the described size.
    void Add(QWidget* control, Qt::Edges edges);
    // Places every control for a window `growth` beyond the described size (see Growth).
    void Apply(QSize growth) const;

    // How much larger than `described` a window of inside `size` and frame `frame` is; never
    // negative.
    static QSize Growth(QSize size, QMargins frame, QSize described);

private:
    struct Entry {
        QWidget* control = nullptr;
        QRect described;
        Qt::Edges edges;
    };
    std::vector<Entry> entries_;
};

}  // namespace talvane
