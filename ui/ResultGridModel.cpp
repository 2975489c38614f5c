/*
 * Backs a three-column table whose code and label bytes are packed in one arena, with markers in a
 * separate map keyed by row. A writer fills cells with PutRow and PutMarker, which raise no
 * signal, then calls CellsChanged or SetRowCount so that the view asks data() again. Reads go from
 * data() through CellText or WholeCellText to the byte accessors, and are decoded on each call.
 */
#include "ResultGridModel.h"

#include <algorithm>
#include <cstring>

#include "Cp1252Text.h"

namespace talvane {

ResultGridModel::ResultGridModel(QObject* parent) : QAbstractTableModel(parent) {}

int ResultGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rowCount_; }

int ResultGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumnCount; }

QVariant ResultGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    if (role == Qt::DisplayRole) return CellText(index.row(), index.column());
    if (role == kWholeTextRole) return WholeCellText(index.row(), index.column());
    return {};
}

QVariant ResultGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    static const char* const kNames[kColumnCount] = {"Marque", "Code", "Libellé"};
    if (orientation == Qt::Horizontal && section >= 0 && section < kColumnCount &&
        (role == Qt::DisplayRole || role == Qt::AccessibleTextRole))
        return QString::fromUtf8(kNames[section]);
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags ResultGridModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

void ResultGridModel::SetRowCount(int count) {
    count = std::max(count, 1);
    if (count == rowCount_) return;
    if (count > rowCount_) {
        // Both row numbers are inclusive: growing from 13 to 20 announces 13..19, and shrinking
        // back announces the same range. The count must change between the begin and end calls, or
        // attached views lose step with the model.
        beginInsertRows(QModelIndex(), rowCount_, count - 1);
        rowCount_ = count;
        endInsertRows();
    } else {
        beginRemoveRows(QModelIndex(), count, rowCount_ - 1);
        rowCount_ = count;
        endRemoveRows();
    }
}

void ResultGridModel::PutRow(int row, std::string_view code, std::string_view label) {
    if (row < 0) return;
    const auto index = static_cast<std::size_t>(row);
    // Rows skipped over get zeroed records, which read as empty cells.
    if (index >= rows_.size()) rows_.resize(index + 1);
    Row& cell = rows_[index];
    const std::size_t needed = code.size() + label.size();
    // The slot is reused when the new text fits, and capacity stays at the slot's size: 3+10 bytes
    // own 13, a rewrite of 5+6 fits, and one of 20 goes to the arena's end, adding 13 to wasted_.
    if (needed <= cell.capacity) {
        char* slot = arena_.data() + cell.offset;
        std::memcpy(slot, code.data(), code.size());
        std::memcpy(slot + code.size(), label.data(), label.size());
    } else {
        wasted_ += cell.capacity;
        cell.offset = arena_.size();
        cell.capacity = static_cast<std::uint32_t>(needed);
        arena_.append(code);
        arena_.append(label);
    }
    cell.codeLength = static_cast<std::uint32_t>(code.size());
    cell.labelLength = static_cast<std::uint32_t>(label.size());
    // Must follow the length updates, since compaction copies each row by its current lengths.
    CompactIfWasteful();
}

void ResultGridModel::PutMarker(int row, std::string_view marker) {
    if (row < 0) return;
    if (marker.empty())
        markers_.erase(row);
    else
        markers_[row] = std::string(marker);
}

void ResultGridModel::ClearRows(int first, int count) {
    if (count <= 0) return;
    const int stored = static_cast<int>(rows_.size());
    for (int row = std::max(first, 0); row < first + count && row < stored; ++row) {
        Row& cell = rows_[static_cast<std::size_t>(row)];
        cell.codeLength = cell.labelLength = 0;
    }
    // Markers may sit on rows that have no record yet, so this loop isn't bounded by the stored
    // count.
    if (!markers_.empty()) {
        for (int row = first; row < first + count; ++row) markers_.erase(row);
    }
    CellsChanged(first, first + count - 1);
}

