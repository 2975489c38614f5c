/*
 * Cuts a line into code and label as views into the caller's text, and lowers ASCII capitals eight
 * bytes at a time, going byte by byte for the tail and for groups that grow into UTF-8.
 */
#include "LineParts.h"

#include <cstdint>
#include <cstring>

#include "Cp1252.h"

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

// Reading and writing one buffer works because, without `utf8`, each group is loaded before its
// same-sized result is stored.
void LowerAsciiInPlace(std::string& text) { LowerAsciiTo(text, text.data()); }

char* LowerAsciiTo(std::string_view text, char* out, bool utf8) {
    const auto one = [utf8](char byte, char* to) {
        if (byte >= 'A' && byte <= 'Z') {
            *to = static_cast<char>(byte - 'A' + 'a');
            return to + 1;
        }
        if (utf8 && (byte & 0x80) != 0) return cp1252::ToUtf8({&byte, 1}, to);
        *to = byte;
        return to + 1;
    };
    // Eight bytes at a time: a byte gets bit 0x20 when it lies in 'A'..'Z'. In UTF-8, eight bytes
    // with one from 0x80 up go one by one.
    constexpr std::uint64_t kHigh = 0x8080808080808080ULL;
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
    const char* p = text.data();
    std::size_t n = text.size();
    for (; n >= 8; p += 8, n -= 8) {
        std::uint64_t x;
        std::memcpy(&x, p, 8);
        if (utf8 && (x & kHigh) != 0) {
            for (int i = 0; i < 8; ++i) out = one(p[i], out);
            continue;
        }
        const std::uint64_t low7 = x & ~kHigh;
        // Adding 0x25 sets a byte's high bit from '[' up, and adding 0x3F below sets it from 'A'
        // up; low7 is at most 0x7F, so no sum carries into the next byte.
        const std::uint64_t aboveZ = low7 + kOnes * (0x7F - 'Z');
        const std::uint64_t fromA = low7 + kOnes * (0x80 - 'A');
        // For 'A' only fromA has the high bit, and 0x80 >> 2 is the 0x20 that makes it 'a'.
        const std::uint64_t upper = ~x & (fromA ^ aboveZ) & kHigh;
        x |= upper >> 2;
        std::memcpy(out, &x, 8);
        out += 8;
    }
    for (; n > 0; ++p, --n) out = one(*p, out);
    return out;
}

}  // namespace talvane
