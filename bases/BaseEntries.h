#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "MatchRule.h"

namespace talvane {

// A base held whole in memory for editing, as its lines (see LineRules.h for what a line is).
// Each line is kept byte for byte with its own line end; the lines that hold a ';' are the entries
// (`CODE;LABEL`: the code before the first ';', the label everything after it), every other line
// (empty, no ';') stays as it is, in its place. What follows the end of content (a Ctrl-Z and
// everything after it) is no line: it is kept as it is, after the last line.
//
// Serialising gives back the bytes read, exactly, as long as nothing changed; a new or changed
// entry is written `CODE;LABEL` + CR LF, and a line without a line end that is no longer the last
// one gets CR LF.
class BaseEntries {
public:
    struct Line {
        std::string_view text;  // without its line end
        std::string_view end;   // CR, CR LF, or empty for a last line that has none
        bool IsEntry() const { return text.find(';') != std::string_view::npos; }
        std::string_view Code() const;
        std::string_view Label() const;
    };

    BaseEntries() = default;
    explicit BaseEntries(std::string bytes);
    BaseEntries(const BaseEntries&) = delete;
    BaseEntries& operator=(const BaseEntries&) = delete;
    BaseEntries(BaseEntries&&) = default;
    BaseEntries& operator=(BaseEntries&&) = default;

    std::size_t LineCount() const { return lines_.size(); }
    const Line& LineAt(std::size_t index) const { return lines_[index]; }
    // The lines after the end of content that begins a Ctrl-Z, kept as read (empty without one).
    std::string_view AfterEndOfContent() const { return tail_; }
    // Whether the content holds an LF and no line end at all: another system's line ends, which
    // the line rules read as one single line (and so one entry at most).
    bool OnlyForeignLineEnds() const;

    // A new entry line from a code and a label already in the base's bytes; the code must be
    // one a base can hold (see CodeFromTyped). The line's bytes stay valid as long as this base
    // lives.
    Line NewEntry(std::string_view code, std::string_view label);

    // The index after the last line, before the end of content (an added entry's place in a base
    // not in code order: see PlaceOfNewEntry).
    std::size_t EndOfLines() const { return lines_.size(); }
    void Insert(std::size_t index, const Line& line);
    // Takes the line out and returns it, for putting it back.
    Line Remove(std::size_t index);
    // Puts `line` in place of the line at `index` and returns the line replaced.
    Line Replace(std::size_t index, const Line& line);

    // The base as it is now, in the order of its lines.
    std::string Serialise() const;

    // The indexes of the entry lines that match the rule, compared over the whole line as a
    // search compares a base's lines, and of those `alsoKept` keeps, in order.
    std::vector<std::size_t> MatchingEntries(const MatchRule& rule,
                                             const std::function<bool(const Line&)>& alsoKept = nullptr) const;
    // The indexes of all entry lines, in order.
    std::vector<std::size_t> Entries() const;

private:
    // The bytes read first, then those of each new line: the lines are views into them, which
    // neither a new line nor moving the base displaces.
    std::deque<std::string> bytes_;
    std::vector<Line> lines_;
    std::string_view tail_;
};

// A base read whole from a file, or why it could not be.
struct ReadBase {
    BaseEntries base;
    int errorNumber = 0;  // the system's, 0 when read
    std::string reason;   // in French, empty when read
};
ReadBase ReadBaseEntries(const std::string& fileName);

}  // namespace talvane
