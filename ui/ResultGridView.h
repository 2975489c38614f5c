#pragma once

#include <QString>
#include <QTableView>

// The grid's view: reports every setting of the current cell (including a click on the cell that
// is already current) and copies the selected cells as tab-separated lines.
class ResultGridView : public QTableView {
    Q_OBJECT

public:
    explicit ResultGridView(QWidget* parent = nullptr);

    // The selected block as lines of tab-separated cells, in row then column order.
    QString SelectedText() const;

signals:
    void cellSelected(int column, int row);

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};
