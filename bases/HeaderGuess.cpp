#include "HeaderGuess.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "CodeToken.h"
#include "Cp1252.h"

namespace talvane {

namespace {

using namespace std::string_view_literals;

constexpr std::array kTitleWords = {
    "CODE"sv,        "LIBELLE"sv, "LABEL"sv,  "INTITULE"sv, "DESIGNATION"sv, "DESCRIPTION"sv, "TEXTE"sv,
    "TYPE"sv,        "NOM"sv,     "DATE"sv,   "CHAPITRE"sv, "CATEGORIE"sv,   "ACTE"sv,        "DIAGNOSTIC"sv,
    "IDENTIFIANT"sv, "ID"sv,      "NUMERO"sv, "NUM"sv,      "REFERENCE"sv,   "CIM"sv,         "CCAM"sv};
constexpr std::size_t kMostTitleWords = 4;
constexpr std::size_t kLongestTitle = 40;

// A value as a code column holds it: one short token with a digit.
bool LooksLikeCode(std::string_view field) {
    const std::string_view value = TrimmedValue(field);
    return IsCodeToken(value) && HasDigit(value);
}

// The title word of Windows-1252 text, as ColumnTitleWord tells it.
std::string TitleWordOf(std::string_view cp1252Field) {
    const std::string folded = cp1252::Fold(TrimmedValue(cp1252Field));
    if (folded.empty() || folded.size() > kLongestTitle) return {};
    std::size_t words = 0;
    for (std::size_t i = 0; i < folded.size(); ++i)
        if (!IsPadding(folded[i]) && (i == 0 || IsPadding(folded[i - 1]))) ++words;
    if (words > kMostTitleWords) return {};
    const auto letters = static_cast<std::size_t>(
        std::ranges::find_if(folded, [](char c) { return c < 'A' || c > 'Z'; }) - folded.begin());
    std::string word = folded.substr(0, letters);
    if (std::ranges::find(kTitleWords, std::string_view(word)) == kTitleWords.end()) return {};
    return word;
}

bool IsTitle(std::string_view field, TextEncoding encoding) {
    if (encoding == TextEncoding::Windows1252) return !TitleWordOf(field).empty();
    return !ColumnTitleWord(field).empty();
}

// Every field with a value is a column title, and one at least has a value.
bool AllTitles(const std::vector<std::string_view>& record, TextEncoding encoding) {
    bool any = false;
    for (const std::string_view field : record) {
        if (TrimmedValue(field).empty()) continue;
        if (!IsTitle(field, encoding)) return false;
        any = true;
    }
    return any;
}

}  // namespace

std::string ColumnTitleWord(std::string_view field) {
    // A title word is plain letters: a character Windows-1252 has not, or a byte that is not
    // UTF-8, stands apart from the letters around it as a space would.
    std::string bytes;
    while (!field.empty()) {
        char32_t ch = 0;
        const std::size_t size = cp1252::DecodeUtf8(field, ch);
        unsigned char byte = ' ';
        if (size == 0 || !cp1252::FromUnicode(ch, byte)) byte = ' ';
        bytes.push_back(static_cast<char>(byte));
        field.remove_prefix(size == 0 ? 1 : size);
    }
    return TitleWordOf(bytes);
}

bool LooksLikeHeader(const std::vector<std::vector<std::string_view>>& records, TextEncoding encoding) {
    if (records.empty()) return false;
    const std::vector<std::string_view>& first = records.front();
    if (AllTitles(first, encoding)) {
        if (records.size() == 1) return true;
        if (std::any_of(records.begin() + 1, records.end(),
                        [&](const std::vector<std::string_view>& record) { return !AllTitles(record, encoding); }))
            return true;
    }
    // The columns of codes below it: its field in each is then a code too, or a name. Counted
    // record by record, so that the work is that of the sample's fields however wide its first
    // record is.
    std::vector<std::size_t> values(first.size()), codes(first.size());
    for (std::size_t row = 1; row < records.size(); ++row) {
        const std::size_t shared = std::min(first.size(), records[row].size());
        for (std::size_t column = 0; column < shared; ++column) {
            const std::string_view value = TrimmedValue(records[row][column]);
            if (value.empty()) continue;
            ++values[column];
            if (LooksLikeCode(value)) ++codes[column];
        }
    }
    bool named = false;
    for (std::size_t column = 0; column < first.size(); ++column) {
        if (values[column] == 0 || codes[column] * 10 < values[column] * 9) continue;
        if (LooksLikeCode(first[column])) return false;
        const std::string_view name = TrimmedValue(first[column]);
        if (!name.empty() && !HasDigit(name)) named = true;
    }
    return named;
}

}  // namespace talvane
