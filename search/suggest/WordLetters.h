#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace talvane::suggest {

// The letters a word of the suggestions is made of: a-z, A-Z and the accented letters of
// Windows-1252 (À-Ö, Ø-ö, ø-ÿ, Š, Œ, Ž, š, œ, ž, Ÿ). Every other byte ends a word.
//
// The tables are built here, in the header, so that the loops over a base's bytes look them up
// without a call: the building of a vocabulary reads every byte of the base.
struct LetterTables {
    std::array<bool, 256> letter{};
    std::array<unsigned char, 256> upper{};  // the capital within Windows-1252, as cp1252::ToUpper
    std::array<unsigned char, 256> lower{};  // the reverse

    constexpr LetterTables() {
        for (unsigned b = 0; b < 256; ++b) {
            upper[b] = static_cast<unsigned char>(b);
            lower[b] = static_cast<unsigned char>(b);
        }
        for (unsigned b = 0; b < 256; ++b) {
            const bool ascii = (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z');
            const bool accented = (b >= 0xC0 && b != 0xD7 && b != 0xF7) || b == 0x8A || b == 0x8C || b == 0x8E ||
                                  b == 0x9A || b == 0x9C || b == 0x9E || b == 0x9F;
            letter[b] = ascii || accented;
            // à-þ but ÷ have their capital 0x20 lower; ß has none; š œ ž ÿ have theirs apart.
            const bool raisedBy20 = (b >= 'a' && b <= 'z') || (b >= 0xE0 && b <= 0xFE && b != 0xF7);
            if (raisedBy20) Pair(b, b - 0x20);
        }
        Pair(0x9A, 0x8A);  // š Š
        Pair(0x9C, 0x8C);  // œ Œ
        Pair(0x9E, 0x8E);  // ž Ž
        Pair(0xFF, 0x9F);  // ÿ Ÿ
    }

private:
    constexpr void Pair(unsigned small, unsigned capital) {
        upper[small] = static_cast<unsigned char>(capital);
        lower[capital] = static_cast<unsigned char>(small);
    }
};

inline constexpr LetterTables kLetters{};

inline bool IsWordLetter(unsigned char byte) { return kLetters.letter[byte]; }
// The capital of a letter within Windows-1252 (é -> É, œ -> Œ, ÿ -> Ÿ); any other byte unchanged.
inline unsigned char UpperLetter(unsigned char byte) { return kLetters.upper[byte]; }

// Every byte through UpperLetter.
std::string UpperWord(std::string_view text);
// The text with its capitals lowered within Windows-1252 (É -> é, Œ -> œ, Ÿ -> ÿ), for a form
// shown in a sentence; every other byte unchanged.
std::string LowerWord(std::string_view text);
// Whether every byte of the text is a word letter (false for an empty text).
bool AllWordLetters(std::string_view text);

// The longest word kept: a longer run of letters is no word a user types (a binary file's
// noise, a line of filler).
inline constexpr std::size_t kLongestWord = 64;

}  // namespace talvane::suggest
