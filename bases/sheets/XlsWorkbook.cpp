// .xls (BIFF in a compound file), read with FreeXL, which holds the whole workbook while it is
// open. FreeXL gives no cell's number format: a number shows as its value ("1" for a "01" the
// format shows), the rule of CellText without the zeros.
//
// FreeXL reads out of bounds on some damaged files (inside freexl_open itself), a fault we cannot
// mend and must not let crash the window or the terminal. So it runs in a child process
// (IsolatedRead): the child opens the workbook, reads its sheets' names, whether it has a
// password, and every sheet's cells as their texts, and sends them in the stream below; this
// process keeps that stream and serves the sheets from it. A child that dies, stalls, or sends a
// stream that does not parse, makes the workbook refused as damaged.
//
// The stream, each number a 32-bit one in the machine's own order (both ends are this program):
//   a byte: kOpened, or why the workbook was not (kDamagedOrOld, kOutOfMemory, kPassword), which
//     ends the stream;
//   the count of sheets, then each sheet's name: its length, its bytes;
//   then each sheet in turn: a byte, kOpened or kDamaged (which ends that sheet), its count of rows
//     and of columns, then each row: the count of its cells with text, or kDamagedRow, which ends
//     the sheet; then each such cell: its column, its text's length, its bytes.
// The stream ends right after the last sheet.

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

#include <freexl.h>

#include "FileIo.h"

#include "CellText.h"
#include "IsolatedRead.h"
#include "Workbook.h"

namespace talvane::sheets {

namespace {

constexpr std::uint8_t kOpened = 0;
constexpr std::uint8_t kDamaged = 1;
constexpr std::uint8_t kDamagedOrOld = 2;
constexpr std::uint8_t kOutOfMemory = 3;
constexpr std::uint8_t kPassword = 4;
constexpr std::uint32_t kDamagedRow = 0xFFFFFFFF;
constexpr std::uint32_t kMostColumns = 0xFFFF;  // FreeXL counts columns in an unsigned short

const char* const kDamagedReason = "le classeur .xls est endommagé";
// The most this process keeps of a workbook's texts: far past any list of codes, short of what
// would take a desktop's memory; the reason below says it.
constexpr std::size_t kMostStreamBytes = std::size_t{512} << 20;
const char* const kTooLargeReason = "le classeur .xls est trop grand : son contenu dépasse 512 Mio";

// ---- the child's side ----

// FreeXL's cell value is a C union that its type tells how to read; this is the one place that does.
// NOLINTBEGIN(cppcoreguidelines-pro-type-union-access)
void AppendCellText(const FreeXL_CellValue& cell, std::string& out) {
    switch (cell.type) {
        case FREEXL_CELL_INT:
            AppendNumberText(cell.value.int_value, 0, out);
            break;
        case FREEXL_CELL_DOUBLE:
            AppendNumberText(cell.value.double_value, 0, out);
            break;
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT:
        case FREEXL_CELL_DATE:
        case FREEXL_CELL_DATETIME:
        case FREEXL_CELL_TIME:
            if (cell.value.text_value != nullptr) AppendWithLineFeeds(cell.value.text_value, out);
            break;
        default:
            break;
    }
}
// NOLINTEND(cppcoreguidelines-pro-type-union-access)

// The stream as the child writes it, a block at a time. False once a write has failed.
class StreamWriter {
public:
    explicit StreamWriter(int fd) : fd_(fd) {}

    void Byte(std::uint8_t value) {
        const auto byte = static_cast<char>(value);
        Put(std::string_view(&byte, 1));
    }
    void Number(std::uint32_t value) {
        std::array<char, sizeof value> bytes{};
        std::memcpy(bytes.data(), &value, sizeof value);
        Put(std::string_view(bytes.data(), bytes.size()));
    }
    void Text(std::string_view text) {
        Number(static_cast<std::uint32_t>(text.size()));
        Put(text);
    }
    bool Flush() {
        if (ok_) ok_ = WriteAll(fd_, buffer_);
        buffer_.clear();
        return ok_;
    }

private:
    static constexpr std::size_t kBlockBytes = std::size_t{64} << 10;

    void Put(std::string_view bytes) {
        buffer_.append(bytes);
        if (buffer_.size() >= kBlockBytes) Flush();
    }

