// The scan and the count over several threads, against the same work on one thread: pieces cut
// at every kind of place, with 1, 2 and 8 workers, must tell the consumer the same things.

#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "BaseSelection.h"
#include "LineRules.h"
#include "MatchRule.h"
#include "OpenBlockSource.h"
#include "ParallelCount.h"
#include "Scan.h"
#include "TempFolder.h"

namespace talvane {
namespace {

using namespace std::string_literals;

// What a consumer hears, in meaning: each match with the line count told just before it, and
// the count told last. Anything told out of turn is recorded as such.
class CallRecorder : public ScanConsumer {
public:
    CallRecorder(std::string_view content, int stopAtMatch) : content_(content), stopAtMatch_(stopAtMatch) {}

    bool LinesRead(std::int64_t lines) override {
        CheckTurn();
        if (lines < told_)
            calls_.push_back("lines back from " + std::to_string(told_) + " to " + std::to_string(lines));
        told_ = lines;
        return true;
    }
    bool Matched(const Match& match) override {
        CheckTurn();
        const bool inContent =
            match.line.data() >= content_.data() && match.line.data() + match.line.size() <= content_.end();
        calls_.push_back("match " + std::to_string(match.lineNumber) + " told " + std::to_string(told_) + " [" +
                         std::string(match.code) + "] [" + std::string(match.label) + "]" +
                         (inContent ? "" : " outside the content"));
        stopped_ = matches_++ == stopAtMatch_;
        return !stopped_;
    }
    std::vector<std::string> Calls() const {
        std::vector<std::string> calls = calls_;
        calls.push_back("lines " + std::to_string(told_));
        return calls;
    }

private:
    void CheckTurn() {
        if (std::this_thread::get_id() != caller_) calls_.push_back("told from another thread");
        if (stopped_) calls_.push_back("told after being stopped");
    }

