#include "WordLetters.h"

namespace talvane::suggest {

std::string UpperWord(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(kLetters.upper[static_cast<unsigned char>(c)]);
    return out;
}

std::string LowerWord(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(kLetters.lower[static_cast<unsigned char>(c)]);
    return out;
}

bool AllWordLetters(std::string_view text) {
    if (text.empty()) return false;
    for (const char c : text)
        if (!kLetters.letter[static_cast<unsigned char>(c)]) return false;
    return true;
}

}  // namespace talvane::suggest