    int fd_;
    bool ok_ = true;
    std::string buffer_;
};

void SendSheet(const void* handle, unsigned short index, StreamWriter& out) {
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl_select_active_worksheet(handle, index) != FREEXL_OK ||
        freexl_worksheet_dimensions(handle, &rows, &columns) != FREEXL_OK) {
        out.Byte(kDamaged);
        return;
    }
    out.Byte(kOpened);
    out.Number(rows);
    out.Number(columns);
    std::vector<std::pair<unsigned short, std::string>> cells(columns);
    for (unsigned int row = 0; row < rows; ++row) {
        std::uint32_t filled = 0;
        for (unsigned short column = 0; column < columns; ++column) {
            FreeXL_CellValue cell{};
            if (freexl_get_cell_value(handle, row, column, &cell) != FREEXL_OK) {
                out.Number(kDamagedRow);
                return;
            }
            std::string& text = cells[filled].second;
            text.clear();
            AppendCellText(cell, text);
            if (!text.empty()) cells[filled++].first = column;
        }
        out.Number(filled);
        for (std::uint32_t i = 0; i < filled; ++i) {
            out.Number(cells[i].first);
            out.Text(cells[i].second);
        }
    }
}

// Runs in the child: the workbook at `path` read whole and sent to `fd`. FreeXL's handle is left
// open: the child's _exit gives its memory back.
bool SendWorkbook(const std::string& path, int fd) {
    StreamWriter out(fd);
    const void* handle = nullptr;
    const int opened = freexl_open(path.c_str(), &handle);
    if (opened != FREEXL_OK) {
        out.Byte(opened == FREEXL_INSUFFICIENT_MEMORY ? kOutOfMemory : kDamagedOrOld);
        return out.Flush();
    }
    unsigned int value = 0;
    if (freexl_get_info(handle, FREEXL_BIFF_PASSWORD, &value) == FREEXL_OK && value == FREEXL_BIFF_OBFUSCATED) {
        out.Byte(kPassword);
        return out.Flush();
    }
    out.Byte(kOpened);
    unsigned int count = 0;
    freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &count);
    count = std::min<unsigned int>(count, 0xFFFF);  // FreeXL numbers sheets with an unsigned short
    out.Number(count);
    for (unsigned int i = 0; i < count; ++i) {
        const char* name = nullptr;
        freexl_get_worksheet_name(handle, static_cast<unsigned short>(i), &name);
        out.Text(name != nullptr ? name : "");
    }
    for (unsigned int i = 0; i < count; ++i) SendSheet(handle, static_cast<unsigned short>(i), out);
    return out.Flush();
}

// ---- this process's side ----

// The stream read from its start; once past its end, every read fails and Ok() says so.
class StreamReader {
public:
    StreamReader(std::string_view stream, std::size_t at) : stream_(stream), at_(at) {}

    std::uint8_t Byte() {
        if (!Has(1)) return 0;
        return static_cast<std::uint8_t>(stream_[at_++]);
    }
    std::uint32_t Number() {
        std::uint32_t value = 0;
        if (!Has(sizeof value)) return 0;
        std::memcpy(&value, stream_.data() + at_, sizeof value);
        at_ += sizeof value;
        return value;
    }
    std::string_view Text() {
        const std::uint32_t length = Number();
        if (!Has(length)) return {};
        const std::string_view text = stream_.substr(at_, length);
        at_ += length;
        return text;
    }
    bool Ok() const { return ok_; }
    bool AtEnd() const { return ok_ && at_ == stream_.size(); }
    std::size_t At() const { return at_; }

private:
    bool Has(std::size_t bytes) {
        ok_ = ok_ && bytes <= stream_.size() - at_;
        return ok_;
    }

    std::string_view stream_;
    std::size_t at_;
    bool ok_ = true;
};

enum class RowRead { Row, DamagedRow, Malformed };

// Reads one row of a sheet of `columns` columns, put in `row` when it is given. A row's columns
// must rise and stay inside the sheet, so that a row holds no more cells than the sheet has.
RowRead ReadRow(StreamReader& in, std::uint32_t columns, SheetRow* row) {
    const std::uint32_t filled = in.Number();
    if (!in.Ok()) return RowRead::Malformed;
    if (filled == kDamagedRow) return RowRead::DamagedRow;
    if (filled > columns) return RowRead::Malformed;
    std::uint32_t next = 0;
    for (std::uint32_t i = 0; i < filled; ++i) {
        const std::uint32_t column = in.Number();
        const std::string_view text = in.Text();
        if (!in.Ok() || column < next || column >= columns || text.empty()) return RowRead::Malformed;
        next = column + 1;
        if (row != nullptr) row->Set(column, text);
    }
    return RowRead::Row;
}

struct SheetPlace {
    bool opened = false;
    std::uint32_t rows = 0;
    std::uint32_t columns = 0;
    std::size_t firstRow = 0;  // where its first row starts in the stream
};

