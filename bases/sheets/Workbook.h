#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "SheetReader.h"

namespace talvane::sheets {

// One row of a sheet as a workbook hands it on: its cells by column, the first `count` of them
// this row's. The strings are kept from row to row, so that reading reuses their room.
struct SheetRow {
    std::uint64_t number = 0;  // from 1
    std::vector<std::string> cells;
    std::size_t count = 0;
    std::size_t bytes = 0;  // the text held, checked against SheetReader::kMostRowBytes

    void Clear() {
        for (std::size_t i = 0; i < count; ++i) cells[i].clear();
        count = 0;
        bytes = 0;
    }
    // Puts `text` in the cell at `column`, the cells before it left as they are (empty if unset).
    void Set(std::size_t column, std::string_view text) {
        if (column >= count) {
            if (cells.size() <= column) cells.resize(column + 1);
            count = column + 1;
        }
        cells[column].assign(text);
        bytes += text.size();
    }
    // Drops the empty cells that end the row; a row left with none holds no text.
    void TrimEnd() {
        while (count > 0 && cells[count - 1].empty()) --count;
    }
};

// The most columns a row may have: that of the .xlsx and .ods formats (A to XFD).
inline constexpr std::size_t kMostColumns = 16384;

// A workbook opened for reading, of whichever kind: its sheets' names, and one sheet at a time
// read row by row. Failures carry the French reason; the file name is filled in by the caller.
class Workbook {
public:
    virtual ~Workbook() = default;
    virtual const std::vector<std::string>& SheetNames() const = 0;
    // Starts reading the sheet at `index` (from 0), from its first row.
    virtual bool StartSheet(std::size_t index, SheetFailure& failure) = 0;
    // The sheet's next row that holds cells (it may still hold no text). False at its end and on
    // a failure, which is then set.
    virtual bool NextRow(SheetRow& row, SheetFailure& failure) = 0;
    virtual std::uint64_t Done() const = 0;
    virtual std::uint64_t Total() const = 0;
};

// The workbook in the file at `path`, of the kind its content shows (SpreadsheetKind), or null
// with `failure` set.
std::unique_ptr<Workbook> OpenWorkbook(const std::string& path, SheetFailure& failure);

std::unique_ptr<Workbook> OpenXlsxWorkbook(const std::string& path, SheetFailure& failure);
std::unique_ptr<Workbook> OpenOdsWorkbook(const std::string& path, SheetFailure& failure);
std::unique_ptr<Workbook> OpenXlsWorkbook(const std::string& path, SheetFailure& failure);

inline SheetFailure Refusal(std::string reason) { return {"", 0, std::move(reason)}; }

}  // namespace talvane::sheets
