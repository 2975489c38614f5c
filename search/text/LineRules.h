#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace talvane::lines {

// The line rules of a coding base, the one place that knows the line-end bytes:
// - a CR ends a line, and one LF right after it belongs to the same line end;
// - an LF anywhere else is an ordinary character of the line;
// - a Ctrl-Z ends the content: the text before it on its line is still a line, nothing after it
//   is read; the physical end does the same;
// - the last line needs no line end, and no empty line follows a final line end.
// Every other byte, NUL included, is line content.

inline constexpr std::size_t npos = std::string_view::npos;

// What ends each line the program writes into a base's format ("OUT.CSV").
inline constexpr std::string_view kWrittenLineEnd = "\r\n";

// The byte that ends the content (Ctrl-Z).
inline constexpr char kEndOfContent = '\x1A';

// Where the content ends in freshly read bytes: the position of the first Ctrl-Z, or npos.
std::size_t FindEndOfContent(std::string_view bytes);

// The position of the next line end at or after `from`, or npos.
std::size_t FindLineEnd(std::string_view text, std::size_t from = 0);
// The position of the last line end in the text, or npos.
std::size_t FindLastLineEnd(std::string_view text);

// The position just after the line end found at `end`: past its CR and an LF right after it.
// When the CR is the text's last byte, the LF may still come at the start of the next read:
// `lfMayFollow` tells so, and SkipContinuedLineEnd skips it there.
std::size_t SkipLineEnd(std::string_view text, std::size_t end, bool* lfMayFollow = nullptr);
std::size_t SkipContinuedLineEnd(std::string_view text);

// The line of a block of whole lines that holds position `at`, searched from `floor` (a known line
// start at or before it): where it starts, where its line end is (the block's size when it has
// none), and how many line ends lie between `floor` and its start. A position on the LF of a CR LF
// line end belongs to no line: `start` then lies after `at`.
struct LineAround {
    std::size_t start;
    std::size_t end;
    std::size_t lineEndsBefore;
};
LineAround LineHolding(std::string_view block, std::size_t floor, std::size_t at);

// The number of line ends in the text (vectorised where the machine allows).
std::size_t CountLineEnds(std::string_view text);
// The number of line ends before the end of content, in one pass: `endOfContent` is set to the
// position of the first Ctrl-Z, or npos when the text holds none.
std::size_t CountLineEndsUpToEndOfContent(std::string_view text, std::size_t& endOfContent);
// The number of lines in a block of whole lines, the file's last line maybe without a line end.
std::size_t CountLines(std::string_view block);
// Whether a content (up to its end of content) ends inside a line: it is not empty and its last
// bytes are no line end. That last line counts, though no line end closes it.
bool EndsInsideALine(std::string_view content);
// Whether the text holds an LF: another system's line end, in a content without line ends of
// its own.
bool HoldsLf(std::string_view text);

// Counts the lines of content handed over in pieces of any size, holding no line: memory stays
// that of the pieces whatever the length of the lines.
class LineCounter {
public:
    // Counts the piece, next in the file's order. False once the end of content (a Ctrl-Z) is
    // met: nothing after it counts, and the rest of the file need not be read.
    bool Add(std::string_view piece);
    std::int64_t Lines() const { return lineEnds_ + (partialLine_ ? 1 : 0); }
    // The content holds LF bytes and no line end at all: line ends of another system, which
    // these rules read as one single line.
    bool OnlyForeignLineEnds() const { return lineEnds_ == 0 && sawLf_; }

private:
    std::int64_t lineEnds_ = 0;
    bool partialLine_ = false;  // content after the last line end
    bool lfMayFollow_ = false;  // the last piece ended on a CR
    bool sawLf_ = false;
    bool ended_ = false;
};

}  // namespace talvane::lines
