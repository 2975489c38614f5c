/*
 * Picks the lightest quoting that brings one argument through a shell intact. ShellWord looks for
 * control characters first, since single quotes would keep them raw in the line shown, then for a
 * word that needs no quoting, and otherwise uses single quotes. The helpers work on bytes and
 * share no state.
 */
#include "ShellWord.h"

#include <algorithm>
#include <cstdio>

namespace talvane {

namespace {

bool PlainByte(unsigned char byte) {
    if (byte >= 0x80) return true;
    if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9')) return true;
    return std::string_view("_./:,+@%-").find(static_cast<char>(byte)) != std::string_view::npos;
}

// The length of the control character at the front of `text`, or 0 when it is none: a C0
// control or DEL, or a C1 control as UTF-8 writes it (0xC2 0x80 to 0xC2 0x9F).
std::size_t ControlLength(std::string_view text) {
    const auto first = static_cast<unsigned char>(text[0]);
    if (first < 0x20 || first == 0x7F) return 1;
    if (first == 0xC2 && text.size() > 1) {
        const auto second = static_cast<unsigned char>(text[1]);
        if (second >= 0x80 && second <= 0x9F) return 2;
    }
    return 0;
}

bool HoldsControl(std::string_view word) {
    for (std::size_t i = 0; i < word.size(); ++i)
        if (ControlLength(word.substr(i)) > 0) return true;
    return false;
}

std::string AnsiCQuoted(std::string_view word) {
    std::string quoted = "$'";
    for (std::size_t i = 0; i < word.size();) {
        const std::size_t control = ControlLength(word.substr(i));
        if (control == 0) {
            // A hex digit after an escaped byte needs no care, as bash's \x takes two digits at
            // most: ESC then A gives \x1BA.
            if (word[i] == '\'' || word[i] == '\\') quoted += '\\';
            quoted += word[i++];
            continue;
        }
        for (std::size_t k = 0; k < control; ++k, ++i) {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned char>(word[i]));
            quoted += escaped;
        }
    }
    return quoted + "'";
}

}  // namespace

std::string ShellWord(std::string_view word) {
    if (HoldsControl(word)) return AnsiCQuoted(word);
    // An empty word has to reach the quotes below: all_of holds for no bytes, and bare nothing
    // would be no argument.
    if (!word.empty() &&
        std::all_of(word.begin(), word.end(), [](char c) { return PlainByte(static_cast<unsigned char>(c)); }))
        return std::string(word);
    std::string quoted = "'";
    // Nothing can be escaped within single quotes, so they are closed and reopened around it:
    // l'eau gives 'l'\''eau'.
    for (const char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

}  // namespace talvane
