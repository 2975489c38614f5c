/*
 * A table view that emits cellSelected and copies selections as text. The signal has two sources
 * that don't overlap: currentChanged when the current index moves, and mousePressEvent when a left
 * click lands on the cell that was already current.
 */
#include "ResultGridView.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>

ResultGridView::ResultGridView(QWidget* parent) : QTableView(parent) {}

QString ResultGridView::SelectedText() const {
    const auto* grid = model();
    if (grid == nullptr) return {};
    QModelIndexList cells = selectionModel() != nullptr ? selectionModel()->selectedIndexes() : QModelIndexList();
    if (cells.isEmpty() && currentIndex().isValid()) cells.append(currentIndex());
    if (cells.isEmpty()) return {};
    int top = cells.front().row(), bottom = top, left = cells.front().column(), right = left;
    for (const QModelIndex& cell : cells) {
        top = std::min(top, cell.row());
        bottom = std::max(bottom, cell.row());
        left = std::min(left, cell.column());
        right = std::max(right, cell.column());
    }
    QString text;
    for (int row = top; row <= bottom; ++row) {
        for (int column = left; column <= right; ++column) {
            if (column > left) text += QLatin1Char('\t');
            const QModelIndex cell = grid->index(row, column);
            // Gaps in the bounding block keep their tab but stay empty: cells (0,1) and (2,2) give
            // three lines of two columns. The size test lets in the current cell when it was taken
            // without being selected.
            if (selectionModel() == nullptr || selectionModel()->isSelected(cell) || cells.size() == 1)
                text += grid->data(cell).toString();
        }
        text += QLatin1Char('\n');
    }
    return text;
}

void ResultGridView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    if (current.isValid() && current != previous) emit cellSelected(current.column(), current.row());
}

void ResultGridView::mousePressEvent(QMouseEvent* event) {
    // Read before the base class moves the current cell; otherwise a click on a new cell would
    // look like a repeat and be reported twice.
    const QModelIndex before = currentIndex();
    QTableView::mousePressEvent(event);
    // A click on the cell that is already current sets it again: report that too.
    const QModelIndex clicked = indexAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && clicked.isValid() && clicked == before && currentIndex() == before)
        emit cellSelected(clicked.column(), clicked.row());
}

void ResultGridView::keyPressEvent(QKeyEvent* event) {
    // Handled here because the base class would copy the current cell alone.
    if (event == QKeySequence::Copy) {
        QApplication::clipboard()->setText(SelectedText());
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}
