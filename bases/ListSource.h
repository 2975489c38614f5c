#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "DelimitedText.h"
#include "SheetReader.h"

namespace talvane {

// A list to import as its file holds it: delimited text (DelimitedText) or one sheet of a
// workbook (SheetReader), told apart by the file's content (LooksLikeWorkbook), never by its
// name. Both give records of fields in UTF-8, so that everything after the reading (the header,
// the columns, the label form, the refusals, the summary) is the same for both.
//
// A workbook's layout is its sheet and whether that sheet's first row names the columns: its
// cells are its fields, so the encoding, the separator and the quotes of a text layout do not
// apply to it (they are left as they are and never used).

// What is found of a list before it is read whole.
struct ListLayout {
    bool workbook = false;
    // For text, as DetectFileLayout finds it. For a workbook: `header` as chosen, else as
    // LooksLikeHeader judges the sheet's first kSheetSampleRows rows; `columns` the most fields a
    // row of those has.
    TextLayout layout;
    std::vector<std::string> sheets;  // a workbook's sheets, in its order
    // The sheet read, by its number from 1: the one asked for, else the list's (ListSheetChoice).
    SheetChoice sheet;
    std::string sheetName;
    TextFailure failure;  // set when the list cannot be read as either; the rest is then unusable
};

// The rows of a sheet its header and columns are found from.
inline constexpr std::size_t kSheetSampleRows = 200;

// The layout of the list at `path`: the text's parts chosen are kept, the rest found (see
// DetectFileLayout); a workbook's `sheet` is read, or its list's sheet when none is asked for,
// and `chosen.header`, when given, is its header.
ListLayout FindListLayout(const std::string& path, const LayoutChoices& chosen = {}, const SheetChoice& sheet = {});

// The first `count` records of the list, text read with `layout` or the workbook's `sheet`, within
// the bounds of ReadFirstRecords.
Preview ReadFirstListRecords(const std::string& path, const TextLayout& layout, const SheetChoice& sheet,
                             std::size_t count);

// Reads a list record by record, whichever kind it is: a call per record chooses the reader, none
// per byte.
class ListSource {
public:
    ListSource();
    ~ListSource();
    ListSource(const ListSource&) = delete;
    ListSource& operator=(const ListSource&) = delete;

    // A workbook's `sheet`, or text read with `layout`, as the file's content shows. False when it
    // cannot be read (Failure() tells why).
    bool Open(const std::string& path, const TextLayout& layout, const SheetChoice& sheet);
    // The next record's fields in UTF-8, valid until the next call; false at the end and on a
    // failure.
    bool Next(std::vector<std::string_view>& fields);
    // Whether the record Next gave last was read as Windows-1252 in a UTF-8 text list.
    bool ReadAsWindows1252() const;
    // How far the list is read, out of its whole (see RecordReader and SheetReader).
    std::uint64_t Done() const;
    std::uint64_t Total() const;
    // The workbook's sheet read; empty for text.
    const std::string& SheetName() const;
    const TextFailure& Failure() const;

private:
    std::unique_ptr<RecordReader> text_;
    std::unique_ptr<SheetReader> sheet_;
    std::string sheetName_;
    TextFailure failure_;
};

}  // namespace talvane
