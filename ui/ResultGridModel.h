#pragma once

#include <QAbstractTableModel>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "LargeBlockAllocator.h"

namespace talvane {

// The cells of the result grid, kept as Windows-1252 bytes: the code and the label of every row
// written so far sit side by side in one growing byte arena, and a row is one small record of
// offsets into it. Text is decoded only when a cell is shown. Rows can hold text beyond the row
// count the view shows; they come back into view when the row count grows.
class ResultGridModel : public QAbstractTableModel {
    Q_OBJECT

public:
    static constexpr int kColumnCount = 3;
    static constexpr int kInitialRowCount = 13;
    // The role under which data() gives a cell's text whole, a long label uncut: what a copy takes.
    static constexpr int kWholeTextRole = Qt::UserRole;

    explicit ResultGridModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // The columns' names ("Marque", "Code", "Libellé"): the grid shows no header, but screen
    // readers announce them with the cells.
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The number of rows on show; a count below 1 becomes 1. Stored cells are kept either way.
    void SetRowCount(int count);

    // Writes the code (column 1) and the label (column 2) of a row, whatever the row count.
    // Announces nothing: the caller shows the rows at once with SetRowCount or CellsChanged.
    void PutRow(int row, std::string_view code, std::string_view label);
    // Writes the marker of column 0.
    void PutMarker(int row, std::string_view marker);
    // Empties columns 0, 1 and 2 of rows first..first+count-1 and tells the view.
    void ClearRows(int first, int count);
    // Makes room, ahead of a search, for about this many bytes of cells and rows, so that filling
    // them copies nothing on the way. Room not written to costs no memory.
    void Reserve(std::size_t bytes, std::size_t rows);
    // Forgets every stored cell, rows beyond the row count included, and gives their memory back.
    void ClearAll();
    // Tells the view that cells of rows first..last changed.
    void CellsChanged(int first, int last);

    // The stored bytes of a cell, empty for an empty or never-written cell.
    std::string_view Marker(int row) const;
    std::string_view Code(int row) const;
    std::string_view Label(int row) const;
    // The text a cell shows. A label longer than kShownLabelLength characters shows cut there
    // (with "…"), so that painting stays instant; the stored bytes stay whole for the report.
    QString CellText(int row, int column) const;
    static constexpr std::size_t kShownLabelLength = 2000;
    // The text of a cell whole, decoded as CellText decodes it.
    QString WholeCellText(int row, int column) const;

private:
    // A row owns a slot of the arena, kept when the row is emptied or written again: a search
    // that writes rows of the same sizes as the one before reuses their memory.
    struct Row {
        std::uint64_t offset = 0;  // code then label, back to back in the arena
        std::uint32_t capacity = 0;
        std::uint32_t codeLength = 0;
        std::uint32_t labelLength = 0;
    };

    void CompactIfWasteful();

    using Arena = std::basic_string<char, std::char_traits<char>, LargeBlockAllocator<char>>;
    Arena arena_;
    std::vector<Row, LargeBlockAllocator<Row>> rows_;
    std::unordered_map<int, std::string> markers_;
    std::size_t wasted_ = 0;  // bytes of the arena no row owns any more
    int rowCount_ = kInitialRowCount;
};

}  // namespace talvane
