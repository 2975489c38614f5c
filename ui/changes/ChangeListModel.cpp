/*
 * Holds every row of a group in rows_ and, apart from them, the indexes of those on show in
 * shown_; the table's row numbers are positions in shown_. Append fills both, and Filter rebuilds
 * shown_ alone, so a filter loses no row and can be lifted. Cells, copied text and the printed
 * list and PDF all read through Shown, so they follow the filter.
 */
#include "ChangeListModel.h"

#include <utility>

#include "Cp1252Text.h"

namespace talvane {

ChangeListModel::ChangeListModel(Group group, QObject* parent) : QAbstractTableModel(parent), group_(group) {}

int ChangeListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(shown_.size());
}

int ChangeListModel::columnCount(const QModelIndex& parent) const {
    if (parent.isValid()) return 0;
    return group_ == Group::Relabelled ? 3 : 2;
}

QVariant ChangeListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole)) return {};
    const Row& row = Shown(index.row());
    const std::string& cell = index.column() == 0 ? row.code : index.column() == 1 ? row.label : row.newLabel;
    return FromCp1252(cell);
}

QVariant ChangeListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Vertical) return section + 1;
    if (section == 0) return QStringLiteral("Code");
    if (group_ != Group::Relabelled) return QStringLiteral("Libellé");
    return section == 1 ? QStringLiteral("Ancien libellé") : QStringLiteral("Nouveau libellé");
}

// The new position is counted in shown_, as views know nothing of rows_, and it is announced
// before either vector grows.
void ChangeListModel::Append(Row row) {
    const int at = static_cast<int>(shown_.size());
    beginInsertRows({}, at, at);
    rows_.push_back(std::move(row));
    shown_.push_back(rows_.size() - 1);
    endInsertRows();
}

// With five rows of which the second and fourth match, shown_ becomes {1, 3} and Shown(1) gives
// rows_[3].
void ChangeListModel::Filter(const MatchRule* rule) {
    beginResetModel();
    shown_.clear();
    std::string line;
    std::string scratch;
    const auto matches = [&](const std::string& code, const std::string& label) {
        line.assign(code).append(1, ';').append(label);
        return rule->Matches(line, scratch);
    };
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        const Row& row = rows_[i];
        // A null rule is tested first, so matches never dereferences it.
        if (rule == nullptr || matches(row.code, row.label) ||
            (group_ == Group::Relabelled && matches(row.code, row.newLabel)))
            shown_.push_back(i);
    }
    endResetModel();
}

QString ChangeListModel::CopiedText(int row) const {
    const Row& shown = Shown(row);
    QString text = FromCp1252(shown.code) + QLatin1Char('\t') + FromCp1252(shown.label);
    if (group_ == Group::Relabelled) text += QLatin1Char('\t') + FromCp1252(shown.newLabel);
    return text + QLatin1Char('\n');
}

}  // namespace talvane
