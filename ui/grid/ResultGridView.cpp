#include "ResultGridView.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QItemSelectionModel>
#include <QMouseEvent>
#include <QShortcut>

#include <algorithm>
#include <vector>

#include "ResultGridModel.h"

namespace talvane {

namespace {

constexpr int kMarkerColumn = 0;
constexpr int kCodeColumn = 1;
constexpr int kLabelColumn = 2;

}  // namespace

ResultGridView::ResultGridView(QWidget* parent) : QTableView(parent) {
    // The keys work while the grid has the focus; the same entries make its context menu.
    auto* copyRows = new QAction(QStringLiteral("Copier les &lignes"), this);
    copyRows->setObjectName(QStringLiteral("CopierLignes"));
    copyRows->setStatusTip(QStringLiteral("Copier les lignes choisies : code et libellé, séparés par une tabulation"));
    copyRows->setShortcuts(QKeySequence::Copy);
    copyRows->setShortcutContext(Qt::WidgetShortcut);
    connect(copyRows, &QAction::triggered, this, &ResultGridView::CopyRows);
    auto* copyCode = new QAction(QStringLiteral("Copier le &code"), this);
    copyCode->setObjectName(QStringLiteral("CopierCode"));
    copyCode->setStatusTip(QStringLiteral("Copier le code seul de la ligne en cours"));
    copyCode->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    copyCode->setShortcutContext(Qt::WidgetShortcut);
    connect(copyCode, &QAction::triggered, this, [this] {
        if (currentIndex().isValid()) CopyCode(currentIndex().row());
    });
    addAction(copyRows);
    addAction(copyCode);
    setContextMenuPolicy(Qt::ActionsContextMenu);
    // The Menu key opens the context menu at the current cell; Shift+F10 does the same, as on the
    // other desktops.
    auto* contextKey = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F10), this, nullptr, nullptr, Qt::WidgetShortcut);
    connect(contextKey, &QShortcut::activated, this, [this] {
        const QPoint at = viewport()->mapTo(this, visualRect(currentIndex()).center());
        QContextMenuEvent event(QContextMenuEvent::Keyboard, at, mapToGlobal(at));
        QCoreApplication::sendEvent(this, &event);
    });
}

QString ResultGridView::SelectedText() const {
    const auto* grid = model();
    if (grid == nullptr) return {};
    std::vector<int> rows;
    if (selectionModel() != nullptr) {
        for (const QItemSelectionRange& range : selectionModel()->selection())
            for (int row = range.top(); row <= range.bottom(); ++row) rows.push_back(row);
    }
    if (rows.empty() && currentIndex().isValid()) rows.push_back(currentIndex().row());
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());

    const auto cell = [grid](int row, int column) {
        return grid->data(grid->index(row, column), ResultGridModel::kWholeTextRole).toString();
    };
    const bool marked =
        std::any_of(rows.begin(), rows.end(), [&](int row) { return !cell(row, kMarkerColumn).isEmpty(); });
    QString text;
    for (const int row : rows) {
        const QString marker = cell(row, kMarkerColumn), code = cell(row, kCodeColumn), label = cell(row, kLabelColumn);
        if (marker.isEmpty() && code.isEmpty() && label.isEmpty()) continue;
        if (marked) text += marker + QLatin1Char('\t');
        text += code + QLatin1Char('\t') + label + QLatin1Char('\n');
    }
    return text;
}

void ResultGridView::CopyRows() {
    const QString text = SelectedText();
    if (!text.isEmpty()) QApplication::clipboard()->setText(text);
}

void ResultGridView::CopyCode(int row) {
    if (model() == nullptr) return;
    const QString code = model()->data(model()->index(row, kCodeColumn), ResultGridModel::kWholeTextRole).toString();
    if (!code.isEmpty()) QApplication::clipboard()->setText(code);
    emit CodeCopied(code);
}

void ResultGridView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    if (current.isValid() && current != previous) emit CellSelected(current.column(), current.row());
}

void ResultGridView::mousePressEvent(QMouseEvent* event) {
    const QModelIndex before = currentIndex();
    QTableView::mousePressEvent(event);
    // A click on the cell that is already current sets it again: report that too.
    const QModelIndex clicked = indexAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && clicked.isValid() && clicked == before && currentIndex() == before)
        emit CellSelected(clicked.column(), clicked.row());
}

void ResultGridView::mouseDoubleClickEvent(QMouseEvent* event) {
    // The second press of a double-click is a click too: it sets the current cell as a click does.
    mousePressEvent(event);
    const QModelIndex clicked = indexAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && clicked.isValid()) CopyCode(clicked.row());
}

QModelIndex ResultGridView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) {
    // The marker column is 2 px wide: a current cell there would be out of sight, so the keys
    // land on the code instead.
    const QModelIndex next = QTableView::moveCursor(cursorAction, modifiers);
    if (next.isValid() && next.column() == kMarkerColumn && model()->columnCount() > kCodeColumn)
        return model()->index(next.row(), kCodeColumn);
    return next;
}

}  // namespace talvane
