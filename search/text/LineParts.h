#pragma once

#include <string>
#include <string_view>

namespace talvane {

// Splits a line at its first ';': the code before, the label after (further ';' included).
// A line without ';' has an empty code and the whole line as label.
void SplitLine(std::string_view line, std::string_view& code, std::string_view& label);

// The label as the answers show it: A-Z to a-z, every other byte unchanged.
void LowerAsciiInPlace(std::string& text);
// The text lowered so, written at `out` (text.size() bytes); returns the end. With `utf8`, each
// byte from 0x80 up is written as the UTF-8 of its Windows-1252 character, and `out` holds three
// bytes for each byte of the text.
char* LowerAsciiTo(std::string_view text, char* out, bool utf8 = false);

}  // namespace talvane
