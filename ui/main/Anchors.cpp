/*
 * Recomputes each control's geometry from the one saved by Add, not from its current one, so
 * repeated resizes never accumulate rounding errors.
 */
#include "Anchors.h"

#include <QWidget>

namespace talvane {

namespace {

// One axis of a control: where its start and length go when its parent grows by `growth`.
void Follow(int& start, int& length, int growth, bool nearSide, bool farSide) {
    // For start 10, length 50 and growth 101: both sides give length 151, far only gives start
    // 111, neither gives start 60 (101 / 2 is 50), near only changes nothing.
    if (nearSide && farSide)
        length += growth;
    else if (farSide)
        start += growth;
    else if (!nearSide)
        start += growth / 2;
}

}  // namespace

void Anchors::Add(QWidget* control, Qt::Edges edges) { entries_.push_back({control, control->geometry(), edges}); }

void Anchors::Apply(QSize growth) const {
    for (const Entry& entry : entries_) {
        int x = entry.described.x();
        int y = entry.described.y();
        int width = entry.described.width();
        int height = entry.described.height();
        Follow(x, width, growth.width(), entry.edges.testFlag(Qt::LeftEdge), entry.edges.testFlag(Qt::RightEdge));
        Follow(y, height, growth.height(), entry.edges.testFlag(Qt::TopEdge), entry.edges.testFlag(Qt::BottomEdge));
        // The pointer is not owned, so the control must outlive this object's calls.
        entry.control->setGeometry(x, y, width, height);
    }
}

// Inside 800x560 with margins 4, 30, 4, 4 is 808x594 outside; against 700x600 the growth is 108x0,
// the -6 being raised to 0.
QSize Anchors::Growth(QSize size, QMargins frame, QSize described) {
    return (size.grownBy(frame) - described).expandedTo(QSize(0, 0));
}

}  // namespace talvane
