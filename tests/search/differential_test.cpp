// The search reads whole blocks and looks for terms across many lines at once. Here it is
// compared, on seeded random bases, with a plain reading of the same rules one byte and one
// line at a time.

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "BaseSelection.h"
#include "LineByLineReader.h"
#include "LineRules.h"
#include "RecordingSink.h"
#include "TermFinder.h"

namespace talvane {
namespace {

std::vector<std::string> PlainLines(const std::string& bytes) {
    std::vector<std::string> lines;
    std::string current;
    bool pending = false;  // characters seen since the last line end
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\x1A') break;
        if (c == '\r') {
            lines.push_back(current);
            current.clear();
            pending = false;
            if (i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
        } else {
            current.push_back(c);
            pending = true;
        }
    }
    if (pending) lines.push_back(current);
    return lines;
}

struct PlainResult {
    std::vector<std::string> calls;
    std::string answers;
};

PlainResult PlainSearch(const std::string& bytes, const QueryFields& fields, std::int64_t baseLineCount) {
    std::string t[6];
    for (int i = 0; i < 6; ++i) {
        for (char c : fields[static_cast<std::size_t>(i)])
            t[i].push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c);
    }
    if (t[1].empty()) t[1] = t[0];
    if (t[2].empty()) t[2] = t[1];
    if (t[4].empty()) t[4] = t[3];
    if (t[5].empty()) t[5] = t[4];
    auto in = [](const std::string& line, const std::string& term) {
        return !term.empty() && line.find(term) != std::string::npos;
    };

    PlainResult r;
    r.calls = {"clear counter", "clear rows", "reset cell", "progress 0"};
    std::int64_t shown = 0;
    std::int64_t read = 0;
    int row = 0;
    for (const std::string& line : PlainLines(bytes)) {
        ++read;
        const std::int64_t value = baseLineCount > 0 ? read * 100 / baseLineCount : 100;
        if (std::min<std::int64_t>(value, 100) != shown) {
            r.calls.push_back("progress " + std::to_string(value));
            shown = std::min<std::int64_t>(value, 100);
        }
        if (!((in(line, t[0]) && in(line, t[1]) && in(line, t[2])) ||
              (in(line, t[3]) && in(line, t[4]) && in(line, t[5]))))
            continue;
        const std::size_t semicolon = line.find(';');
        std::string code = semicolon == std::string::npos ? "" : line.substr(0, semicolon);
        std::string label = semicolon == std::string::npos ? line : line.substr(semicolon + 1);
        for (char& c : label)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
        r.calls.push_back("row " + std::to_string(row) + " [" + code + "] [" + label + "]");
        if (++row == 500) r.calls.push_back("warn");
        r.answers += line + "\r\n";
    }
    r.calls.push_back("finish " + std::to_string(row));
    return r;
}

using namespace std::string_literals;

class DifferentialTest : public testing::InTempDir {};

TEST_F(DifferentialTest, BlockSearchAgreesWithPlainReading) {
    std::mt19937 random(20261214);
    // Few distinct letters so that terms occur often; every kind of separator and odd byte.
    const std::string letters = "ABCabc;;;\r\r\r\n\n\x1A\0\xE9\xFF\xC9 "s;
    auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };

