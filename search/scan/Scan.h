#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "BlockSource.h"
#include "MatchRule.h"
#include "ParallelSettings.h"

namespace talvane {

// One line that answers the query.
struct Match {
    std::int64_t lineNumber = 0;  // from 1
    std::string_view line;        // the whole line as read, without its line end
    std::string_view code;        // the text before the line's first ';' (empty without one)
    std::string_view label;       // the text after it (the whole line without one), as in the base
};

// A matching line as a worker of a parallel scan records it: offsets, so that a piece's findings
// are handed on at once without a view made for each.
struct FoundLine {
    static constexpr std::uint64_t kNoCode = UINT64_MAX;

    std::uint64_t start = 0;         // the line's offset in the content
    std::uint64_t size = 0;          // without its line end
    std::uint64_t codeSize = 0;      // the bytes before the line's first ';', kNoCode without one
    std::int64_t lineInStretch = 0;  // the line's number counted from the stretch's start, from 1
};

// How a consumer that writes its matches out, and does nothing else with their bytes, writes each
// one: a parallel scan then has its workers write each piece's matches, in order, where the piece
// was searched, and hands the consumer the bytes whole (FoundLines::written), so that the calling
// thread only writes them out.
class MatchWriter {
public:
    // A match whose writing takes more than this is left to the consumer, with the later ones of
    // its piece: memory stays that of the pieces whatever the length of the lines.
    static constexpr std::size_t kLongestWritten = std::size_t{1} << 20;

    virtual ~MatchWriter() = default;
    // The most bytes Write makes of the match.
    virtual std::size_t MostBytes(const Match& match) const = 0;
    // Writes the match at `to`, which has room for MostBytes(match); returns the end of what it
    // wrote. Called from several threads at once.
    virtual char* Write(const Match& match, char* to) const = 0;
};

// Matching lines one after the other in a content, as a parallel scan finds them in one stretch
// of it: the lines read before each are linesBefore + its lineInStretch.
// The same stretch's bytes are also at hand in `stretch`, which holds the content's bytes from
// offset stretchStart on, as the scan read them: a copy of its own (valid during the call only),
// or the content itself.
struct FoundLines {
    std::string_view content;
    std::span<const FoundLine> lines;
    std::int64_t linesBefore = 0;
    std::string_view stretch;
    std::size_t stretchStart = 0;
    // For a consumer with a MatchWriter: the lines [0, writtenLines), as it writes them, one after
    // the other (valid during the call only); the consumer writes the others itself.
    std::string_view written{};
    std::size_t writtenLines = 0;

    // The i-th line as a Match, split as SplitLine splits it, its views into content.
    Match At(std::size_t i) const;
    // The same, its views into the stretch: for reading the line during the call.
    Match Read(std::size_t i) const;
    // The lines [from, from + count) of these, in the same stretch, none of them written;
    // from + count <= lines.size().
    FoundLines Part(std::size_t from, std::size_t count) const {
        return {content, lines.subspan(from, count), linesBefore, stretch, stretchStart, {}, 0};
    }
};

struct ScanOutcome {
    std::int64_t linesRead = 0;
    std::int64_t matches = 0;
    bool stopped = false;   // the consumer stopped the scan
    std::string readError;  // why reading failed (French), empty when the whole source was read
};

// What a scan hands its findings to. Each call that answers may stop the scan by returning false.
class ScanConsumer {
public:
    virtual ~ScanConsumer() = default;
    // Told once, before anything is read, when the views of every match will point into these
    // bytes: a consumer may keep them (as offsets, say) for as long as it holds content.keeper,
    // instead of copying the lines. Not told when each match's views last during its call only.
    virtual void ContentKept(const KeptContent& content) { (void)content; }
    // The number of lines read so far, the line about to be looked at included: told before that
    // line's match, and at the latest at the end of each block. Never decreases.
    virtual bool LinesRead(std::int64_t lines) {
        (void)lines;
        return true;
    }
    // A matching line; the views are valid during the call only.
    virtual bool Matched(const Match& match) = 0;
    // Several matching lines at once, in file order, as a parallel scan hands on a piece. Their
    // views are valid as long as those of Matched would be: during the call, or for as long as
    // the keeper when found.content lies in the bytes ContentKept told. Counts on
    // outcome.linesRead and outcome.matches as a scan telling LinesRead and Matched line by line
    // would, up to where it stops; false stops the scan. By default, it tells them so; a
    // consumer that takes the lines whole says what those calls would.
    virtual bool MatchedLines(const FoundLines& found, ScanOutcome& outcome);
    // How the consumer writes its matches, when that is all it does with their bytes: a parallel
    // scan's workers then write them (FoundLines::written). None by default.
    virtual const MatchWriter* Writer() const { return nullptr; }
    // False for a consumer that uses no line count: neither LinesRead's, nor each match's line
    // number, nor the outcome's linesRead. A parallel scan then counts no line (it only looks for
    // the Ctrl-Z that ends the content, and the terms), and tells 0 for them all.
    virtual bool NumbersLines() const { return true; }
    // Told by a search once its scan is over, unless the source failed or the consumer stopped
    // it, with the matches handed on; then the search stores its answers, if it does, on another
    // thread meanwhile (a wait on the disk). A front end may ready there what it will show: the
    // outcome tells whether the search succeeded.
    virtual void ScanEnded(std::int64_t matches) { (void)matches; }
};

// Reads the source to its end, or until the consumer stops it, handing every line that matches
// the rule to the consumer in file order, from the calling thread. The block search is planned
// from the first block. A source whose content outlives its blocks, from parallel.from bytes on,
// is searched by several threads (see ParallelScan), with the same calls in meaning: the same
// matches, and LinesRead at least before each of them and at the end.
ScanOutcome Scan(BlockSource& source, const MatchRule& rule, ScanConsumer& consumer,
                 const ParallelSettings& parallel = {});

}  // namespace talvane
