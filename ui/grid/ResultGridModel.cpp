/*
 * Keeps search results as small rows of offsets into at most four contents, and builds text when a
 * cell is read. A search calls BeginRows, then PutRow or PutRows, then EndRows; SetRowCount or
 * CellsChanged afterwards tells the view. Each content counts the rows that point into it, and
 * every path that overwrites a row must move that count, because a content no longer receiving
 * rows is let go when its count reaches zero. When all four are taken, FoldEarlierContents merges
 * the older ones to free places.
 */
#include "ResultGridModel.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include <sys/mman.h>

#include "Cp1252Text.h"
#include "LineParts.h"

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

// Changes what the view shows and leaves rows_ alone. Going from 13 to 20 announces rows 13 to 19
// as inserted, and going back announces the same rows as removed; rowCount_ has to change between
// the begin and end calls, as Qt requires.
void ResultGridModel::SetRowCount(int count) {
    count = std::max(count, 1);
    if (count == rowCount_) return;
    if (count > rowCount_) {
        beginInsertRows(QModelIndex(), rowCount_, count - 1);
        rowCount_ = count;
        endInsertRows();
    } else {
        beginRemoveRows(QModelIndex(), count, rowCount_ - 1);
        rowCount_ = count;
        endRemoveRows();
    }
}

namespace {

// Where `part` starts in `bytes`, or npos when it does not lie wholly inside them.
std::size_t OffsetWithin(std::string_view bytes, std::string_view part) {
    // The addresses are compared as integers because the two views may belong to unrelated
    // buffers, for which comparing pointers with < has no specified result.
    const auto begin = reinterpret_cast<std::uintptr_t>(bytes.data());
    const auto at = reinterpret_cast<std::uintptr_t>(part.data());
    if (part.data() == nullptr || at < begin || at - begin > bytes.size()) return std::string_view::npos;
    const std::size_t offset = at - begin;
    // Compares with the room left after the offset, so no sum can overflow. An empty part at the
    // very end still counts as inside.
    return part.size() <= bytes.size() - offset ? offset : std::string_view::npos;
}

// The bytes [offset, offset + length) of `bytes`, cut to what they hold.
std::string_view Slice(std::string_view bytes, std::uint64_t offset, std::size_t length) {
    // substr throws when the offset lies past the end, hence the test; an offset equal to the size
    // gives an empty view.
    if (offset > bytes.size()) return {};
    return bytes.substr(static_cast<std::size_t>(offset), length);
}

// A label as shown: A-Z lower-cased.
std::string Lowered(std::string_view label) {
    std::string text(label);
    LowerAsciiInPlace(text);
    return text;
}

}  // namespace

ResultGridModel::Row ResultGridModel::MakeRow(std::uint8_t content, std::uint64_t labelOffset, std::size_t codeLength,
                                              std::size_t labelLength) {
    // A part longer than 4 GB keeps its first 4 GB (a label) or its last (a code, which ends
    // before the label): no screen nor page shows that much.
    constexpr std::size_t kLongest = UINT32_MAX;
    Row row;
    // Content 2 with label offset 100 gives 0x0200000000000064: the index in the top byte, the
    // offset in the low 48 bits.
    row.place = (std::uint64_t{content} << 56) | (labelOffset & kOffsetMask);
    row.codeLength = static_cast<std::uint32_t>(std::min(codeLength, kLongest));
    row.labelLength = static_cast<std::uint32_t>(std::min(labelLength, kLongest));
    return row;
}

void ResultGridModel::BeginRows(const KeptContent& content) {
    EndRows();
    // Limited to file mappings because their pages can be read back from the file; on private
    // anonymous memory MADV_DONTNEED would lose the bytes and leave zeros.
    for (const Content& earlier : contents_)
        if (earlier.keeper != nullptr && earlier.fileMapping && !earlier.kept.empty())
            ::madvise(const_cast<char*>(earlier.kept.data()), earlier.kept.size(), MADV_DONTNEED);
    if (!content) return;
    const std::uint8_t index = TakeFreeContent();
    contents_[index].keeper = content.keeper;
    contents_[index].kept = content.bytes;
    contents_[index].fileMapping = content.fileMapping;
    keptContent_ = index;
}