    for (int round = 0; round < 300; ++round) {
        const std::size_t size = round % 50 == 0 ? 40000 + pick(20000) : pick(400);
        std::string bytes;
        for (std::size_t i = 0; i < size; ++i) {
            char c = letters[pick(letters.size())];
            if (c == '\x1A' && pick(20) != 0) c = 'A';  // keep most files going past the first Ctrl-Z
            bytes.push_back(c);
        }
        QueryFields fields;
        for (auto& field : fields) {
            const std::size_t length = pick(4) == 0 ? 0 : 1 + pick(3);
            for (std::size_t i = 0; i < length; ++i) field.push_back(letters[pick(letters.size())]);
            if (pick(3) == 0) field.clear();
        }
        const auto plainCount = static_cast<std::int32_t>(PlainLines(bytes).size());
        const std::int32_t baseLineCount = pick(4) == 0 ? static_cast<std::int32_t>(pick(10)) : plainCount;

        testing::WriteFile("CIM97.CSV", bytes);
        SearchState state;
        state.CurrentSourceFile = "CIM97.CSV";
        state.BaseLineCount = baseLineCount;
        testing::RecordingSink sink;
        // Small reads put line ends, and lines, across the blocks the search works on.
        const std::size_t bufferSize = pick(3) == 0 ? BlockSource::kDefaultBlockSize : 1 + pick(64);
        const auto access = pick(2) == 0 ? SourceSettings::Access::ReadOnly : SourceSettings::Access::MapWhenPossible;
        // A mapped base is shared out among threads in pieces cut near line ends, here anywhere.
        ParallelSettings parallel;
        if (pick(2) == 0) parallel = {0, 1 + static_cast<unsigned>(pick(3)), 1 + pick(pick(2) == 0 ? 16 : 4000)};
        testing::RunSearch(state, fields, sink, {bufferSize, access, parallel});

        const PlainResult expected = PlainSearch(bytes, fields, baseLineCount);
        ASSERT_EQ(sink.calls, expected.calls)
            << "round " << round << " buffer " << bufferSize << " read " << (access == SourceSettings::Access::ReadOnly)
            << " pieces " << parallel.pieceSize;
        ASSERT_EQ(testing::ReadFile("OUT.CSV"), expected.answers) << "round " << round;
        ASSERT_EQ(state.LinesRead, plainCount) << "round " << round;
        ASSERT_EQ(CountBaseLines("CIM97.CSV", {bufferSize, access, parallel}).lines, plainCount) << "round " << round;

        // Counting in pieces cut anywhere, a CR and its LF apart among them, holds no line.
        lines::LineCounter counter;
        const std::string content = bytes.substr(0, bytes.find('\x1A'));
        for (std::size_t at = 0; at < bytes.size();) {
            const std::size_t piece = 1 + pick(pick(2) == 0 ? 3 : 200);
            const bool more = counter.Add(std::string_view(bytes).substr(at, piece));
            at += piece;
            const bool ctrlZReached = content.size() < bytes.size() && at > content.size();
            ASSERT_EQ(more, !ctrlZReached) << "round " << round;
            if (!more) break;
        }
        ASSERT_EQ(counter.Lines(), plainCount) << "round " << round;
        ASSERT_EQ(counter.OnlyForeignLineEnds(),
                  content.find('\r') == std::string::npos && content.find('\n') != std::string::npos)
            << "round " << round;

        // The line-by-line reader at an odd buffer size gives the same lines.
        testing::LineByLineReader reader("CIM97.CSV", 1 + pick(9));
        ASSERT_TRUE(reader.Opened());
        std::vector<std::string> lines;
        while (!reader.AtEnd()) lines.push_back(reader.ReadLine());
        ASSERT_EQ(lines, PlainLines(bytes)) << "round " << round;
    }
}

TEST(TermFinderTest, FindsWhatPlainFindFinds) {
    std::mt19937 random(1997);
    const std::string letters = "EEEEAASXZ \r;\xE9";
    auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };
    for (int round = 0; round < 2000; ++round) {
        std::string text(pick(300), ' ');
        for (char& c : text) c = letters[pick(letters.size())];
        std::string term;
        if (!text.empty() && pick(2) == 0) {
            const std::size_t at = pick(text.size());
            term = text.substr(at, 1 + pick(std::min<std::size_t>(text.size() - at, 70)));
        } else {
            term.resize(1 + pick(40));
            for (char& c : term) c = letters[pick(letters.size())];
        }
        const TermFinder finder(term);
        for (std::size_t from = 0; from <= text.size() + 1; from += 1 + pick(40)) {
            ASSERT_EQ(finder.Find(text, from), std::string_view(text).find(term, from))
                << "round " << round << " from " << from;
        }
    }
    EXPECT_EQ(TermFinder("").Find("ABC", 0), std::string_view::npos);
}

