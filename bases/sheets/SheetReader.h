#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace talvane {

// Lists published as workbooks (.xlsx, .ods, .xls): their sheets, and one sheet read row by row
// as records whose fields are the cells' texts in UTF-8, as bases/DelimitedText's RecordReader
// gives a delimited list's.
//
//     SheetList sheets = ListSheets("ccam.xlsx");               // names, in the workbook's order
//     SheetReader reader;
//     if (!reader.Open("ccam.xlsx")) tell(reader.Failure());    // the list's sheet (ListSheetChoice)
//     std::vector<std::string_view> fields;
//     while (reader.Next(fields)) use(fields);                  // the header row included
//     if (reader.Failure()) tell(reader.Failure());
//
// The kind of file is found from its content, whatever its extension. A record is a row holding
// at least one cell with text; rows without any are skipped. A row's fields sit at their column's
// index (column A is field 0): cells left empty before a filled one, and those a merged cell
// covers, are empty fields, and a row ends at its last cell with text. A cell's text is as
// CellText states (numbers without ".0", zeros kept where the format shows them, line breaks as
// LF).

// Why a workbook cannot be read: which file, and the reason in French.
struct SheetFailure {
    std::string fileName;  // as given
    int errorNumber = 0;   // the system's; 0 when the content is refused
    std::string reason;

    explicit operator bool() const { return !reason.empty(); }
};

struct SheetList {
    std::vector<std::string> names;  // UTF-8, in the workbook's order
    SheetFailure failure;
};

SheetList ListSheets(const std::string& path);

// Whether the file's first bytes are those of a workbook's container, a zip archive or a compound
// file, whatever its name: such a file is read as a workbook (and refused as one when it holds
// none), any other as text. False for a file that cannot be read or is not a regular file, whose
// reading as text then tells why.
bool LooksLikeWorkbook(const std::string& path);

// The sheet to read: by number (from 1, in the workbook's order), by name (exactly as the
// workbook spells it), or, when neither is given, the one ListSheetChoice finds.
struct SheetChoice {
    std::size_t number = 0;
    std::string name;
};

// Reads one sheet of a workbook row by row. An .xlsx or .ods sheet is read from its archive as it
// is inflated: the memory held is that of the workbook's shared strings and formats, a block of
// its XML and the row at hand, whatever the sheet's size. An .xls is read whole by its library in
// a child process, which a damaged file may crash without harm, and its cells' texts are held
// while it is read (the format itself bounds them: 65,536 rows of 256 columns a sheet).
class SheetReader {
public:
    SheetReader();
    ~SheetReader();
    SheetReader(const SheetReader&) = delete;
    SheetReader& operator=(const SheetReader&) = delete;

    // False when the file cannot be read as a workbook or the sheet chosen cannot be had: the
    // file is missing or unreadable, is not a workbook, is encrypted, is damaged, or the sheet
    // does not exist or holds no cell with text (Failure() tells which).
    bool Open(const std::string& path, const SheetChoice& choice = {});
    // The next record's fields, valid until the next call. False at the end of the sheet and on a
    // failure (a damaged part, a row longer than kMostRowBytes).
    bool Next(std::vector<std::string_view>& fields);

    // The sheet read: its place from 1 and its name.
    std::size_t SheetNumber() const;
    const std::string& SheetName() const;
    // The row of the sheet (from 1) the last record came from.
    std::uint64_t RowNumber() const;
    // How far the sheet is read, out of its whole: bytes of its XML for .xlsx and .ods (all the
    // sheets' for .ods, which keeps them in one part), rows for .xls.
    std::uint64_t Done() const;
    std::uint64_t Total() const;
    const SheetFailure& Failure() const;

    static constexpr std::size_t kMostRowBytes = std::size_t{64} << 20;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace talvane