// Both indexes are cleared first, so from here on neither content is held open for new rows. One
// without rows is released now; one with rows stays until Detach takes its last row away.
void ResultGridModel::EndRows() {
    const std::uint8_t kept = std::exchange(keptContent_, kNoContent);
    const std::uint8_t owned = std::exchange(ownedContent_, kNoContent);
    for (const std::uint8_t index : {kept, owned})
        if (index != kNoContent && contents_[index].rows == 0) Release(contents_[index]);
}

void ResultGridModel::PutRow(int row, std::string_view code, std::string_view label) {
    if (row < 0) return;
    std::uint8_t content = kNoContent;
    std::size_t labelOffset = std::string_view::npos;
    if (keptContent_ != kNoContent) {
        const std::string_view kept = contents_[keptContent_].kept;
        labelOffset = OffsetWithin(kept, label);
        // A row stores no code offset, so a view is kept only if the code ends one byte before the
        // label. For "A12;Label" at offset 100, the label is at 104 and the code must be at 104 -
        // 3 - 1 = 100. Testing the code's size against labelOffset first keeps that unsigned
        // subtraction from wrapping.
        const bool codeBeforeLabel =
            code.empty() || (labelOffset != std::string_view::npos && code.size() < labelOffset &&
                             OffsetWithin(kept, code) == labelOffset - code.size() - 1);
        if (labelOffset != std::string_view::npos && codeBeforeLabel) content = keptContent_;
    }
    if (content == kNoContent) {
        content = OwnedContent();
        Arena& owned = contents_[content].owned;
        // Copies take the same layout as a source line, code, one separator byte, label, so Code()
        // reads both kinds alike. Rows hold offsets, not pointers, so they stay valid when the
        // arena grows and moves.
        if (!code.empty()) {
            owned.append(code);
            owned.push_back(';');
        }
        labelOffset = owned.size();
        owned.append(label);
    }
    const auto index = static_cast<std::size_t>(row);
    if (index >= rows_.size()) rows_.resize(index + 1);
    Row& cell = rows_[index];
    // The resize above, which may throw, comes before the counts change. A row never written has
    // kNoContent, which Detach ignores.
    Attach(content);
    Detach(cell.ContentIndex());
    cell = MakeRow(content, labelOffset, code.size(), label.size());
}

void ResultGridModel::PutRows(int firstRow, const FoundLines& found) {
    if (firstRow < 0 || found.lines.empty()) return;
    // The line offsets in `found` count from the start of its own content, so they can be used
    // directly only if that is also the start of the kept bytes. Otherwise PutRow decides line by
    // line whether to view or copy.
    const bool kept = keptContent_ != kNoContent && found.content.data() == contents_[keptContent_].kept.data() &&
                      found.content.size() <= contents_[keptContent_].kept.size();
    if (!kept) {
        for (std::size_t i = 0; i < found.lines.size(); ++i) {
            const Match match = found.At(i);
            PutRow(firstRow + static_cast<int>(i), match.code, match.label);
        }
        return;
    }
    const auto first = static_cast<std::size_t>(firstRow);
    // Fills a gap before firstRow with empty rows that belong to no content.
    if (first > rows_.size()) rows_.resize(first);
    // Room first: the rows added below cannot fail half way.
    if (first + found.lines.size() > rows_.capacity())
        rows_.reserve(std::max(first + found.lines.size(), 2 * rows_.capacity()));
    // Comes after the reserve, which may move the array to another block.
    ClaimPages(rows_.data() + rows_.size(), rows_.data() + first + found.lines.size());
    // Counts the whole batch at once, in place of an Attach for each row.
    contents_[keptContent_].rows += found.lines.size();
    const auto rowOf = [this](const FoundLine& line) {
        const bool coded = line.codeSize != FoundLine::kNoCode;
        // A line "A12;Label" starting at 100 has codeSize 3 and size 9: the label starts 4 bytes
        // in, at 104, and is 9 - 4 = 5 long. A line without a code is all label.
        const std::uint64_t labelStart = coded ? line.codeSize + 1 : 0;
        return MakeRow(keptContent_, line.start + labelStart, coded ? line.codeSize : 0, line.size - labelStart);
    };
    // Rows stored already are let go of one by one; the others are added past the end.
    const std::size_t stored = std::min(found.lines.size(), rows_.size() - first);
    for (std::size_t i = 0; i < stored; ++i) {
        Row& cell = rows_[first + i];
        Detach(cell.ContentIndex());
        cell = rowOf(found.lines[i]);
    }
    for (std::size_t i = stored; i < found.lines.size(); ++i) rows_.push_back(rowOf(found.lines[i]));
}