// The plain model of FindBeforeStop: the first of the term's occurrences ending before the first
// stop byte, else that byte.
std::size_t PlainFindBeforeStop(std::string_view text, std::size_t from, std::string_view term, char stop,
                                bool& stopped) {
    const std::size_t stopAt = from < text.size() ? text.find(stop, from) : std::string_view::npos;
    const std::size_t hit = term.empty() ? std::string_view::npos : text.substr(0, stopAt).find(term, from);
    stopped = hit == std::string_view::npos && stopAt != std::string_view::npos;
    return stopped ? stopAt : hit;
}

TEST(TermFinderTest, FindsBeforeTheStopByteWhatThePlainModelFinds) {
    std::mt19937 random(2027);
    const std::string letters = "EEEEEEEEAASXZ \r;\x1A";
    auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };
    for (int round = 0; round < 4000; ++round) {
        // Long texts, so that the vector steps of 32 and 64 positions meet stop bytes and terms on
        // every side of their edges; a stop byte only now and then.
        std::string text(pick(round % 4 == 0 ? 700 : 200), 'E');
        for (char& c : text) c = letters[pick(letters.size() - 1)];
        for (std::size_t stops = pick(3); stops > 0 && !text.empty(); --stops) text[pick(text.size())] = '\x1A';
        std::string term;
        if (!text.empty() && pick(2) == 0) {
            const std::size_t at = pick(text.size());
            term = text.substr(at, 1 + pick(std::min<std::size_t>(text.size() - at, 40)));
        } else {
            term.resize(pick(12));
            for (char& c : term) c = letters[pick(letters.size() - 1)];
        }
        term.erase(std::remove(term.begin(), term.end(), '\x1A'), term.end());  // held by no term
        const TermFinder finder(term);
        for (std::size_t from = 0; from <= text.size() + 1; from += 1 + pick(60)) {
            bool stopped = false;
            bool plainStopped = false;
            const std::size_t found = finder.FindBeforeStop(text, from, '\x1A', stopped);
            ASSERT_EQ(found, PlainFindBeforeStop(text, from, term, '\x1A', plainStopped))
                << "round " << round << " from " << from << " term " << term;
            ASSERT_EQ(stopped, plainStopped) << "round " << round << " from " << from;
        }
    }
}

// One term and one stop byte in a text longer than two vector steps, each at every place.
TEST(TermFinderTest, TellsATermFromAStopByteWhereverEachStands) {
    const std::string term = "XYLOPHAGIE";
    const TermFinder finder(term);
    constexpr std::size_t kLength = 160;
    for (std::size_t at = 0; at + term.size() <= kLength; ++at) {
        for (std::size_t stop = 0; stop < kLength; ++stop) {
            if (stop >= at && stop < at + term.size()) continue;
            std::string text(kLength, 'E');
            text.replace(at, term.size(), term);
            text[stop] = '\x1A';
            bool stopped = false;
            const std::size_t found = finder.FindBeforeStop(text, 0, '\x1A', stopped);
            ASSERT_EQ(found, stop < at ? stop : at) << "term at " << at << ", stop byte at " << stop;
            ASSERT_EQ(stopped, stop < at) << "term at " << at << ", stop byte at " << stop;
        }
    }
}

// A term found once in a long text, at every place: on each side of a step of the vector search
// (16, 32 or 64 positions), in its last positions, and after decoys that hold the bytes the search
// compares first but not the whole term.
TEST(TermFinderTest, FindsALoneTermWhereverItStands) {
    const std::string term = "XYLOPHAGIE";
    const TermFinder finder(term);
    for (const std::string decoy : {"", "XYLOPHAGIA", "XYXYXYXYXYXYXYXYXYXYXYXYXYXYXYXYXYXY"}) {
        for (std::size_t length : {term.size(), std::size_t{100}, std::size_t{300}}) {
            for (std::size_t at = 0; at + term.size() <= length; ++at) {
                std::string text(length, 'E');
                for (std::size_t i = 0; !decoy.empty() && i + decoy.size() < at; i += decoy.size() + 1)
                    text.replace(i, decoy.size(), decoy);
                text.replace(at, term.size(), term);
                ASSERT_EQ(finder.Find(text, 0), at) << "decoy " << decoy << " length " << length << " at " << at;
                ASSERT_EQ(finder.Find(text, at + 1), std::string_view::npos) << "length " << length << " at " << at;
            }
        }
    }
}

}  // namespace
}  // namespace talvane
