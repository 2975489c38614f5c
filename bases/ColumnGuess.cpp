#include "ColumnGuess.h"

#include <algorithm>
#include <initializer_list>
#include <string_view>

#include "BaseLabel.h"

namespace talvane {

namespace {

constexpr std::size_t kLongestCode = 20;

bool NameStartsWithAny(std::string_view name, std::initializer_list<std::string_view> words) {
    LabelChanges ignored;
    const std::string plain = BaseText(name, LabelForm::Capitals, ignored);  // "Libellé long": "LIBELLE LONG"
    return std::any_of(words.begin(), words.end(), [&](std::string_view word) { return plain.starts_with(word); });
}

bool LooksLikeCode(std::string_view value) {
    return value.size() <= kLongestCode && value.find(' ') == std::string_view::npos;
}

}  // namespace

ColumnGuess GuessColumns(const std::vector<std::vector<std::string>>& records, bool header) {
    std::size_t columns = 0;
    for (const std::vector<std::string>& record : records) columns = std::max(columns, record.size());
    if (columns < 2) return {0, 0};
    const std::size_t first = header && !records.empty() ? 1 : 0;
    const std::vector<std::string>* names = first == 1 ? &records.front() : nullptr;
    auto name = [&](std::size_t column) -> std::string_view {
        return names != nullptr && column < names->size() ? std::string_view((*names)[column]) : std::string_view();
    };

    ColumnGuess guess;
    guess.code = columns;
    for (std::size_t column = 0; column < columns && guess.code == columns; ++column)
        if (NameStartsWithAny(name(column), {"CODE"})) guess.code = column;
    for (std::size_t column = 0; column < columns && guess.code == columns; ++column) {
        bool seen = false;
        bool allCodes = true;
        for (std::size_t row = first; row < records.size() && allCodes; ++row) {
            if (column >= records[row].size() || records[row][column].empty()) continue;
            seen = true;
            allCodes = LooksLikeCode(records[row][column]);
        }
        if (seen && allCodes) guess.code = column;
    }
    if (guess.code == columns) guess.code = 0;

    std::vector<std::size_t> candidates;
    for (std::size_t column = 0; column < columns; ++column)
        if (column != guess.code && NameStartsWithAny(name(column), {"LIBELLE", "LABEL", "INTITULE", "DESIGNATION"}))
            candidates.push_back(column);
    if (candidates.empty())
        for (std::size_t column = 0; column < columns; ++column)
            if (column != guess.code) candidates.push_back(column);

    // The longest on average: the total length over the same records compares as the average does.
    std::size_t longest = 0;
    guess.label = candidates.front();
    for (const std::size_t column : candidates) {
        std::size_t total = 0;
        for (std::size_t row = first; row < records.size(); ++row)
            if (column < records[row].size()) total += records[row][column].size();
        if (total > longest) {
            longest = total;
            guess.label = column;
        }
    }
    return guess;
}

}  // namespace talvane