void ResultGridModel::PutMarker(int row, std::string_view marker) {
    if (row < 0) return;
    // Erasing on an empty marker keeps the map to marked rows, so ClearRows can skip its marker
    // loop when there are none.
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
        Detach(cell.ContentIndex());
        cell = Row();
    }
    if (!markers_.empty()) {
        for (int row = first; row < first + count; ++row) markers_.erase(row);
    }
    CellsChanged(first, first + count - 1);
}

void ResultGridModel::Reserve(std::size_t bytes, std::size_t rows) {
    if (rows > rows_.capacity()) rows_.reserve(rows);
    // Rows that view into a kept content need no arena, so after BeginRows with a content just the
    // row array grows.
    if (keptContent_ != kNoContent) return;
    Arena& owned = contents_[OwnedContent()].owned;
    if (bytes > owned.capacity()) owned.reserve(bytes);
}

void ResultGridModel::ClearAll() {
    // Swapping with an empty vector frees the memory, which clear() would keep. The arenas below
    // are swapped for the same reason, since Release leaves them their capacity.
    decltype(rows_)().swap(rows_);
    for (Content& content : contents_) {
        Release(content);
        Arena().swap(content.owned);
        content.rows = 0;
    }
    keptContent_ = ownedContent_ = kNoContent;
    markers_.clear();
    CellsChanged(0, rowCount_ - 1);
}

// Clamps to the rows on show, as index() is invalid beyond them. Rows stored further down are
// announced when SetRowCount brings them into view.
void ResultGridModel::CellsChanged(int first, int last) {
    first = std::max(first, 0);
    last = std::min(last, rowCount_ - 1);
    if (first > last) return;
    emit dataChanged(index(first, 0), index(last, kColumnCount - 1), {Qt::DisplayRole});
}

std::string_view ResultGridModel::Marker(int row) const {
    const auto found = markers_.find(row);
    return found == markers_.end() ? std::string_view() : std::string_view(found->second);
}

const ResultGridModel::Row* ResultGridModel::Stored(int row) const {
    if (row < 0 || static_cast<std::size_t>(row) >= rows_.size()) return nullptr;
    const Row& cell = rows_[static_cast<std::size_t>(row)];
    // A row that was cleared or skipped over has index 0xFF and so counts as not stored.
    return cell.ContentIndex() < kContents ? &cell : nullptr;
}

std::string_view ResultGridModel::Code(int row) const {
    const Row* cell = Stored(row);
    // Without room for the code and its separator before the label, the subtraction below would
    // wrap. The 64-bit 1 keeps the sum from wrapping at the longest code length.
    if (cell == nullptr || cell->codeLength == 0 || cell->LabelOffset() < cell->codeLength + std::uint64_t{1})
        return {};
    return Slice(contents_[cell->ContentIndex()].Bytes(), cell->LabelOffset() - 1 - cell->codeLength, cell->codeLength);
}

std::string_view ResultGridModel::RawLabel(int row) const {
    const Row* cell = Stored(row);
    if (cell == nullptr) return {};
    return Slice(contents_[cell->ContentIndex()].Bytes(), cell->LabelOffset(), cell->labelLength);
}

std::string ResultGridModel::Label(int row) const { return Lowered(RawLabel(row)); }

QString ResultGridModel::CellText(int row, int column) const {
    switch (column) {
        case 0:
            return FromCp1252(Marker(row));
        case 1:
            return FromCp1252(Code(row));
        case 2: {
            const std::string_view label = RawLabel(row);
            // Cuts before lowering and decoding, so a huge label costs no more than 2000 bytes of
            // work. 2000 characters show whole; 2001 show as 2000 and the ellipsis. One byte is
            // one character, so the cut splits none.
            if (label.size() <= kShownLabelLength) return FromCp1252(Lowered(label));
            return FromCp1252(Lowered(label.substr(0, kShownLabelLength))) + QChar(0x2026);
        }
        default:
            return {};
    }
}