void ResultGridModel::Reserve(std::size_t bytes, std::size_t rows) {
    if (bytes > arena_.capacity()) arena_.reserve(bytes);
    if (rows > rows_.capacity()) rows_.reserve(rows);
}

void ResultGridModel::ClearAll() {
    // Swapping with fresh containers frees the memory, where clear() would keep the capacity.
    // Arena and records go together because the offsets mean nothing without their bytes.
    Arena().swap(arena_);
    decltype(rows_)().swap(rows_);
    markers_.clear();
    wasted_ = 0;
    CellsChanged(0, rowCount_ - 1);
}

void ResultGridModel::CellsChanged(int first, int last) {
    // Clamped to the rows on show, as index() gives an invalid index beyond them: rows 10..40 with
    // 13 shown announce 10..12.
    first = std::max(first, 0);
    last = std::min(last, rowCount_ - 1);
    if (first > last) return;
    emit dataChanged(index(first, 0), index(last, kColumnCount - 1), {Qt::DisplayRole});
}

std::string_view ResultGridModel::Marker(int row) const {
    const auto found = markers_.find(row);
    return found == markers_.end() ? std::string_view() : std::string_view(found->second);
}

// The view points into the arena: a PutRow, Reserve or ClearAll can leave it dangling, so use it
// before the next write.
std::string_view ResultGridModel::Code(int row) const {
    if (row < 0 || static_cast<std::size_t>(row) >= rows_.size()) return {};
    const Row& cell = rows_[static_cast<std::size_t>(row)];
    return std::string_view(arena_).substr(cell.offset, cell.codeLength);
}

std::string_view ResultGridModel::Label(int row) const {
    if (row < 0 || static_cast<std::size_t>(row) >= rows_.size()) return {};
    const Row& cell = rows_[static_cast<std::size_t>(row)];
    return std::string_view(arena_).substr(cell.offset + cell.codeLength, cell.labelLength);
}

QString ResultGridModel::CellText(int row, int column) const {
    switch (column) {
        case 0:
            return FromCp1252(Marker(row));
        case 1:
            return FromCp1252(Code(row));
        case 2: {
            const std::string_view label = Label(row);
            // Windows-1252 has one byte per character, so the cut can't split one: 2001 bytes show
            // as 2000 characters and an ellipsis.
            if (label.size() <= kShownLabelLength) return FromCp1252(label);
            return FromCp1252(label.substr(0, kShownLabelLength)) + QChar(0x2026);
        }
        default:
            return {};
    }
}

QString ResultGridModel::WholeCellText(int row, int column) const {
    return column == 2 ? FromCp1252(Label(row)) : CellText(row, column);
}

void ResultGridModel::CompactIfWasteful() {
    // Cells that outgrow their slot leave it behind; once such slots outweigh the owned ones (and
    // are worth the copy), rebuild the arena in row order, each slot cut to its text. Each byte is
    // copied at most once per doubling, so writing stays amortised constant time.
    constexpr std::size_t kMinimumWaste = std::size_t{1} << 20;
    // With 1 MiB wasted in a 3 MiB arena, 1 is below the 2 still owned and nothing happens; 2
    // wasted of 4 triggers the rebuild.
    if (wasted_ < kMinimumWaste || wasted_ < arena_.size() - wasted_) return;
    std::size_t live = 0;
    for (const Row& cell : rows_) live += std::size_t{cell.codeLength} + cell.labelLength;
    Arena compact;
    compact.reserve(live);
    for (Row& cell : rows_) {
        const std::size_t length = std::size_t{cell.codeLength} + cell.labelLength;
        const std::uint64_t offset = compact.size();
        compact.append(arena_, cell.offset, length);
        cell.offset = offset;
        cell.capacity = static_cast<std::uint32_t>(length);
    }
    arena_ = std::move(compact);
    wasted_ = 0;
}

}  // namespace talvane
