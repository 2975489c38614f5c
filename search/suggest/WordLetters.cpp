/*
 * Changes or tests a text one byte at a time through the kLetters tables, so a changed text keeps
 * its length.
 */
#include "WordLetters.h"

#include <algorithm>

namespace talvane::suggest {

std::string UpperWord(std::string_view text) {
    std::string out(text);
    // Without the cast to unsigned, an accented letter would give a negative index where char is
    // signed.
    for (char& c : out) c = static_cast<char>(kLetters.upper[static_cast<unsigned char>(c)]);
    return out;
}

std::string LowerWord(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(kLetters.lower[static_cast<unsigned char>(c)]);
    return out;
}

bool AllWordLetters(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return kLetters.letter[static_cast<unsigned char>(c)]; });
}

}  // namespace talvane::suggest