    std::string_view content_;
    int stopAtMatch_;
    std::thread::id caller_ = std::this_thread::get_id();
    std::vector<std::string> calls_;
    std::int64_t told_ = 0;
    int matches_ = 0;
    bool stopped_ = false;
};

struct Heard {
    std::vector<std::string> calls;
    ScanOutcome outcome;
};

// A consumer that only writes its matches ("[code] [label]" and LF) and numbers no line: a
// parallel scan's workers write them, the ones left to it are written as the workers would.
class WritingRecorder : public ScanConsumer, public MatchWriter {
public:
    std::size_t MostBytes(const Match& match) const override { return match.code.size() + match.label.size() + 6; }
    char* Write(const Match& match, char* to) const override {
        *to++ = '[';
        to = std::copy(match.code.begin(), match.code.end(), to);
        to = std::copy_n("] [", 3, to);
        to = std::copy(match.label.begin(), match.label.end(), to);
        return std::copy_n("]\n", 2, to);
    }
    const MatchWriter* Writer() const override { return this; }
    bool NumbersLines() const override { return false; }
    bool Matched(const Match& match) override {
        std::string room(MostBytes(match), '?');
        text_.append(room.data(), Write(match, room.data()));
        return true;
    }
    bool MatchedLines(const FoundLines& found, ScanOutcome& outcome) override {
        if (found.writtenLines > found.lines.size()) text_ += "more lines written than found\n";
        text_ += found.written;
        writtenByWorkers_ += found.writtenLines;
        for (std::size_t i = found.writtenLines; i < found.lines.size(); ++i) Matched(found.Read(i));
        outcome.matches += static_cast<std::int64_t>(found.lines.size());
        return true;
    }
    bool LinesRead(std::int64_t lines) override {
        countTold_ = countTold_ || lines != 0;
        return true;
    }
    const std::string& Text() const { return text_; }
    bool CountTold() const { return countTold_; }
    std::size_t WrittenByWorkers() const { return writtenByWorkers_; }

private:
    std::string text_;
    std::size_t writtenByWorkers_ = 0;
    bool countTold_ = false;
};

constexpr ParallelSettings kOneThread{std::numeric_limits<std::size_t>::max(), 1, 1};

Heard ScanOf(std::string_view content, const MatchRule& rule, const ParallelSettings& parallel, int stopAtMatch) {
    MemoryBlockSource source(content);
    CallRecorder recorder(content, stopAtMatch);
    Heard heard;
    heard.outcome = Scan(source, rule, recorder, parallel);
    heard.calls = recorder.Calls();
    return heard;
}

struct PieceCase {
    const char* name;
    std::string content;
    QueryFields fields;
    Folding folding = Folding::None;
    std::vector<std::size_t> pieceSizes{};  // none: every size from 1 byte to the whole content
};

void PrintTo(const PieceCase& c, std::ostream* os) { *os << c.name; }

std::string Repeat(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

std::string LineOfMegabytes() {
    std::string line = "B;" + std::string(std::size_t{5} << 20, 'X');
    line.replace(std::size_t{1} << 20, 8, "FRACTURE");
    line.replace(line.size() - 10, 8, "FRACTURE");
    return line;
}

const std::vector<PieceCase>& PieceCases() {
    const QueryFields fracture = {"FRACTURE", "", "", "", "", ""};
    static const std::vector<PieceCase> cases = {
        {"Empty", "", fracture},
        {"CrLfLines", "A00;FRACTURE\r\nA01;AUTRE\r\nA02;FRACTURE DU COL\r\nA03;COL\r\nA04;FRACTURE\r\n", fracture},
        {"LastLineWithoutEnd", "A00;FRACTURE\r\nA01;AUTRE\r\nZ99;FRACTURE", fracture},
        {"CtrlZRightAfterALineEnd",
         "A00;FRACTURE\r\nA01;AUTRE\r\n\x1A"
         "B00;FRACTURE\r\nB01;FRACTURE\r\n",
         fracture},
        {"CtrlZBetweenCrAndLf", "A00;FRACTURE\r\x1A\nB00;FRACTURE\r\n", fracture},
        {"CtrlZInsideLaterLines",
         "A;FRACTURE\r\nB;AUTRE\r\nC;FRACTURE\r\nD;FRAC\x1ATURE\r\nE;FRACTURE\x1A\r\nF;FRACTURE\r\n", fracture},
        {"CtrlZEndsAMatchingLine",
         "A;AUTRE\r\nB;AUTRE\r\nC;FRACTURE\x1A"
         "D;FRACTURE",
         fracture},
        {"OddLineEnds", "A;X\rB;FRACTURE\r\r\n\nC;FRACTURE\n\r\n\0;FRACTURE\r\n\n"s, fracture},
        {"OnlyForeignLineEnds", "A;FRACTURE\nB;AUTRE\nC;FRACTURE\n", fracture},
        {"TwoGroups",
         "A;FRACTURE COL\r\nB;LUXATION\r\nC;COL\r\nD;FRACTURE\r\nE;LUXATION EPAULE\r\n",
         {"FRACTURE", "COL", "", "LUXATION", "EPAULE", ""}},
        {"Folded",
         "A;F\xC9MUR\r\nB;femur\r\nC;FEMORAL\r\nD;f\xE9mur gauche\r\nE;F\xC8MUR",
         {"FEMUR", "", "", "", "", ""},
         Folding::Accents},
        {"LineOfMegabytesLongerThanAPiece",
         "A;FRACTURE\r\n" + LineOfMegabytes() + "\r\n" + Repeat("C;FRACTURE\r\nD;AUTRE\r\n", 4000),
         fracture,
         Folding::None,
         {(std::size_t{64} << 10) + 1, std::size_t{1} << 20, 3'000'017}},
        {"LineOfMegabytesFolded",
         LineOfMegabytes() + "\r\n" + Repeat("C;FRACTURE\r\nD;AUTRE\r\n", 4000),
         fracture,
         Folding::Accents,
         {(std::size_t{64} << 10) + 1, std::size_t{1} << 20}},
        {"CtrlZInALaterPiece",
         Repeat("A;FRACTURE\r\nB;AUTRE\r\nC;COL\r\n", 10000) + "D;FRAC\x1ATURE\r\n" + Repeat("E;FRACTURE\r\n", 10000),
         fracture,
         Folding::None,
         {4096, 10007, 100000, std::size_t{1} << 20}},
    };
    return cases;
}

class PieceTest : public ::testing::TestWithParam<PieceCase> {};

// Every piece size of a small content cuts somewhere in each kind of place: inside a CR LF,
// inside a match, right after a Ctrl-Z, before a last line without its end; pieces find no line
// end near their start and hold nothing.
TEST_P(PieceTest, ScanAndCountAgreeWithOneThread) {
    const PieceCase& c = GetParam();
    const MatchRule rule(SearchTerms::FromFields(c.fields), c.folding);
    std::vector<std::size_t> pieceSizes = c.pieceSizes;
    for (std::size_t size = 1; pieceSizes.empty() || (c.pieceSizes.empty() && size <= c.content.size() + 1); ++size)
        pieceSizes.push_back(size);

    const Heard whole = ScanOf(c.content, rule, kOneThread, -1);
    ASSERT_FALSE(whole.outcome.stopped);
    const int matches = static_cast<int>(whole.outcome.matches);
    // Stopped at the first match, and at one in a later piece when the pieces are small.
    const std::vector<int> stops = {-1, 0, matches / 2 + 1};
    std::vector<Heard> expected;
    for (const int stop : stops) expected.push_back(ScanOf(c.content, rule, kOneThread, stop));

    lines::LineCounter counter;
    counter.Add(c.content);
    std::string written;  // the matches as WritingRecorder writes them on one thread
    {
        MemoryBlockSource source(c.content);
        WritingRecorder writing;
        (void)Scan(source, rule, writing, kOneThread);
        written = writing.Text();
    }

    for (const std::size_t pieceSize : pieceSizes) {
        for (const auto& [workers, reading] :
             {std::pair{1U, PieceReading::Copied}, std::pair{2U, PieceReading::Copied},
              std::pair{2U, PieceReading::InPlace}, std::pair{8U, PieceReading::Copied}}) {
            const ParallelSettings parallel{0, workers, pieceSize, reading};
            // Stops with two workers only: they are the pipeline's, whatever the number.
            for (std::size_t i = 0; i < (workers == 2 ? stops.size() : 1); ++i) {
                const Heard heard = ScanOf(c.content, rule, parallel, stops[i]);
                const std::string where = "piece " + std::to_string(pieceSize) + ", " + std::to_string(workers) +
                                          " workers, " + (reading == PieceReading::Copied ? "copied" : "in place") +
                                          ", stopped at match " + std::to_string(stops[i]);
                ASSERT_EQ(heard.calls, expected[i].calls) << where;
                ASSERT_EQ(heard.outcome.linesRead, expected[i].outcome.linesRead) << where;
                ASSERT_EQ(heard.outcome.matches, expected[i].outcome.matches) << where;
                ASSERT_EQ(heard.outcome.stopped, expected[i].outcome.stopped) << where;
                ASSERT_EQ(heard.outcome.readError, "") << where;
            }
            // Written by the workers, no line numbered: the same bytes as written one match at a
            // time, a line too long to be written by a worker left to the consumer in its place.
            {
                MemoryBlockSource source(c.content);
                WritingRecorder writing;
                const ScanOutcome outcome = Scan(source, rule, writing, parallel);
                ASSERT_EQ(writing.Text(), written) << "piece " << pieceSize << ", " << workers << " workers";
                ASSERT_EQ(outcome.matches, whole.outcome.matches);
                ASSERT_EQ(outcome.linesRead, 0) << "no line counted";
                ASSERT_FALSE(writing.CountTold());
                if (matches > 0 && c.content.size() < MatchWriter::kLongestWritten) {
                    ASSERT_GT(writing.WrittenByWorkers(), 0U) << "piece " << pieceSize;
                }
            }
            const auto inMemory = [&c](std::size_t offset, std::size_t size, unsigned, std::string_view& bytes) {
                bytes = std::string_view(c.content).substr(offset, size);
                return true;
            };
            const LineTally tally = ParallelLineCount(c.content.size(), inMemory, parallel);
            ASSERT_EQ(tally.lines, counter.Lines()) << "piece " << pieceSize << ", " << workers << " workers";
            ASSERT_EQ(tally.onlyForeignLineEnds, counter.OnlyForeignLineEnds()) << "piece " << pieceSize;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, PieceTest, ::testing::ValuesIn(PieceCases()),
                         [](const auto& param) { return std::string(param.param.name); });

// Seeded random contents, Ctrl-Z bytes among them, and queries of one or two groups: written by
// the workers with no line numbered (where the term search looks for the Ctrl-Z itself), the
// answers are those of the scan of one block after another, which cuts the content before it.
TEST(ParallelScanTest, UnnumberedScanEndsAtTheCtrlZAsTheBlockScanDoes) {
    std::mt19937 random(1231);
    const std::string letters = "ABCAB;;\r\r\n\x1A ";
    auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };
    for (int round = 0; round < 400; ++round) {
        std::string content(pick(round % 20 == 0 ? 20000 : 600), 'A');
        for (char& c : content) {
            c = letters[pick(letters.size())];
            if (c == '\x1A' && pick(30) != 0) c = 'B';  // most contents go on past a first Ctrl-Z
        }
        QueryFields fields;
        for (std::size_t field = 0; field < fields.size(); ++field) {
            if (field % 3 != 0 && pick(2) == 0) continue;
            if (field == 3 && pick(2) == 0) break;
            for (std::size_t i = 1 + pick(3); i > 0; --i) fields[field].push_back("ABC;"[pick(4)]);
        }
        const MatchRule rule(SearchTerms::FromFields(fields));
        std::string expected;
        {
            MemoryBlockSource source(content);
            WritingRecorder writing;
            (void)Scan(source, rule, writing, kOneThread);
            expected = writing.Text();
        }
        const ParallelSettings parallel{0, 1 + static_cast<unsigned>(pick(3)), 1 + pick(pick(2) == 0 ? 64 : 5000),
                                        pick(2) == 0 ? PieceReading::Copied : PieceReading::InPlace};
        MemoryBlockSource source(content);
        WritingRecorder writing;
        (void)Scan(source, rule, writing, parallel);
        ASSERT_EQ(writing.Text(), expected) << "round " << round << ", pieces of " << parallel.pieceSize;
    }
}

class ParallelFileTest : public testing::InTempDir {};

// A mapped base above the size at which the work is shared: the search and the count through
// their front doors give what one thread gives; a base read through a buffer stays on one.
TEST_F(ParallelFileTest, MappedBaseSearchedAndCountedAsOnOneThread) {
    const std::string base = Repeat("A00;FRACTURE DU COL\r\nA01;AUTRE\r\nA02;LUXATION\r\n", 20000) + "Z;FRACTURE";
    testing::WriteFile("CIM97.CSV", base);
    SourceSettings shared;
    shared.parallel = {0, 2, 4099};
    SourceSettings alone;
    alone.parallel.from = std::numeric_limits<std::size_t>::max();
    const LineCount count = CountBaseLines("CIM97.CSV", shared);
    EXPECT_TRUE(count.Ok());
    EXPECT_EQ(count.lines, CountBaseLines("CIM97.CSV", alone).lines);
    EXPECT_EQ(count.lines, 60001);

    const OpenedSource mapped = OpenBlockSource("CIM97.CSV", shared);
    ASSERT_TRUE(mapped.blocks->LastingContent());
    const OpenedSource read = OpenBlockSource("CIM97.CSV", {1000, SourceSettings::Access::ReadOnly, {0, 2, 4099}});
    EXPECT_FALSE(read.blocks->LastingContent()) << "its blocks go with the next read";
}

// A mapped base cut short under the scan: the workers read zero bytes in place of the lost
// pages, and the scan fails with the reason one thread gives, telling no match.
TEST_F(ParallelFileTest, FileShrunkUnderTheWorkersFailsTheScan) {
    testing::WriteFile("CIM97.CSV", Repeat("A01;CHOLERA\r\n", 200000));
    const MatchRule rule(SearchTerms::FromFields({"CHOLERA", "", "", "", "", ""}));
    for (const ParallelSettings& parallel : {kOneThread, ParallelSettings{0, 2, 65536}}) {
        const OpenedSource source = OpenBlockSource("CIM97.CSV", {4096, SourceSettings::Access::MapWhenPossible});
        ASSERT_NE(source.blocks, nullptr);
        ASSERT_EQ(::truncate("CIM97.CSV", 0), 0);
        CallRecorder recorder(*source.blocks->LastingContent(), -1);
        const ScanOutcome outcome = Scan(*source.blocks, rule, recorder, parallel);
        EXPECT_EQ(outcome.readError, "le fichier a raccourci pendant la lecture");
        EXPECT_EQ(outcome.matches, 0);
        EXPECT_EQ(recorder.Calls(), std::vector<std::string>{"lines 0"});
        testing::WriteFile("CIM97.CSV", Repeat("A01;CHOLERA\r\n", 200000));
    }
}

// The workers read their pieces from the file, not from the mapping: bytes past its new end
// fail the source with the reason a lost mapping gives, and bytes before it are those of the file.
TEST_F(ParallelFileTest, PieceCopiesComeFromTheFileAndFailPastItsEnd) {
    testing::WriteFile("CIM97.CSV", Repeat("A01;CHOLERA\r\n", 1000));
    const OpenedSource source = OpenBlockSource("CIM97.CSV", {4096, SourceSettings::Access::MapWhenPossible});
    ASSERT_NE(source.blocks, nullptr);
    std::string copy(13, '?');
    ASSERT_TRUE(source.blocks->CopyOut(13 * 500, 13, copy.data()));
    EXPECT_EQ(copy, "A01;CHOLERA\r\n");
    EXPECT_FALSE(source.blocks->Failed());

    ASSERT_EQ(::truncate("CIM97.CSV", 13 * 600), 0);
    EXPECT_TRUE(source.blocks->CopyOut(13 * 599, 13, copy.data()));
    EXPECT_FALSE(source.blocks->CopyOut(13 * 599, 26, copy.data()));
    EXPECT_TRUE(source.blocks->Failed());
    EXPECT_EQ(source.blocks->ErrorNumber(), EIO);
    EXPECT_EQ(source.blocks->Error(), "le fichier a raccourci pendant la lecture");
}

// How many of the pages of `bytes` the process holds, as the system tells it (bit 63 of each
// page's entry in /proc/self/pagemap); -1 when the system does not tell.
int PagesHeld(std::string_view bytes) {
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const int fd = ::open("/proc/self/pagemap", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return -1;
    int held = 0;
    const auto first = reinterpret_cast<std::uintptr_t>(bytes.data()) / page;
    const auto last = (reinterpret_cast<std::uintptr_t>(bytes.data()) + bytes.size() - 1) / page;
    for (std::uintptr_t at = first; at <= last; ++at) {
        std::uint64_t entry = 0;
        if (::pread(fd, &entry, sizeof entry, static_cast<off_t>(at * sizeof entry)) != sizeof entry) {
            held = -1;
            break;
        }
        held += static_cast<int>(entry >> 63);
    }
    ::close(fd);
    return held;
}

// Pieces read in place through the mapping are given back once handed on: the pages the process
// holds do not grow with the base, and the views kept into it still read the file's bytes.
TEST_F(ParallelFileTest, PiecesReadInPlaceAreGivenBackOnceHandedOn) {
    const std::string base = Repeat("A01;CHOLERA\r\nA02;FRACTURE DU COL\r\n", 40000);  // 1.3 MB, 20 pieces
    // Written a page at a time, the file is cached in single pages. A file cached in larger blocks
    // has each one mapped whole when any of its pages is read again, as the line across two
    // pieces is when the second is handed on: with pieces of 64 KiB, most of such a file would be.
    const int out = ::open("CIM97.CSV", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(out, 0);
    for (std::size_t at = 0; at < base.size(); at += 4096) {
        const std::size_t size = std::min<std::size_t>(4096, base.size() - at);
        ASSERT_EQ(::write(out, base.data() + at, size), static_cast<ssize_t>(size));
    }
    ::close(out);
    const OpenedSource source = OpenBlockSource("CIM97.CSV", {4096, SourceSettings::Access::MapWhenPossible});
    ASSERT_NE(source.blocks, nullptr);
    const std::string_view content = *source.blocks->LastingContent();
    const MatchRule rule(SearchTerms::FromFields({"FRACTURE", "", "", "", "", ""}));
    CallRecorder recorder(content, -1);
    const ScanOutcome outcome = Scan(*source.blocks, rule, recorder, {0, 2, 65536, PieceReading::InPlace, true});
    EXPECT_EQ(outcome.matches, 40000);
    const int pages = static_cast<int>((content.size() + 4095) / 4096);
    const int held = PagesHeld(content);
    if (held < 0) GTEST_SKIP() << "the system does not tell which pages are held";
    // A page across two pieces belongs to neither and may stay, with the pages the system maps
    // around it when it is read again.
    EXPECT_LT(held, pages / 4) << "of " << pages << " pages";
    EXPECT_EQ(content, base);
}

}  // namespace
}  // namespace talvane
