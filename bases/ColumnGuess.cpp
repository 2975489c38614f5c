#include "ColumnGuess.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>
#include <unordered_set>

#include "CodeToken.h"
#include "HeaderGuess.h"

namespace talvane {

namespace {

using namespace std::string_view_literals;

constexpr std::array kLabelTitles = {"LIBELLE"sv, "LABEL"sv, "INTITULE"sv, "DESIGNATION"sv, "DESCRIPTION"sv};

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// What the values of a column are, as a code column's would be.
struct CodeShape {
    std::size_t values = 0;    // records with a value in the column
    std::size_t distinct = 0;  // different values among them
    std::size_t mixed = 0;     // values holding both a letter and a digit
    std::size_t digits = 0;    // values holding a digit
};

// The shape of a column whose every value is a short token, or nothing when one is not (or
// when no record has a value there).
std::optional<CodeShape> TokenColumn(const std::vector<std::vector<std::string>>& records, std::size_t first,
                                     std::size_t column) {
    CodeShape shape;
    std::unordered_set<std::string_view> seen;
    for (std::size_t row = first; row < records.size(); ++row) {
        if (column >= records[row].size()) continue;
        const std::string_view value = TrimmedValue(records[row][column]);
        if (value.empty()) continue;
        if (!IsCodeToken(value)) return std::nullopt;
        ++shape.values;
        if (seen.insert(value).second) ++shape.distinct;
        const bool digit = HasDigit(value);
        if (digit) ++shape.digits;
        if (digit && std::ranges::any_of(value, IsAsciiLetter)) ++shape.mixed;
    }
    if (shape.values == 0) return std::nullopt;
    return shape;
}

// Nearly all different: at most one value in ten repeats an earlier one, and one repeat is
// allowed however few the values (a list may give a code twice).
bool NearlyAllDifferent(const CodeShape& shape) {
    const std::size_t repeats = shape.values - shape.distinct;
    return repeats <= std::max<std::size_t>(1, shape.values / 10);
}

bool NearlyAll(std::size_t some, std::size_t of) { return some * 10 >= of * 9; }

// How much a column looks like codes: mixed letters and digits, then digits, then neither.
int Likeness(const CodeShape& shape) {
    if (NearlyAll(shape.mixed, shape.values)) return 2;
    if (NearlyAll(shape.digits, shape.values)) return 1;
    return 0;
}

// Whether `a` is more like a code column than `b`.
bool MoreLikeCodes(const CodeShape& a, const CodeShape& b) {
    if (Likeness(a) != Likeness(b)) return Likeness(a) > Likeness(b);
    // The larger share of different values: a.distinct / a.values > b.distinct / b.values.
    return a.distinct * b.values > b.distinct * a.values;
}

}  // namespace

ColumnGuess GuessColumns(const std::vector<std::vector<std::string>>& records, bool header) {
    std::size_t columns = 0;
    for (const std::vector<std::string>& record : records) columns = std::max(columns, record.size());
    if (columns < 2) return {0, 0};
    const std::size_t first = header && !records.empty() ? 1 : 0;
    std::vector<std::string> titles(columns);
    if (first == 1)
        for (std::size_t column = 0; column < records.front().size(); ++column)
            titles[column] = ColumnTitleWord(records.front()[column]);

    ColumnGuess guess;
    const auto named = std::ranges::find(titles, "CODE"sv);
    if (named != titles.end()) {
        guess.code = static_cast<std::size_t>(named - titles.begin());
    } else {
        std::optional<CodeShape> best;
        for (std::size_t column = 0; column < columns; ++column) {
            const std::optional<CodeShape> shape = TokenColumn(records, first, column);
            if (!shape || !NearlyAllDifferent(*shape)) continue;
            if (!best || MoreLikeCodes(*shape, *best)) {
                best = shape;
                guess.code = column;
            }
        }
    }

    std::vector<std::size_t> candidates;
    for (std::size_t column = 0; column < columns; ++column)
        if (column != guess.code &&
            std::ranges::find(kLabelTitles, std::string_view(titles[column])) != kLabelTitles.end())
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
            if (column < records[row].size()) total += TrimmedValue(records[row][column]).size();
        if (total > longest) {
            longest = total;
            guess.label = column;
        }
    }
    return guess;
}

}  // namespace talvane
