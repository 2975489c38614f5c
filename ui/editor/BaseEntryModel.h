#pragma once

#include <QAbstractTableModel>

#include <cstddef>
#include <vector>

#include "BaseEntries.h"

namespace talvane {

// The entries of a base being edited as a table of two columns, code and label: each row is the
// index of an entry line of the base, decoded from Windows-1252 only when a cell is shown. The rows
// on show are the ones the caller chose (the entries its filter keeps), in the base's order.
class BaseEntryModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit BaseEntryModel(const BaseEntries& base, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Shows these entry lines of the base, whose lines may have changed since the last call.
    void ShowLines(std::vector<std::size_t> lines);
    // The base's line shown on a row.
    std::size_t LineOf(int row) const { return lines_[static_cast<std::size_t>(row)]; }
    // The row that shows a line of the base, or else the first row after it, or else the last
    // row; -1 without rows.
    int RowNear(std::size_t line) const;

private:
    const BaseEntries& base_;
    std::vector<std::size_t> lines_;  // ascending
};

}  // namespace talvane
