#include "PrintedLines.h"

#include <algorithm>

#include "Cp1252.h"
#include "LineParts.h"
#include "LineRules.h"

namespace talvane {

namespace {

// A Windows-1252 byte takes up to 3 in UTF-8.
constexpr std::size_t kWidestUtf8 = 3;

bool IsAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return (c & 0x80) == 0; });
}

}  // namespace

std::size_t PrintedLines::MostBytes(const Match& match) const {
    const std::size_t width = utf8_ ? kWidestUtf8 : 1;
    if (raw_) return match.line.size() * width + lines::kWrittenLineEnd.size();
    return (match.code.size() + match.label.size()) * width + 2;
}

char* PrintedLines::Write(const Match& match, char* to) const {
    if (raw_) {
        // ASCII is the same in both encodings: only the other lines need converting.
        to = utf8_ && !IsAscii(match.line) ? cp1252::ToUtf8(match.line, to)
                                           : std::copy(match.line.begin(), match.line.end(), to);
        return std::copy(lines::kWrittenLineEnd.begin(), lines::kWrittenLineEnd.end(), to);
    }
    to = utf8_ ? cp1252::ToUtf8(match.code, to) : std::copy(match.code.begin(), match.code.end(), to);
    *to++ = ';';
    to = LowerAsciiTo(match.label, to, utf8_);
    *to++ = '\n';
    return to;
}

}  // namespace talvane
