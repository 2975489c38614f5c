/*
 * Scores a sheet as its rows are fed in, counting per column the cells that look like codes. The
 * best column gives the score, which can be asked for at any point.
 */
#include "ListSheetChoice.h"

namespace talvane::sheets {

bool LooksLikeCode(std::string_view text) {
    constexpr std::size_t kMostCodeBytes = 20;
    return !text.empty() && text.size() <= kMostCodeBytes && text.find_first_of(" \t\r\n") == std::string_view::npos;
}

void ListSheetScore::Add(const SheetRow& row) {
    ++rows_;
    if (columns_.size() < row.count) columns_.resize(row.count);
    for (std::size_t c = 0; c < row.count; ++c) {
        if (!LooksLikeCode(row.cells[c])) continue;
        ++columns_[c].codes;
        columns_[c].distinct.insert(row.cells[c]);
    }
}

std::size_t ListSheetScore::Score() const {
    std::size_t best = 0;
    for (const Column& column : columns_) {
        // Of 100 codes, 26 distinct ones pass (104 > 100) and 25 do not.
        const bool mostlyDifferent = column.distinct.size() * 4 > column.codes;
        if (mostlyDifferent && column.codes > best) best = column.codes;
    }
    return best;
}

}  // namespace talvane::sheets
