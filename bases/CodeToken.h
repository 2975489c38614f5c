#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>

namespace talvane {

// What a value of a code column looks like, as the header and column guesses judge it: once
// trimmed of the spaces, tabs and line ends that pad it, one short token, with no inner space or
// tab and at most kLongestCodeToken bytes (A00, S7200, YYYY010, 9200100). Published lists pad
// their codes ("A00     "): the padding is no part of the code.

inline constexpr std::size_t kLongestCodeToken = 20;

inline bool IsPadding(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

inline std::string_view TrimmedValue(std::string_view value) {
    while (!value.empty() && IsPadding(value.front())) value.remove_prefix(1);
    while (!value.empty() && IsPadding(value.back())) value.remove_suffix(1);
    return value;
}

// Whether a trimmed value is one short token; an empty value is none.
inline bool IsCodeToken(std::string_view trimmed) {
    return !trimmed.empty() && trimmed.size() <= kLongestCodeToken && std::ranges::none_of(trimmed, IsPadding);
}

inline bool HasDigit(std::string_view text) {
    return std::ranges::any_of(text, [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace talvane
