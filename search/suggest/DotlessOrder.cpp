/*
 * Orders codes as if their dots were absent, skipping the dots during comparison instead of
 * building dotless copies. DotlessKey packs the first eight remaining bytes into a number, so that
 * CodeBefore settles most pairs by one integer comparison and walks the bytes only when the keys
 * are equal.
 */
#include "DotlessOrder.h"

namespace talvane::suggest {

int CompareDotless(std::string_view code, std::string_view other) {
    std::size_t i = 0, j = 0;
    for (;;) {
        while (i < code.size() && code[i] == '.') ++i;
        while (j < other.size() && other[j] == '.') ++j;
        if (i == code.size() || j == other.size()) break;
        // Compared unsigned, as DotlessKey packs them, so both give bytes above 0x7F the same
        // place.
        const auto a = static_cast<unsigned char>(code[i]), b = static_cast<unsigned char>(other[j]);
        if (a != b) return a < b ? -1 : 1;
        ++i, ++j;
    }
    const bool codeEnded = i == code.size(), otherEnded = j == other.size();
    if (codeEnded == otherEnded) return 0;
    return codeEnded ? -1 : 1;
}

bool DotlessStartsWith(std::string_view code, std::string_view prefix) {
    std::size_t i = 0, j = 0;
    for (;;) {
        while (i < code.size() && code[i] == '.') ++i;
        while (j < prefix.size() && prefix[j] == '.') ++j;
        // Tested before the code's end, so an equal code matches, and an empty prefix matches
        // every code.
        if (j == prefix.size()) return true;
        if (i == code.size() || code[i] != prefix[j]) return false;
        ++i, ++j;
    }
}

std::uint64_t DotlessKey(std::string_view code) {
    std::uint64_t key = 0;
    int taken = 0;
    for (const char c : code) {
        if (c == '.') continue;
        key = key << 8 | static_cast<unsigned char>(c);
        if (++taken == 8) return key;
    }
    // S72.0 takes four bytes and shifts by 32; with none taken the shift would be 64, which is
    // undefined for this type.
    return taken == 0 ? 0 : key << (8 * (8 - taken));
}

bool CodeBefore(std::string_view code, std::uint64_t codeKey, std::string_view other, std::uint64_t otherKey) {
    if (codeKey != otherKey) return codeKey < otherKey;
    const int order = CompareDotless(code, other);
    // S72.0 and S720 tie without dots; as written, '.' sorts before '0', so S72.0 comes first.
    return order != 0 ? order < 0 : code < other;
}

}  // namespace talvane::suggest
