/*
 * Converts text between Windows-1252, UTF-16 and UTF-8, and folds Windows-1252 text to plain
 * capitals for comparison. The conversions rest on ToUnicode, which has a value for every byte,
 * and FromUnicode, which refuses characters the code page lacks; that is why decoding cannot fail
 * while encoding can. Folding stays within bytes and uses two tables computed at compile time, one
 * for letters alone and one that adds typographic signs.
 */
#include "Cp1252.h"

#include <algorithm>
#include <array>

namespace talvane::cp1252 {

namespace {

// 0x80-0x9F; the unassigned bytes keep the C1 control of the same value.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

}  // namespace

char16_t ToUnicode(unsigned char byte) {
    if (byte >= 0x80 && byte <= 0x9F) return kHighControls[byte - 0x80];
    return byte;
}

// On false, `byte` is left as it was.
bool FromUnicode(char32_t ch, unsigned char& byte) {
    if (ch < 0x80 || (ch >= 0xA0 && ch <= 0xFF)) {
        byte = static_cast<unsigned char>(ch);
        return true;
    }
    // U+0081 is found here at index 1 and gives back 0x81, whereas U+0080 is refused, its place
    // being held by the euro sign.
    for (std::size_t i = 0; i < kHighControls.size(); ++i) {
        if (kHighControls[i] == ch) {
            byte = static_cast<unsigned char>(0x80 + i);
            return true;
        }
    }
    return false;
}

char32_t ToUpper(char32_t ch) {
    if (ch >= U'a' && ch <= U'z') return ch - 0x20;
    // à-þ except ÷ have their capital 0x20 lower; ß and µ have none within the code page.
    if (ch >= 0xE0 && ch <= 0xFE && ch != 0xF7) return ch - 0x20;
    switch (ch) {
        case 0x0161:
            return 0x0160;  // š → Š
        case 0x0153:
            return 0x0152;  // œ → Œ
        case 0x017E:
            return 0x017D;  // ž → Ž
        case 0x00FF:
            return 0x0178;  // ÿ → Ÿ
        default:
            return ch;
    }
}

std::u16string Decode(std::string_view bytes) {
    std::u16string out;
    out.resize(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) out[i] = ToUnicode(static_cast<unsigned char>(bytes[i]));
    return out;
}

// On false, `out` holds the characters encoded before the one refused.
bool Encode(std::u16string_view text, std::string& out) {
    out.clear();
    out.reserve(text.size());
    for (char16_t ch : text) {
        unsigned char byte;
        // A lone surrogate half is never encodable, which also refuses characters beyond the BMP.
        if (!FromUnicode(ch, byte)) return false;
        out.push_back(static_cast<char>(byte));
    }
    return true;
}

std::string ToUtf8(std::string_view bytes) {
    // Three bytes for each one is the most ToUtf8 can write, as no byte stands for a character
    // beyond U+FFFF; the excess is cut off afterwards.
    std::string out(bytes.size() * 3, '\0');
    out.resize(static_cast<std::size_t>(ToUtf8(bytes, out.data()) - out.data()));
    return out;
}

// The caller provides room for three times the size of `bytes`. The return value is the end of
// what was written, and no terminating zero is added.
char* ToUtf8(std::string_view bytes, char* out) {
    for (const char byte : bytes) {
        const auto b = static_cast<unsigned char>(byte);
        if (b < 0x80) {
            *out++ = byte;
            continue;
        }
        // é (0xE9) takes two bytes, C3 A9; the euro sign (0x80, U+20AC) takes three, E2 82 AC.
        const char16_t ch = ToUnicode(b);
        if (ch < 0x800) {
            *out++ = static_cast<char>(0xC0 | (ch >> 6));
        } else {
            *out++ = static_cast<char>(0xE0 | (ch >> 12));
            *out++ = static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
        }
        *out++ = static_cast<char>(0x80 | (ch & 0x3F));
    }
    return out;
}

// Reads the character at the start of the text and returns its length in bytes, or 0 when the text
// is empty or malformed; `ch` is then left unset.
std::size_t DecodeUtf8(std::string_view text, char32_t& ch) {
    if (text.empty()) return 0;
    const auto lead = static_cast<unsigned char>(text[0]);
    if (lead < 0x80) {
        ch = lead;
        return 1;
    }
    // The shortest form only: the lead byte sets the length and the least value it may carry.
    const std::size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                               : lead >= 0xE0 && lead <= 0xEF ? 3
                               : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                              : 0;
    if (length == 0 || text.size() < length) return 0;
    // The mask strips the length bits of the lead byte: 0x1F for two bytes, 0x0F for three, 0x07
    // for four. E2 82 AC thus goes from 0x2 to 0x82 to 0x20AC.
    char32_t value = lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[k]);
        if ((next & 0xC0) != 0x80) return 0;
        value = (value << 6) | (next & 0x3F);
    }
    // Indexed by length. E0 80 80 carries 0, below the 0x800 that three bytes must reach, and is
    // refused as too long a form; so are surrogates and values past U+10FFFF.
    constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    if (value < kLeast[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
    ch = value;
    return length;
}

bool IsUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        char32_t ch;
        const std::size_t length = DecodeUtf8(text.substr(i), ch);
        // The text left is not empty here, so 0 can only mean a malformed sequence, and each other
        // length moves on.
        if (length == 0) return false;
        i += length;
    }
    return true;
}

