#pragma once

#include <QAbstractTableModel>

#include <cstddef>
#include <string>
#include <vector>

#include "MatchRule.h"

namespace talvane {

// One group of the changes from a base to the next, as a table: the added or the removed codes
// (code and label), or the relabelled ones (code, old label, new label). The rows keep the
// Windows-1252 bytes of the bases, in the order the comparison told them, decoded only when a
// cell is shown. A filter keeps the rows a search would find: a row matches when its code and one
// of its labels, as the line "CODE;LABEL" of a base, match the rule.
class ChangeListModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum class Group { Added, Removed, Relabelled };
    struct Row {
        std::string code;
        std::string label;     // the new base's for an added code, the old base's otherwise
        std::string newLabel;  // a relabelled code's label in the new base
    };

    explicit ChangeListModel(Group group, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    Group Kind() const { return group_; }
    // Adds a row at the end, shown whatever the filter (call Filter afterwards).
    void Append(Row row);
    // Keeps the rows the rule matches, or all of them without a rule.
    void Filter(const MatchRule* rule);

    // The rows of the group, and the row on show at `row`.
    std::size_t Total() const { return rows_.size(); }
    const Row& Shown(int row) const { return rows_[shown_[static_cast<std::size_t>(row)]]; }
    // A row on show as copied: its cells separated by tabulations, then a line end.
    QString CopiedText(int row) const;

private:
    Group group_;
    std::vector<Row> rows_;
    std::vector<std::size_t> shown_;  // indexes into rows_, ascending
};

}  // namespace talvane
