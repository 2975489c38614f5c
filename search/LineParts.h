#pragma once

#include <string>
#include <string_view>

namespace talvane {

// Splits a line at its first ';': the code before, the label after (further ';' included).
// A line without ';' has an empty code and the whole line as label.
void SplitLine(std::string_view line, std::string_view& code, std::string_view& label);

// The label as the answers show it: A-Z to a-z, every other byte unchanged.
void LowerAsciiInPlace(std::string& text);

}  // namespace talvane
