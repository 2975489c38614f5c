#pragma once

#include <string_view>

namespace talvane {

// The blanks trimmed from codes, query fields and the lines of ABREVIATIONS.CSV: spaces and tabs,
// as the bases and the query fields hold them.
inline bool IsBlank(char c) { return c == ' ' || c == '\t'; }

inline std::string_view TrimmedBlanks(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

}  // namespace talvane
