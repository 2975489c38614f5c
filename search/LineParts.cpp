/*
 * Cuts a line into two views of the caller's bytes, without a copy, and lowers ASCII letters in
 * place.
 */
#include "LineParts.h"

#include <cstdint>
#include <cstring>

namespace talvane {

void SplitLine(std::string_view line, std::string_view& code, std::string_view& label) {
    const std::size_t semicolon = line.find(';');
    if (semicolon == std::string_view::npos) {
        code = {};
        label = line;
    } else {
        code = line.substr(0, semicolon);
        label = line.substr(semicolon + 1);
    }
}

void LowerAsciiInPlace(std::string& text) {
    // Eight bytes at a time: a byte gets bit 0x20 when it lies in 'A'..'Z'.
    constexpr std::uint64_t kHigh = 0x8080808080808080ULL;
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
    char* p = text.data();
    std::size_t n = text.size();
    for (; n >= 8; p += 8, n -= 8) {
        std::uint64_t x;
        std::memcpy(&x, p, 8);
        const std::uint64_t low7 = x & ~kHigh;
        // Bit 7 of each sum tells low7 > 'Z', then low7 >= 'A'; they differ only inside A..Z. Sums
        // stay below 0x100, so no carry reaches the next byte. 'M' (0x4D) gives 0x72 and 0x8C:
        // they differ, and 0x80 >> 2 is the 0x20 to set.
        const std::uint64_t aboveZ = low7 + kOnes * (0x7F - 'Z');
        const std::uint64_t fromA = low7 + kOnes * (0x80 - 'A');
        const std::uint64_t upper = ~x & (fromA ^ aboveZ) & kHigh;
        x |= upper >> 2;
        std::memcpy(p, &x, 8);
    }
    for (; n > 0; ++p, --n) {
        if (*p >= 'A' && *p <= 'Z') *p = static_cast<char>(*p - 'A' + 'a');
    }
}

}  // namespace talvane