class XlsWorkbook : public Workbook {
public:
    bool Load(const std::string& path, SheetFailure& failure) {
        IsolatedLimits limits;
        limits.mostBytes = kMostStreamBytes;
        IsolatedOutcome outcome = ReadIsolated([&path](int fd) { return SendWorkbook(path, fd); }, limits);
        switch (outcome.end) {
            case IsolatedOutcome::End::Sent:
                break;
            case IsolatedOutcome::End::TooLarge:
                failure = Refusal(kTooLargeReason);
                return false;
            case IsolatedOutcome::End::SystemError:
                failure = SheetFailure{"", outcome.errorNumber, FrenchReason(outcome.errorNumber)};
                return false;
            default:
                failure = Refusal(kDamagedReason);
                return false;
        }
        stream_ = std::move(outcome.bytes);
        return Parse(failure);
    }

    const std::vector<std::string>& SheetNames() const override { return names_; }

    bool StartSheet(std::size_t index, SheetFailure& failure) override {
        next_ = 0;
        sheet_ = index < sheets_.size() ? &sheets_[index] : nullptr;
        if (sheet_ == nullptr || !sheet_->opened) {
            sheet_ = nullptr;
            failure = Refusal(kDamagedReason);
            return false;
        }
        at_ = sheet_->firstRow;
        return true;
    }

    bool NextRow(SheetRow& row, SheetFailure& failure) override {
        if (sheet_ == nullptr || next_ >= sheet_->rows) return false;
        row.Clear();
        row.number = next_ + 1;
        StreamReader in(stream_, at_);
        if (ReadRow(in, sheet_->columns, &row) != RowRead::Row) {
            failure = Refusal(kDamagedReason);
            return false;
        }
        at_ = in.At();
        ++next_;
        return true;
    }

    std::uint64_t Done() const override { return next_; }
    std::uint64_t Total() const override { return sheet_ != nullptr ? sheet_->rows : 0; }

private:
    // The stream checked whole and its sheets found in it, so that reading it later cannot fail
    // but where FreeXL itself found a damaged sheet or row.
    bool Parse(SheetFailure& failure) {
        StreamReader in(stream_, 0);
        const std::uint8_t opening = in.Byte();
        if (opening != kOpened) {
            failure = in.AtEnd() ? NotOpened(opening) : Refusal(kDamagedReason);
            return false;
        }
        const std::uint32_t count = in.Number();
        for (std::uint32_t i = 0; i < count && in.Ok(); ++i) names_.emplace_back(in.Text());
        for (std::uint32_t i = 0; i < count && in.Ok(); ++i) {
            SheetPlace& sheet = sheets_.emplace_back();
            const std::uint8_t opened = in.Byte();
            if (opened == kDamaged) continue;
            sheet.opened = true;
            sheet.rows = in.Number();
            sheet.columns = in.Number();
            sheet.firstRow = in.At();
            if (opened != kOpened || sheet.columns > kMostColumns) return Damaged(failure);
            for (std::uint32_t row = 0; row < sheet.rows; ++row) {
                const RowRead read = ReadRow(in, sheet.columns, nullptr);
                if (read == RowRead::Malformed) return Damaged(failure);
                if (read == RowRead::DamagedRow) break;
            }
        }
        return in.AtEnd() || Damaged(failure);
    }

    // Why the child could not open the workbook, as it said.
    static SheetFailure NotOpened(std::uint8_t why) {
        switch (why) {
            case kDamagedOrOld:
                return Refusal("le classeur .xls est endommagé ou d'une version trop ancienne");
            case kOutOfMemory:
                return SheetFailure{"", ENOMEM, FrenchReason(ENOMEM)};
            case kPassword:
                return Refusal("le classeur est protégé par un mot de passe : enregistrez-le sans mot de passe");
            default:
                return Refusal(kDamagedReason);
        }
    }

    static bool Damaged(SheetFailure& failure) {
        failure = Refusal(kDamagedReason);
        return false;
    }

    std::string stream_;
    std::vector<std::string> names_;
    std::vector<SheetPlace> sheets_;
    const SheetPlace* sheet_ = nullptr;
    std::size_t at_ = 0;
    std::uint32_t next_ = 0;
};

}  // namespace

std::unique_ptr<Workbook> OpenXlsWorkbook(const std::string& path, SheetFailure& failure) {
    auto workbook = std::make_unique<XlsWorkbook>();
    if (!workbook->Load(path, failure)) return nullptr;
    return workbook;
}

}  // namespace talvane::sheets