// Fails on malformed UTF-8 as well as on a character outside the code page, with `out` holding
// what came before.
bool FromUtf8(std::string_view text, std::string& out, bool upper) {
    out.clear();
    for (std::size_t i = 0; i < text.size();) {
        char32_t ch = 0;
        const std::size_t length = DecodeUtf8(text.substr(i), ch);
        if (length == 0) return false;
        i += length;
        unsigned char byte = 0;
        if (!FromUnicode(upper ? ToUpper(ch) : ch, byte)) return false;
        out.push_back(static_cast<char>(byte));
    }
    return true;
}

std::string UpperBytes(std::string_view bytes) {
    std::string out(bytes);
    for (char& byte : out) {
        auto upper = static_cast<unsigned char>(byte);
        // The result needs no check, as each byte's capital has a byte too: 0x9A goes through
        // U+0161 and U+0160 to 0x8A.
        FromUnicode(ToUpper(ToUnicode(upper)), upper);
        byte = static_cast<char>(upper);
    }
    return out;
}

namespace {

// The letters' part of the fold: a-z and the accented letters to their capital without accent.
constexpr std::array<unsigned char, 256> MakeLetterFoldTable() {
    std::array<unsigned char, 256> table{};
    // Every byte first maps to itself, so those not listed below pass through unchanged.
    for (int b = 0; b < 256; ++b) table[static_cast<std::size_t>(b)] = static_cast<unsigned char>(b);
    for (int b = 'a'; b <= 'z'; ++b) table[static_cast<std::size_t>(b)] = static_cast<unsigned char>(b - 'a' + 'A');
    const auto set = [&table](const char* bytes, char letter) {
        for (const char* p = bytes; *p != '\0'; ++p)
            table[static_cast<unsigned char>(*p)] = static_cast<unsigned char>(letter);
    };
    set("\xC0\xC1\xC2\xC3\xC4\xC5\xE0\xE1\xE2\xE3\xE4\xE5", 'A');
    set("\xC7\xE7", 'C');
    set("\xD0\xF0", 'D');
    set("\xC8\xC9\xCA\xCB\xE8\xE9\xEA\xEB", 'E');
    set("\xCC\xCD\xCE\xCF\xEC\xED\xEE\xEF", 'I');
    set("\xD1\xF1", 'N');
    set("\xD2\xD3\xD4\xD5\xD6\xD8\xF2\xF3\xF4\xF5\xF6\xF8", 'O');
    set("\x8A\x9A", 'S');
    set("\xD9\xDA\xDB\xDC\xF9\xFA\xFB\xFC", 'U');
    set("\xDD\xFD\xFF\x9F", 'Y');
    set("\x8E\x9E", 'Z');
    // Ligatures keep to one byte here, because FoldInPlace cannot lengthen the text;
    // WithoutAccents is the one that spells them out.
    table[0x9C] = 0x8C;  // œ → Œ
    table[0xE6] = 0xC6;  // æ → Æ
    table[0xFE] = 0xDE;  // þ → Þ
    return table;
}

// Kept apart from the whole fold so that HasAccentedLetter does not take a curly quote or a long
// dash for a letter.
constexpr std::array<unsigned char, 256> kLetterFold = MakeLetterFoldTable();

// The whole fold: the letters, then the typographic signs as a user types them.
constexpr std::array<unsigned char, 256> MakeFoldTable() {
    std::array<unsigned char, 256> table = kLetterFold;
    table[0x82] = '\'';  // ‚
    table[0x91] = '\'';  // ‘
    table[0x92] = '\'';  // ’
    table[0x84] = '"';   // „
    table[0x93] = '"';   // “
    table[0x94] = '"';   // ”
    table[0x96] = '-';   // –
    table[0x97] = '-';   // —
    table[0xB9] = '1';   // ¹
    table[0xB2] = '2';   // ²
    table[0xB3] = '3';   // ³
    table[0xA0] = ' ';   // no-break space
    return table;
}

constexpr std::array<unsigned char, 256> kFoldTable = MakeFoldTable();

}  // namespace

