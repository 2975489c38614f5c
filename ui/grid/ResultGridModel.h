#pragma once

#include <QAbstractTableModel>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "BlockSource.h"
#include "LargeBlockAllocator.h"
#include "Scan.h"

namespace talvane {

// The cells of the result grid. A row is a view (offset and lengths) into the bytes its search
// read: the mapped source itself when the search lent it (KeptContent), otherwise a copy the model
// owns. The bytes stay as in the source, Windows-1252 and in their case: a label is lower-cased
// (A-Z only) and decoded to text only when a cell is shown, copied or printed. Rows can hold text
// beyond the row count the view shows; they come back into view when the row count grows.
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

    // The rows put from now until EndRows view into content.bytes, which is kept for as long as a
    // row points into it; without content, they are copied into storage the model owns. The
    // mapped files of earlier searches let their pages go from memory: a row shown again reads
    // its bytes back from the file, so that a search's mapping is not resident twice.
    void BeginRows(const KeptContent& content);
    // No more rows come from the content of BeginRows: it is let go unless a row points into it.
    void EndRows();
    // Writes the code (column 1) and the label (column 2) of a row, whatever the row count, as the
    // source holds them. Views into the content of BeginRows (the code ending right before the
    // byte ahead of the label, as SplitLine cuts a line) are kept as they are; any others are
    // copied. Announces nothing: the caller shows the rows at once with SetRowCount or
    // CellsChanged.
    void PutRow(int row, std::string_view code, std::string_view label);
    // PutRow for each found line in turn, from firstRow on; lines of the content of BeginRows are
    // kept as views without one being made for each.
    void PutRows(int firstRow, const FoundLines& found);
    // Writes the marker of column 0.
    void PutMarker(int row, std::string_view marker);
    // Empties columns 0, 1 and 2 of rows first..first+count-1 and tells the view.
    void ClearRows(int first, int count);
    // Makes room, ahead of a search, for this many rows and, when its rows are copied, this many
    // bytes of them, so that filling them moves nothing on the way. Room not written to costs no
    // memory; room written to is kept for the next search.
    void Reserve(std::size_t bytes, std::size_t rows);
    // Forgets every stored cell, rows beyond the row count included, and gives their memory back.
    void ClearAll();
    // Tells the view that cells of rows first..last changed.
    void CellsChanged(int first, int last);

    // The bytes of a cell as the source holds them, empty for an empty or never-written cell;
    // valid until the model changes.
    std::string_view Marker(int row) const;
    std::string_view Code(int row) const;
    std::string_view RawLabel(int row) const;
    // The label as the grid shows it: A-Z lower-cased, other bytes as they are.
    std::string Label(int row) const;
    // The text a cell shows. A label longer than kShownLabelLength characters shows cut there
    // (with "…"), so that painting stays instant; the stored bytes stay whole for the report.
    QString CellText(int row, int column) const;
    static constexpr std::size_t kShownLabelLength = 2000;
    // The text of a cell whole, decoded as CellText decodes it.
    QString WholeCellText(int row, int column) const;

private:
    using Arena = std::basic_string<char, std::char_traits<char>, LargeBlockAllocator<char>>;

    // Bytes rows point into: a source's content kept alive by its keeper, or bytes copied here.
    struct Content {
        std::shared_ptr<const void> keeper;
        std::string_view kept;
        bool fileMapping = false;
        Arena owned;
        std::size_t rows = 0;  // rows that point into it

        std::string_view Bytes() const { return keeper ? kept : std::string_view(owned.data(), owned.size()); }
    };
    // A handful of contents at most: the rows of an earlier search that outlive the next ones are
    // few, and each mapping kept takes one of the few the guard watches (MappedFile).
    static constexpr std::size_t kContents = 4;
    static constexpr std::uint8_t kNoContent = 0xFF;
    static constexpr std::uint64_t kOffsetMask = (std::uint64_t{1} << 48) - 1;

    // A label's place: its offset in the content (low 48 bits) and the content's index (top 8
    // bits). The code, when not empty, ends one byte before the label. 16 bytes a row.
    struct Row {
        std::uint64_t place = std::uint64_t{kNoContent} << 56;
        std::uint32_t codeLength = 0;
        std::uint32_t labelLength = 0;

        std::uint8_t ContentIndex() const { return static_cast<std::uint8_t>(place >> 56); }
        std::uint64_t LabelOffset() const { return place & kOffsetMask; }
    };
    static Row MakeRow(std::uint8_t content, std::uint64_t labelOffset, std::size_t codeLength,
                       std::size_t labelLength);

    const Row* Stored(int row) const;
    void Attach(std::uint8_t content);
    void Detach(std::uint8_t content);
    static void Release(Content& content);
    std::uint8_t TakeFreeContent();
    std::uint8_t OwnedContent();
    void FoldEarlierContents();

    std::array<Content, kContents> contents_;
    std::uint8_t keptContent_ = kNoContent;   // where views of BeginRows's content go
    std::uint8_t ownedContent_ = kNoContent;  // where copies go, made when the first is needed
    std::vector<Row, LargeBlockAllocator<Row>> rows_;
    std::unordered_map<int, std::string> markers_;
    int rowCount_ = kInitialRowCount;
};

}  // namespace talvane
