#include "Report.h"

#include <charconv>

namespace talvane {

namespace {

// The fixed texts, in Windows-1252 (0xE9 is é, 0xE8 is è). The literals are split after each
// escape so that a following letter a-f is not read as part of it.
constexpr std::string_view kTitle = "- Talvane des Diagnostics et Actes -";
constexpr std::string_view kQuery =
    "R\xE9"
    "sultat de la requ\xE8"
    "te : ";
constexpr std::string_view kSource =
    "Base de donn\xE9"
    "es : ";
constexpr std::string_view kCount =
    " Occurences trouv\xE9"
    "es.";
constexpr std::string_view kLineEnd = "\r\n";

}  // namespace

std::string BuildReport(const QueryFields& fields, const SearchState& state, const ReportRows& rows) {
    std::string out;

    out += kTitle;
    out += '\n';
    out += kLineEnd;

    out += kQuery;
    out += fields[0];
    out += '/';
    out += fields[1];
    out += '/';
    out += fields[2];
    out += "/ ou /";
    out += fields[3];
    out += '/';
    out += fields[4];
    out += '/';
    out += fields[5];
    out += kLineEnd;

    out += kSource;
    out += state.CurrentSourceFile;
    out += kLineEnd;

    char digits[16];
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, state.ResultCount);
    (void)ec;  // an int32 always fits in 16 characters
    out.append(digits, end);
    out += kCount;
    out += '\n';
    out += kLineEnd;

    for (std::int32_t row = 0; row < state.ResultCount; ++row) {
        const std::string_view code = rows.Code(row);
        const std::string_view label = rows.Label(row);
        out += code;
        out += " - ";
        out += label;
        out += kLineEnd;
    }
    return out;
}

}  // namespace talvane
