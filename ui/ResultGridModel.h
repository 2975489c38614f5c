#pragma once

#include <QAbstractTableModel>
#include <QTableView>

#include <cstdlib>
#include <new>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// Memory for the grid's large arrays: blocks of 2 MB and more are asked for in huge pages, so that
// filling a million rows does not pay a page fault for every 4 KB it touches.
void* AllocateLargeBlock(std::size_t bytes);

template <typename T>
struct LargeBlockAllocator {
    using value_type = T;
    LargeBlockAllocator() = default;
    template <typename U>
    LargeBlockAllocator(const LargeBlockAllocator<U>&) noexcept {}
    T* allocate(std::size_t count) { return static_cast<T*>(AllocateLargeBlock(count * sizeof(T))); }
    void deallocate(T* block, std::size_t) noexcept { std::free(block); }
    template <typename U>
    bool operator==(const LargeBlockAllocator<U>&) const noexcept { return true; }
};

// The cells of the result grid, kept as Windows-1252 bytes: the code and the label of every row
// written so far sit side by side in one growing byte arena, and a row is one small record of
// offsets into it. Text is decoded only when a cell is shown. Rows can hold text beyond the row
// count the view shows; they come back into view when the row count grows.
class ResultGridModel : public QAbstractTableModel {
    Q_OBJECT

public:
    static constexpr int kColumnCount = 3;
    static constexpr int kInitialRowCount = 13;

    explicit ResultGridModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The number of rows on show; a count below 1 becomes 1. Stored cells are kept either way.
    void SetRowCount(int count);

    // Writes the code (column 1) and the label (column 2) of a row, whatever the row count.
    // Announces nothing: the caller shows the rows at once with SetRowCount or CellsChanged.
    void PutRow(int row, std::string_view code, std::string_view label);
    // Writes the marker of column 0.
    void PutMarker(int row, std::string_view marker);
    // Empties columns 0, 1 and 2 of rows first..first+count-1 and tells the view.
    void ClearRows(int first, int count);
    // Tells the view that cells of rows first..last changed.
    void CellsChanged(int first, int last);

    // The stored bytes of a cell, empty for an empty or never-written cell.
    std::string_view Marker(int row) const;
    std::string_view Code(int row) const;
    std::string_view Label(int row) const;
    QString CellText(int row, int column) const;

    // Rows that hold stored cells (whatever the row count shows).
    int StoredRowCount() const { return static_cast<int>(rows_.size()); }

private:
    struct Row {
        std::uint64_t offset = 0;  // code then label, back to back in the arena
        std::uint32_t codeLength = 0;
        std::uint32_t labelLength = 0;
    };

    void CompactIfWasteful();

    using Arena = std::basic_string<char, std::char_traits<char>, LargeBlockAllocator<char>>;
    Arena arena_;
    std::vector<Row, LargeBlockAllocator<Row>> rows_;
    std::unordered_map<int, std::string> markers_;
    std::size_t wasted_ = 0;  // bytes of the arena no row refers to any more
    int rowCount_ = kInitialRowCount;
};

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
