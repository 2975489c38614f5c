#pragma once

#include <QString>
#include <QTableView>

namespace talvane {

// The grid's view: reports every setting of the current cell (including a click on the cell that
// is already current), keeps the keyboard off the narrow marker column, and copies whole rows
// (Ctrl+C) or the code of one row alone (Ctrl+Shift+C, a double-click), from the keys or from its
// context menu (a right click, or the Menu key or Shift+F10 at the current cell).
class ResultGridView : public QTableView {
    Q_OBJECT

public:
    explicit ResultGridView(QWidget* parent = nullptr);

    // The rows that hold a selected cell (the current row when no cell is selected), in row order,
    // as lines "code<Tab>label\n", the label whole. When one of them holds a mark, every line
    // starts with the marker column and a tab, so that the columns stay aligned. Rows with
    // nothing in them give no line.
    QString SelectedText() const;
    // Puts SelectedText() on the clipboard; an empty text leaves the clipboard as it was.
    void CopyRows();
    // Puts the code of a row alone on the clipboard and reports it with CodeCopied. A row without
    // a code leaves the clipboard as it was and reports an empty code.
    void CopyCode(int row);

signals:
    void CellSelected(int column, int row);
    // After a copy of a code: the code now on the clipboard, or empty when the row had none.
    void CodeCopied(const QString& code);

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
};

}  // namespace talvane
