/*
 * Serves a table view from a base it refers to but does not own: ShowLines hands over line
 * indexes, and data goes from row to index to line at each request. The indexes go stale once the
 * base gains or loses a line, so ShowLines must follow such a change before a cell is read again.
 */
#include "BaseEntryModel.h"

#include <algorithm>

#include "Cp1252Text.h"

namespace talvane {

BaseEntryModel::BaseEntryModel(const BaseEntries& base, QObject* parent) : QAbstractTableModel(parent), base_(base) {}

int BaseEntryModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(lines_.size());
}

int BaseEntryModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 2; }

QVariant BaseEntryModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole)) return {};
    const BaseEntries::Line& line = base_.LineAt(LineOf(index.row()));
    if (role == Qt::ToolTipRole && index.column() == 0) return {};
    return FromCp1252(index.column() == 0 ? line.Code() : line.Label());
}

QVariant BaseEntryModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal) return {};
    return section == 0 ? QStringLiteral("Code") : QStringLiteral("Libellé");
}

void BaseEntryModel::ShowLines(std::vector<std::size_t> lines) {
    beginResetModel();
    lines_ = std::move(lines);
    endResetModel();
}

int BaseEntryModel::RowNear(std::size_t line) const {
    // The binary search relies on ascending lines. With 2, 5 and 9 shown, 6 gives row 2 and 12
    // comes back from the end to row 2.
    const auto found = std::lower_bound(lines_.begin(), lines_.end(), line);
    return static_cast<int>(found - lines_.begin()) - (found == lines_.end() ? 1 : 0);
}

}  // namespace talvane
