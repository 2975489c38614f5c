#pragma once

#include <cstddef>
#include <string>
#include <unordered_set>
#include <vector>

#include "Workbook.h"

namespace talvane::sheets {

// The sheet that holds a workbook's list, when the user names none: the one with the most rows
// having a code in its code column, among the first kSampleRows rows with text of each sheet; on
// a tie, the first of them. A sheet's code column is the column with the most codes whose codes
// are mostly different (more than a quarter of them distinct: a published workbook gives an act
// one row for each of its activities and phases, each with its code): a code is a text of 1 to 20
// bytes without a space, tab or line break. A presentation sheet of a few lines of prose loses to the list; a
// sheet with no code column scores none. When no sheet scores, the first sheet with text is it.
inline constexpr std::size_t kSampleRows = 2000;

// The score of one sheet, fed its rows one by one.
class ListSheetScore {
public:
    void Add(const SheetRow& row);
    std::size_t Score() const;
    std::size_t Rows() const { return rows_; }

private:
    struct Column {
        std::size_t codes = 0;
        std::unordered_set<std::string> distinct;
    };
    std::vector<Column> columns_;
    std::size_t rows_ = 0;
};

bool LooksLikeCode(std::string_view text);

}  // namespace talvane::sheets