QString ResultGridModel::WholeCellText(int row, int column) const {
    return column == 2 ? FromCp1252(Label(row)) : CellText(row, column);
}

void ResultGridModel::Attach(std::uint8_t content) { ++contents_[content].rows; }

void ResultGridModel::Detach(std::uint8_t content) {
    if (content >= kContents) return;
    Content& held = contents_[content];
    // A content still receiving rows survives a count of zero, because the next PutRow may point
    // into it.
    if (--held.rows == 0 && content != keptContent_ && content != ownedContent_) Release(held);
}

// Dropping the keeper makes Bytes() read `owned` again. The row count is left alone: a caller
// releasing a content that still has rows must reset it, as ClearAll and FoldEarlierContents do.
void ResultGridModel::Release(Content& content) {
    content.keeper.reset();
    content.kept = {};
    content.fileMapping = false;
    content.owned.clear();  // its room is kept for the next copies
}

std::uint8_t ResultGridModel::TakeFreeContent() {
    const auto free = [this]() -> std::uint8_t {
        for (std::uint8_t i = 0; i < kContents; ++i)
            if (contents_[i].rows == 0 && i != keptContent_ && i != ownedContent_) return i;
        return kNoContent;
    };
    std::uint8_t index = free();
    if (index == kNoContent) {
        FoldEarlierContents();
        // This second try finds a place: callers come here with ownedContent_ unset, so after
        // folding at most the kept content and the fold's target are taken, leaving two of four.
        index = free();
    }
    return index;
}

std::uint8_t ResultGridModel::OwnedContent() {
    if (ownedContent_ == kNoContent) ownedContent_ = TakeFreeContent();
    return ownedContent_;
}

void ResultGridModel::FoldEarlierContents() {
    // Every content but those of the rows being put is copied, row by row, into one the model
    // owns: the rows keep their text and all but one of those contents are let go.
    std::array<bool, kContents> folded{};
    std::uint8_t target = kNoContent;
    for (std::uint8_t i = 0; i < kContents; ++i) {
        folded[i] = contents_[i].rows > 0 && i != keptContent_ && i != ownedContent_;
        if (folded[i] && target == kNoContent) target = i;
    }
    if (target == kNoContent) return;
    // The bytes a row needs, code and separator included: label offset 104, label length 5 and
    // code length 3 give [100, 109); without a code, [104, 109).
    const auto span = [](const Row& cell) {
        const std::uint64_t end = cell.LabelOffset() + cell.labelLength;
        const std::uint64_t start =
            cell.codeLength == 0 ? cell.LabelOffset() : cell.LabelOffset() - 1 - cell.codeLength;
        return std::pair{start, end};
    };
    std::size_t total = 0;
    for (const Row& cell : rows_) {
        if (cell.ContentIndex() >= kContents || !folded[cell.ContentIndex()]) continue;
        const auto [start, end] = span(cell);
        total += static_cast<std::size_t>(end - start);
    }
    Arena merged;
    merged.reserve(total);  // the only step that may fail: nothing has changed yet
    std::size_t rows = 0;
    for (Row& cell : rows_) {
        const std::uint8_t content = cell.ContentIndex();
        if (content >= kContents || !folded[content]) continue;
        const auto [start, end] = span(cell);
        // With 50 bytes merged so far, a row spanning from 100 with its label at 104 gets offset
        // 50 + 4 = 54. Its lengths do not change, so `place` is all there is to rewrite.
        const std::uint64_t offset = merged.size() + (cell.LabelOffset() - start);
        merged.append(Slice(contents_[content].Bytes(), start, static_cast<std::size_t>(end - start)));
        cell.place = (std::uint64_t{target} << 56) | offset;
        ++rows;
    }
    // Released only now, since the loop above still read from these contents, the target among
    // them. The merged bytes must go in after Release, which would clear them, and which drops the
    // target's keeper so that Bytes() turns to them.
    for (std::uint8_t i = 0; i < kContents; ++i) {
        if (!folded[i]) continue;
        Release(contents_[i]);
        contents_[i].rows = 0;
    }
    contents_[target].owned = std::move(merged);
    contents_[target].rows = rows;
}

}  // namespace talvane