// Goes through the whole fold, so signs change as well: ’ gives a plain apostrophe.
unsigned char FoldLetter(unsigned char byte) { return kFoldTable[byte]; }

void FoldInPlace(char* text, std::size_t size) {
    // Pieces of plain ASCII, by far the most common, have only a-z to raise: done without the
    // table, in a form the compiler turns into vector instructions.
    constexpr std::size_t kPiece = 32;
    std::size_t i = 0;
    for (; i + kPiece <= size; i += kPiece) {
        // The bytes are OR-ed together, so the top bit ends up set as soon as one byte of the
        // piece is not ASCII.
        unsigned char any = 0;
        for (std::size_t k = 0; k < kPiece; ++k) any |= static_cast<unsigned char>(text[i + k]);
        if ((any & 0x80) == 0) {
            for (std::size_t k = 0; k < kPiece; ++k) {
                const auto c = static_cast<unsigned char>(text[i + k]);
                // The subtraction wraps around in a byte, so one comparison tests both bounds: 'c'
                // gives 2 and is raised, while 'A' gives 224 and stays.
                text[i + k] = static_cast<char>(c - (static_cast<unsigned char>(c - 'a') < 26 ? 0x20 : 0));
            }
        } else {
            // The table treats ASCII just as the branch above does, so the result does not depend
            // on where pieces begin.
            for (std::size_t k = 0; k < kPiece; ++k)
                text[i + k] = static_cast<char>(kFoldTable[static_cast<unsigned char>(text[i + k])]);
        }
    }
    // The last bytes, fewer than 32, go through the table.
    for (; i < size; ++i) text[i] = static_cast<char>(kFoldTable[static_cast<unsigned char>(text[i])]);
}

std::string Fold(std::string_view text) {
    std::string out(text);
    FoldInPlace(out.data(), out.size());
    return out;
}

// The result may be longer than the text, so its offsets do not match the original's: œdème gives
// OEDEME, six letters from five bytes.
std::string WithoutAccents(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == 0x8C || byte == 0x9C)
            out += "OE";
        else if (byte == 0xC6 || byte == 0xE6)
            out += "AE";
        else if (byte == 0xDF)
            out += "SS";
        else
            out.push_back(static_cast<char>(kFoldTable[byte]));
    }
    return out;
}

bool HasAccentedLetter(std::string_view text) {
    return std::ranges::any_of(text, [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        // An accented letter is one that the letter fold changes. Œ, Æ and ß fold to themselves
        // and have to be named, while the 0x80 bound keeps out a-z, which the fold changes too.
        return byte >= 0x80 && (kLetterFold[byte] != byte || byte == 0x8C || byte == 0xC6 || byte == 0xDF);
    });
}

}  // namespace talvane::cp1252
