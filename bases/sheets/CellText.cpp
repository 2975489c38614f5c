/*
 * Appends cell values to a field's text, leaving what `out` already holds in place. Numbers take
 * one of two paths, as whole digits or as the shortest decimal.
 */
#include "CellText.h"

#include <array>
#include <charconv>
#include <cmath>

namespace talvane::sheets {

void AppendNumberText(double value, std::size_t zeroDigits, std::string& out) {
    constexpr double kExactIntegers = 9007199254740992.0;  // 2^53: every integer below is a double
    std::array<char, 64> digits{};
    // The range is tested before the cast, as casting a double too large for long long, an
    // infinity or a NaN is undefined.
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < kExactIntegers) {
        const auto integer = static_cast<long long>(value);
        // The digits are counted without the sign, so -5 with three zero digits gives "-005".
        const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), integer < 0 ? -integer : integer);
        const auto count = static_cast<std::size_t>(end.ptr - digits.data());
        if (integer < 0) out.push_back('-');
        if (zeroDigits > count) out.append(zeroDigits - count, '0');
        out.append(digits.data(), count);
        return;
    }
    const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), value);
    for (const char* p = digits.data(); p != end.ptr; ++p) out.push_back(*p == '.' ? ',' : *p);
}

std::size_t ZeroDigitsOf(std::string_view formatCode) {
    if (formatCode.empty() || formatCode.find_first_not_of('0') != std::string_view::npos) return 0;
    return formatCode.size();
}

void AppendBooleanText(bool value, std::string& out) { out.append(value ? "VRAI" : "FAUX"); }

void AppendWithLineFeeds(std::string_view text, std::string& out) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r') {
            out.push_back(text[i]);
            continue;
        }
        out.push_back('\n');
        // Skips the LF of a CR LF, already written as one: "a\r\nb" gives "a\nb".
        if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    }
}

}  // namespace talvane::sheets
