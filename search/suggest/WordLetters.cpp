#include "WordLetters.h"

#include <array>

#include "Cp1252.h"

namespace talvane::suggest {

namespace {

struct LetterTables {
    std::array<bool, 256> letter{};
    std::array<unsigned char, 256> upper{};
    std::array<unsigned char, 256> lower{};

    LetterTables() {
        for (unsigned b = 0; b < 256; ++b) {
            const auto byte = static_cast<unsigned char>(b);
            upper[b] = byte;
            lower[b] = byte;
            unsigned char raised;
            if (cp1252::FromUnicode(cp1252::ToUpper(cp1252::ToUnicode(byte)), raised)) upper[b] = raised;
            const bool ascii = (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z');
            const bool accented = (b >= 0xC0 && b != 0xD7 && b != 0xF7) || b == 0x8A || b == 0x8C ||
                                  b == 0x8E || b == 0x9A || b == 0x9C || b == 0x9E || b == 0x9F;
            letter[b] = ascii || accented;
        }
        for (unsigned b = 0; b < 256; ++b)
            if (upper[b] != b) lower[upper[b]] = static_cast<unsigned char>(b);
    }
};

const LetterTables& Tables() {
    static const LetterTables tables;
    return tables;
}

}  // namespace

bool IsWordLetter(unsigned char byte) { return Tables().letter[byte]; }

unsigned char UpperLetter(unsigned char byte) { return Tables().upper[byte]; }

std::string UpperWord(std::string_view text) {
    const LetterTables& tables = Tables();
    std::string out(text);
    for (char& c : out) c = static_cast<char>(tables.upper[static_cast<unsigned char>(c)]);
    return out;
}

std::string LowerWord(std::string_view text) {
    const LetterTables& tables = Tables();
    std::string out(text);
    for (char& c : out) c = static_cast<char>(tables.lower[static_cast<unsigned char>(c)]);
    return out;
}

bool AllWordLetters(std::string_view text) {
    if (text.empty()) return false;
    const LetterTables& tables = Tables();
    for (const char c : text)
        if (!tables.letter[static_cast<unsigned char>(c)]) return false;
    return true;
}

}  // namespace talvane::suggest
