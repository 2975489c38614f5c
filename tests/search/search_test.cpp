/*
 * Checks line searches over base files written to disk, at two levels. RunSearch takes a
 * SearchState and query fields, speaks to a RecordingSink whose calls are compared as ordered
 * strings, and leaves its totals in the state. talvane::Search takes a SearchRequest, lends
 * matches to a ScanConsumer and returns a SearchOutcome with its counts or its failure. Both leave
 * the matched lines in OUT.CSV, which can itself be the next source, so many tests check that file
 * as closely as the calls. The failure tests check which file is blamed, at what moment, and that
 * earlier answers survive.
 */
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "BaseSelection.h"
#include "FileIo.h"
#include "RecordingSink.h"

namespace talvane {
namespace {

using Calls = std::vector<std::string>;
using namespace std::string_literals;

// GoogleTest builds a new fixture for each test, so `state` starts fresh there, but it is shared
// by the searches within one test: the line count and result count of one search are what the next
// one starts from.
class SearchTest : public testing::InTempDir {
protected:
    // Runs a search over `source` after counting `base` as the base line count.
    testing::RecordingSink Search(const QueryFields& fields, const std::string& source = "CIM97.CSV",
                                  std::int32_t baseLineCount = -1) {
        state.CurrentSourceFile = source;
        // A negative count leaves the state as it is, so a search over OUT.CSV keeps the count set
        // by the base search before it. Zero is passed on, because it is a case of its own: a base
        // whose line count is not known.
        if (baseLineCount >= 0) state.BaseLineCount = baseLineCount;
        testing::RecordingSink sink;
        testing::RunSearch(state, fields, sink);
        return sink;
    }

    // Fills the main group of three terms and leaves the last three fields, the synonym group,
    // empty.
    static QueryFields Main(std::string t1, std::string t2 = "", std::string t3 = "") {
        return {std::move(t1), std::move(t2), std::move(t3), "", "", ""};
    }

    SearchState state;
};

TEST_F(SearchTest, SinkCallsComeInTheOrderOfTheSearch) {
    testing::WriteFile("CIM97.CSV", "A00;CHOLERA\r\nA01;TYPHOIDE\r\nB01;CHOLERA SAI\r\nC;AUTRE\r\n");
    const auto sink = Search(Main("cholera"), "CIM97.CSV", 4);
    const Calls expected = {
        "clear counter", "clear rows",  "reset cell",
        "progress 0",    "progress 25", "row 0 [A00] [cholera]",
        "progress 50",   "progress 75", "row 1 [B01] [cholera sai]",
        "progress 100",  "finish 2",
    };
    EXPECT_EQ(sink.calls, expected);
    EXPECT_EQ(state.LinesRead, 4);
    EXPECT_EQ(state.ResultCount, 2);
}

struct MatchCase {
    const char* name;
    QueryFields fields;
    std::vector<std::string> codes;  // codes of the lines found, in file order
};

// GoogleTest finds this by argument-dependent lookup and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const MatchCase& c, std::ostream* os) { *os << c.name; }

class MatchRuleTest : public SearchTest, public ::testing::WithParamInterface<MatchCase> {};

TEST_P(MatchRuleTest, FindsExactlyTheseLines) {
    // The accented letters are single Latin-1 bytes, not UTF-8. The digit after \xC9 is itself
    // written as \x31, since a hex escape takes in every hex digit that follows and "\xC91" would
    // be read as one oversized value. The empty line counts too, which makes 8.
    testing::WriteFile("CIM97.CSV",
                       "A01;CHOLERA\r\n"
                       "S72;FRACTURE DU COL DU FEMUR\r\n"
                       "S42;FRACTURE DE LA CLAVICULE\r\n"
                       "S43;LUXATION DE L'EPAULE\r\n"
                       "X10;VOIR A01 ET S72\r\n"
                       "\xC9\x31;\xC9TAT \xE9\r\n"
                       "\r\n"
                       "SANSPOINTVIRGULE COL\r\n");
    const auto sink = Search(GetParam().fields, "CIM97.CSV", 8);
    std::vector<std::string> codes;
    for (const auto& row : sink.Only("row ")) {
        // The first bracket pair of a recorded row holds the code. For a line without a semicolon
        // the row reads "row 0 [] [...]", so the closing bracket stands right at `open` and the
        // code is the empty string.
        const auto open = row.find('[') + 1;
        codes.push_back(row.substr(open, row.find(']') - open));
    }
    EXPECT_EQ(codes, GetParam().codes);
    EXPECT_EQ(state.ResultCount, static_cast<std::int32_t>(codes.size()));
}

// A line is found if it satisfies the main group or the synonym group. In the main group the first
// term is required, the second narrows it, and the third counts only when the second is filled:
// FRACTURE with FEMUR in third place still finds S72, but so would any other third term. The
// fourth field starts the synonym group and the fifth narrows it; neither a second nor a fifth
// field finds anything alone. Terms are sought in the whole line, so "1;C" matches across the
// semicolon of "A01;CHOLERA".
INSTANTIATE_TEST_SUITE_P(
    Cases, MatchRuleTest,
    ::testing::Values(MatchCase{"AllEmptyFindsNothing", {"", "", "", "", "", ""}, {}},
                      MatchCase{"OnlySecondFieldFindsNothing", {"", "FRACTURE", "", "", "", ""}, {}},
                      MatchCase{"OnlyFifthFieldFindsNothing", {"", "", "", "", "FRACTURE", ""}, {}},
                      MatchCase{"CodeOrLabel", {"A01", "", "", "", "", ""}, {"A01", "X10"}},
                      MatchCase{"TermAcrossSemicolon", {"1;C", "", "", "", "", ""}, {"A01"}},
                      MatchCase{"LowerCaseFieldIsUpperCased", {"cholera", "", "", "", "", ""}, {"A01"}},
                      MatchCase{"AccentedLetterUnchanged",
                                {"\xE9", "", "", "", "", ""},
                                {"\xC9"
                                 "1"}},
                      MatchCase{"AccentedCapitalIsNotLowered",
                                {"\xC9TAT", "", "", "", "", ""},
                                {"\xC9"
                                 "1"}},
                      MatchCase{"LowerAccentDoesNotBecomeCapital", {"\xE9TAT", "", "", "", "", ""}, {}},
                      MatchCase{"SecondTermNarrows", {"FRACTURE", "COL", "", "", "", ""}, {"S72"}},
                      MatchCase{"ThirdTermNarrows", {"FRACTURE", "DE", "CLAV", "", "", ""}, {"S42"}},
                      MatchCase{"ThirdAloneDoesNotNarrowWithoutSecond", {"FRACTURE", "", "FEMUR", "", "", ""}, {"S72"}},
                      MatchCase{"SynonymWidens", {"FRACTURE", "", "", "LUXATION", "", ""}, {"S72", "S42", "S43"}},
                      MatchCase{"SynonymAlone", {"", "", "", "LUXATION", "", ""}, {"S43"}},
                      MatchCase{"SynonymGroupNarrows", {"", "", "", "FRACTURE", "CLAV", ""}, {"S42"}},
                      MatchCase{"LineWithoutSemicolon", {"SANSPOINT", "", "", "", "", ""}, {""}},
                      MatchCase{"NoMatch", {"ZZZ", "", "", "", "", ""}, {}}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(SearchTest, CodeAndLabelSplitAtFirstSemicolonAndOnlyAToZIsLowered) {
    testing::WriteFile("CIM97.CSV", "A01;CHOL\xC9RA;B;C\r\nABC\r\n;ABC\r\nAb1;MiXeD 9\r\n");
    const auto sink = Search(Main("A"), "CIM97.CSV", 4);
    // The code keeps its case while the label is lowered, so "Ab1;MiXeD 9" gives [Ab1] and [mixed
    // 9]. The byte \xC9 stays as it is, later semicolons belong to the label, and "ABC" without a
    // semicolon gives the same row as ";ABC": an empty code and the whole text as label.
    const Calls expected = {"row 0 [A01] [chol\xC9ra;b;c]", "row 1 [] [abc]", "row 2 [] [abc]",
                            "row 3 [Ab1] [mixed 9]"};
    EXPECT_EQ(sink.Only("row "), expected);
}

TEST_F(SearchTest, WarningComesOnceRightAfterTheFiveHundredthMatch) {
    // One match below the threshold, exactly on it, and far enough beyond it to show that the
    // warning is not repeated and that rows keep coming after it.
    for (int matches : {499, 500, 1200}) {
        std::string base;
        for (int i = 0; i < matches; ++i) base.append("C").append(std::to_string(i)).append(";FRACTURE\r\nZ;AUTRE\r\n");
        testing::WriteFile("CIM97.CSV", base);
        // Each matching line is followed by one that does not match, hence twice as many lines as
        // matches.
        const auto sink = Search(Main("FRACTURE"), "CIM97.CSV", 2 * matches);

        const auto warn = std::find(sink.calls.begin(), sink.calls.end(), "warn");
        ASSERT_EQ(std::count(sink.calls.begin(), sink.calls.end(), "warn"), matches >= 500 ? 1 : 0) << matches;
        if (matches >= 500) {
            // Guards the step back below: `warn - 1` must not go before the first call. Rows are
            // numbered from 0, so the five hundredth match is row 499.
            ASSERT_NE(warn, sink.calls.begin());
            EXPECT_EQ(*(warn - 1), "row 499 [C499] [fracture]") << matches;
        }
        const auto rows = sink.Only("row ");
        ASSERT_EQ(rows.size(), static_cast<std::size_t>(matches));
        EXPECT_EQ(rows.back(),
                  "row " + std::to_string(matches - 1) + " [C" + std::to_string(matches - 1) + "] [fracture]");
        EXPECT_EQ(sink.calls.back(), "finish " + std::to_string(matches));
        EXPECT_EQ(state.ResultCount, matches);
    }
}

TEST_F(SearchTest, PreviousAnswersHoldTheMatchedLinesExactlyAsRead) {
    // A line ends at "\r\n" or at a lone "\r"; a lone "\n" is part of the line, so K3 runs on
    // through "\nX". The `s` suffix keeps the NUL byte, which would otherwise cut the string
    // short.
    testing::WriteFile("CDAM97.CSV", "K1;FRACTURE\r\nK2;AUTRE\rK3;FRACTURE\0\xFF\nX\rK4;AUTRE\r\nK5;FRACTURE"s);
    Search(Main("FRACTURE"), "CDAM97.CSV", 5);
    // Only the line end is normalised: K3 was ended by "\r" and K5 by the end of the file, yet
    // both are stored with "\r\n". The bytes of the lines themselves, NUL, \xFF and "\n" included,
    // are unchanged.
    EXPECT_EQ(testing::ReadFile("OUT.CSV"), "K1;FRACTURE\r\nK3;FRACTURE\0\xFF\nX\r\nK5;FRACTURE\r\n"s);
    EXPECT_EQ(state.ResultCount, 3);
}

TEST_F(SearchTest, SearchOverPreviousAnswersLeavesThemUnchanged) {
    testing::WriteFile("CIM97.CSV", "S72;FRACTURE DU COL\r\nS42;FRACTURE DE LA CLAVICULE\r\nA01;CHOLERA\r\n");
    Search(Main("FRACTURE"), "CIM97.CSV", 3);
    const std::string answers = testing::ReadFile("OUT.CSV");
    ASSERT_EQ(answers, "S72;FRACTURE DU COL\r\nS42;FRACTURE DE LA CLAVICULE\r\n");

    // Narrowing twice starts each time from the answers of the last base search.
    auto sink = Search(Main("COL"), "OUT.CSV");
    EXPECT_EQ(sink.Only("row "), Calls{"row 0 [S72] [fracture du col]"});
    EXPECT_EQ(testing::ReadFile("OUT.CSV"), answers);
    // S42 can be found here only because the search for COL did not narrow OUT.CSV to the one line
    // it matched.
    sink = Search(Main("CLAVICULE"), "OUT.CSV");
    EXPECT_EQ(sink.Only("row "), Calls{"row 0 [S42] [fracture de la clavicule]"});
    EXPECT_EQ(testing::ReadFile("OUT.CSV"), answers);

    // Only the exact name is the previous answers: another spelling is an ordinary source.
    std::filesystem::copy_file("OUT.CSV", "out.csv");
    Search(Main("COL"), "out.csv");
    EXPECT_EQ(testing::ReadFile("OUT.CSV"), "S72;FRACTURE DU COL\r\n");
}

TEST_F(SearchTest, BaseSearchWithoutAnswerEmptiesPreviousAnswers) {
    testing::WriteFile("CIM97.CSV", "A01;CHOLERA\r\n");
    testing::WriteFile("OUT.CSV", "OLD;ANSWER\r\n");
    // Six empty fields match nothing, but the search still runs to its end, so the old answers are
    // replaced by an empty file. The search over that empty file then finishes with 0 rather than
    // failing.
    const auto sink = Search({"", "", "", "", "", ""}, "CIM97.CSV", 1);
    EXPECT_EQ(sink.calls.back(), "finish 0");
    EXPECT_EQ(testing::ReadFile("OUT.CSV"), "");
    const auto again = Search(Main("CHOLERA"), "OUT.CSV");
    EXPECT_EQ(again.calls.back(), "finish 0");
}

TEST_F(SearchTest, WhateverThePreviousAnswersAreTheNewOnesTakeTheirPlace) {
    // A large file (its pages given back aside), a large one with a second name, and a pipe,
    // which must not be waited on.
    testing::WriteFile("CIM97.CSV", "A01;CHOLERA\r\n");
    const std::string large(std::size_t{3} << 20, 'x');
    for (const std::string kind : {"large", "linked", "pipe"}) {
        // Clears what the previous round left: mkfifo and create_hard_link both fail on a name
        // that already exists. Removing a missing file is not an error.
        std::filesystem::remove("OUT.CSV");
        std::filesystem::remove("OTHER.CSV");
        if (kind == "pipe") {
            // Opening a pipe for writing blocks until someone reads from it, so a search that
            // opened OUT.CSV itself would hang here.
            ASSERT_EQ(::mkfifo("OUT.CSV", 0644), 0);
        } else {
            testing::WriteFile("OUT.CSV", large);
            if (kind == "linked") std::filesystem::create_hard_link("OUT.CSV", "OTHER.CSV");
        }
        const auto sink = Search(Main("CHOLERA"), "CIM97.CSV", 1);
        EXPECT_EQ(sink.calls.back(), "finish 1") << kind;
        EXPECT_EQ(testing::ReadFile("OUT.CSV"), "A01;CHOLERA\r\n") << kind;
        if (kind == "linked") {
            // The second name still reaches the old content, so the new answers must be a new file
            // put in the place of OUT.CSV. Truncating and rewriting the old one would have changed
            // OTHER.CSV as well.
            EXPECT_EQ(testing::ReadFile("OTHER.CSV"), large);
        }
    }
}

TEST_F(SearchTest, SourceThatCannotBeOpenedStopsBeforeAnythingIsWritten) {
    // A folder exists under the name of a base but cannot be read as one, whereas CIM97.CSV is
    // missing altogether. Both must end in the same calls.
    ASSERT_EQ(::mkdir("CDAM97.CSV", 0755), 0);
    testing::WriteFile("OUT.CSV", "OLD;ANSWER\r\n");
    auto expected = [](const std::string& file) {
        return Calls{"clear counter", "clear rows", "reset cell", "cannot open " + file};
    };
    for (const char* source : {"CIM97.CSV", "CDAM97.CSV"}) {
        // Stands for the count of an earlier search. A source that cannot be opened leaves it
        // alone, unlike a search stopped midway, which resets it to 0.
        state.ResultCount = 9;
        const auto sink = Search(Main("A"), source, 10);
        EXPECT_EQ(sink.calls, expected(source)) << source;
        EXPECT_EQ(testing::ReadFile("OUT.CSV"), "OLD;ANSWER\r\n") << source;
        EXPECT_EQ(state.ResultCount, 9) << source;
    }
    std::filesystem::remove("OUT.CSV");
    const auto none = Search(Main("A"), "OUT.CSV");
    EXPECT_EQ(none.calls, expected("OUT.CSV"));
    EXPECT_EQ(none.lastErrorNumber, ENOENT);
}

TEST_F(SearchTest, PreviousAnswersThatCannotBeCreatedStopTheSearch) {
    testing::WriteFile("CIM97.CSV", "A01;CHOLERA\r\n");
    // The source opens but a folder holds the place of the answers. This is noticed before the
    // first line is read: no "progress 0" is among the calls.
    ASSERT_EQ(::mkdir("OUT.CSV", 0755), 0);
    const auto sink = Search(Main("A"), "CIM97.CSV", 1);
    EXPECT_EQ(sink.calls, (Calls{"clear counter", "clear rows", "reset cell", "cannot open OUT.CSV"}));
    EXPECT_EQ(sink.lastErrorNumber, EISDIR);
    EXPECT_EQ(testing::ReadFile("CIM97.CSV"), "A01;CHOLERA\r\n");
}

TEST_F(SearchTest, ProgressWithoutBaseLineCountShowsFull) {
    testing::WriteFile("OUT.CSV", "A\r\nB\r\nC\r\n");
    const auto sink = Search(Main("B"), "OUT.CSV", 0);
    // Without a count there is nothing to divide by, so the three lines give no steps between the
    // start and the end.
    EXPECT_EQ(sink.Only("progress "), (Calls{"progress 0", "progress 100"}));
    EXPECT_EQ(sink.calls.back(), "finish 1");
}

TEST_F(SearchTest, ProgressOverPreviousAnswersPassesAHundredOnce) {
    testing::WriteFile("OUT.CSV", "A\r\nB\r\nC\r\nD\r\nE\r\n");
    const auto sink = Search(Main("Z"), "OUT.CSV", 2);
    EXPECT_EQ(sink.Only("progress "), (Calls{"progress 0", "progress 50", "progress 100"}));
    EXPECT_EQ(state.LinesRead, 5);
}

TEST_F(SearchTest, ProgressStaysWithinRangeOnTensOfMillionsOfLines) {
    // 25 million lines: lines x 100 no longer fits in 32 bits.
    constexpr std::int32_t kLines = 25'000'000;
    std::string base(kLines - 1, '\r');
    base += "X;Y\r";
    testing::WriteFile("CIM97.CSV", base);
    const auto sink = Search(Main("X"), "CIM97.CSV", kLines);
    const auto progress = sink.Only("progress ");
    ASSERT_EQ(progress.size(), 101u);
    for (std::size_t i = 0; i < progress.size(); ++i) EXPECT_EQ(progress[i], "progress " + std::to_string(i));
    EXPECT_EQ(state.LinesRead, kLines);
    EXPECT_EQ(sink.calls.back(), "finish 1");
}

TEST_F(SearchTest, WriteErrorIsReportedAndLeavesThePreviousAnswersWhole) {
    std::string base;
    for (int i = 0; i < 1000; ++i) base.append("A").append(std::to_string(i)).append(";CHOLERA\r\n");
    // Both files are written before the limit is set: the base is over 12,000 bytes and could not
    // be written under it. The ninth answer, at 12 bytes a line, is the first to pass 100 bytes.
    testing::WriteFile("CIM97.CSV", base);
    testing::WriteFile("OUT.CSV", "OLD;ANSWER\r\n");
    {
        // Files of this process may not grow past 100 bytes: the answers cannot all be written.
        const testing::FileSizeLimit limit(100);
        const auto sink = Search(Main("CHOLERA"), "CIM97.CSV", 1000);
        ASSERT_FALSE(sink.calls.empty());
        // rfind with position 0 tests for a prefix, which leaves the wording of the reason free.
        EXPECT_EQ(sink.calls.back().rfind("io error OUT.CSV: ", 0), 0u) << sink.calls.back();
        EXPECT_TRUE(sink.Only("finish").empty());
    }
    EXPECT_EQ(state.ResultCount, 0);
    EXPECT_EQ(testing::ReadFile("OUT.CSV"), "OLD;ANSWER\r\n");
    EXPECT_EQ(testing::ReadFile("CIM97.CSV"), base);
    EXPECT_EQ(testing::FilesHere(), (std::vector<std::string>{"CIM97.CSV", "OUT.CSV"})) << "no temporary file left";
}

TEST_F(SearchTest, LinkNamedLikeTheAnswersIsReplacedAndItsTargetKept) {
    const std::string cim = "A01;CHOLERA\r\nB01;AUTRE\r\n";
    const std::string cdam = "X01;CHOLERA OPERE\r\n";
    for (const bool hard : {false, true}) {
        testing::WriteFile("CIM97.CSV", cim);
        testing::WriteFile("CDAM97.CSV", cdam);
        // Removing a symbolic link removes the link and not the file it points to; for a hard link
        // it takes away one name only.
        std::filesystem::remove("OUT.CSV");
        if (hard) {
            std::filesystem::create_hard_link("CDAM97.CSV", "OUT.CSV");
        } else {
            std::filesystem::create_symlink("CIM97.CSV", "OUT.CSV");
        }
        // In both rounds OUT.CSV leads to the very file being searched, so writing through it
        // would destroy the base while it is read.
        const auto sink = Search(Main("CHOLERA"), hard ? "CDAM97.CSV" : "CIM97.CSV", 2);
        EXPECT_EQ(sink.calls.back(), "finish 1") << hard;
        EXPECT_EQ(testing::ReadFile("CIM97.CSV"), cim) << hard;
        EXPECT_EQ(testing::ReadFile("CDAM97.CSV"), cdam) << hard;
        EXPECT_FALSE(std::filesystem::is_symlink("OUT.CSV")) << hard;
        EXPECT_EQ(testing::ReadFile("OUT.CSV"), hard ? cdam : "A01;CHOLERA\r\n") << hard;
    }
}

TEST_F(SearchTest, RowTheWindowCannotKeepStopsTheSearchWithoutAnAnswer) {
    testing::WriteFile("CIM97.CSV", "A01;CHOLERA\r\nA02;CHOLERA\r\nA03;CHOLERA\r\n");
    testing::WriteFile("OUT.CSV", "OLD;ANSWER\r\n");
    state.CurrentSourceFile = "CIM97.CSV";
    state.BaseLineCount = 3;
    state.ResultCount = 7;
    testing::RecordingSink sink;
    // Set before the search, which is why the Search helper is not used here. Rows count from 0,
    // so the second is refused: it is recorded, the third line is never shown, and the answers
    // file is not replaced although one row was accepted.
    sink.refuseRow = 1;
    testing::RunSearch(state, Main("CHOLERA"), sink);
    EXPECT_EQ(sink.Only("row "), (Calls{"row 0 [A01] [cholera]", "row 1 [A02] [cholera]"}));
    EXPECT_TRUE(sink.Only("finish").empty());
    EXPECT_TRUE(sink.Only("io error").empty()) << "the window has told the user already";
    EXPECT_EQ(state.ResultCount, 0);
    EXPECT_EQ(testing::ReadFile("OUT.CSV"), "OLD;ANSWER\r\n");
}

TEST_F(SearchTest, ReadErrorIsReportedAndNotPresentedAsAnAnswer) {
    // /proc/self/mem opens normally, but reading from its start fails, as nothing is mapped at
    // address 0. That gives an error in the middle of a search rather than at opening.
    std::filesystem::create_symlink("/proc/self/mem", "CIM97.CSV");
    testing::WriteFile("OUT.CSV", "OLD\r\n");
    const auto sink = Search(Main("A"), "CIM97.CSV", 1);
    EXPECT_EQ(sink.calls.back().rfind("io error CIM97.CSV: ", 0), 0u) << sink.calls.back();
    EXPECT_TRUE(sink.Only("finish").empty());
    EXPECT_EQ(state.ResultCount, 0);
}

}  // namespace
}  // namespace talvane

namespace talvane {
namespace {

#if !defined(__SANITIZE_ADDRESS__)  // the address sanitizer needs far more address space than the limit leaves
// A base of a gigabyte without a single line end, under a memory limit far below its size:
// the count holds no line, and the search tells of the lack of memory instead of aborting.
TEST_F(SearchTest, LinelessGigabyteBaseUnderAMemoryLimit) {
    constexpr off_t kSize = off_t{1} << 30;
    {
        const int fd = ::open("CIM97.CSV", O_CREAT | O_WRONLY | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::ftruncate(fd, kSize), 0);  // sparse: NUL bytes, no disk used
        ::close(fd);
    }
    // A limit on address space holds for the whole process, so it is set in a child. The child
    // reports through its exit status, a different code for each step, and leaves with _exit so
    // that it neither runs the remaining tests nor flushes output buffers inherited from the
    // parent.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        long pages = 0;
        std::FILE* statm = std::fopen("/proc/self/statm", "r");
        if (statm == nullptr || std::fscanf(statm, "%ld", &pages) != 1) ::_exit(10);
        std::fclose(statm);
        // The first number in statm is the size of the address space in pages. The limit is that
        // size plus 256 MiB, a quarter of what the file would need to be held whole.
        const rlim_t limit = static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) + (256u << 20);
        const rlimit tight{limit, limit};
        if (::setrlimit(RLIMIT_AS, &tight) != 0) ::_exit(11);

        const LineCount count = CountBaseLines("CIM97.CSV");
        // No line end occurs in the file, yet the text after the last line end counts as a line,
        // hence 1.
        if (!count.Ok() || count.lines != 1) ::_exit(12);
        SearchState childState;
        childState.CurrentSourceFile = "CIM97.CSV";
        childState.BaseLineCount = 1;
        testing::RecordingSink sink;
        testing::RunSearch(childState, {"A", "", "", "", "", ""}, sink);
        if (sink.calls.back() != "io error CIM97.CSV: mémoire insuffisante") ::_exit(13);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // An uncaught std::bad_alloc would abort the child, which shows here as an end by signal
    // instead of an exit code.
    ASSERT_TRUE(WIFEXITED(status)) << "the child ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
}
#endif

}  // namespace
}  // namespace talvane

namespace talvane {
namespace {

// The core call itself, as both front ends meet it: what the consumer hears, and the failure.
class Recorder : public ScanConsumer {
public:
    std::vector<std::string> calls;
    bool LinesRead(std::int64_t lines) override {
        calls.push_back("lines " + std::to_string(lines));
        return true;
    }
    bool Matched(const Match& match) override {
        // The line is copied because the view may point into a buffer that does not outlive the
        // call.
        calls.push_back("match " + std::to_string(match.lineNumber) + " " + std::string(match.line));
        return true;
    }
    void ScanEnded(std::int64_t matches) override { calls.push_back("ended " + std::to_string(matches)); }
};

SearchRequest Request(const std::string& source, const std::string& term, bool store = true) {
    SearchRequest request;
    request.sourceFile = source;
    request.fields = {term, "", "", "", "", ""};
    request.storeAnswers = store;
    return request;
}

TEST_F(SearchTest, ConsumerHearsTheLinesReadAndTheMatchesInFileOrder) {
    testing::WriteFile("CIM97.CSV", "A00;CHOLERA\r\nA01;TYPHOIDE\r\nB01;CHOLERA SAI\r\nC;AUTRE\r\n");
    Recorder recorder;
    // Qualified because the fixture has a member named Search that would hide the free function.
    const SearchOutcome outcome = talvane::Search(Request("CIM97.CSV", "cholera"), recorder);
    EXPECT_EQ(recorder.calls, (Calls{"lines 0", "lines 1", "match 1 A00;CHOLERA", "lines 3", "match 3 B01;CHOLERA SAI",
                                     "lines 4", "ended 2"}));
    EXPECT_EQ(outcome.linesRead, 4);
    EXPECT_EQ(outcome.matches, 2);
    EXPECT_TRUE(outcome.answersStored);
    EXPECT_FALSE(outcome.failure);
    EXPECT_EQ(testing::ReadFile("OUT.CSV"), "A00;CHOLERA\r\nB01;CHOLERA SAI\r\n");
}

// A mapped base lends its bytes to the consumer, which may keep views into them after the search
// and after the file is replaced by another; a base read through a buffer lends nothing.
TEST_F(SearchTest, AMappedBaseIsKeptForTheConsumerAndItsMatchesPointIntoIt) {
    class Keeper : public ScanConsumer {
    public:
        // Keeping a copy of the content is what keeps the mapped bytes, and so the views in
        // `lines`, valid after the search.
        void ContentKept(const KeptContent& content) override { kept = content; }
        bool Matched(const Match& match) override {
            lines.push_back(match.line);
            return true;
        }
        KeptContent kept;
        std::vector<std::string_view> lines;
    };
    testing::WriteFile("CIM97.CSV", "A00;CHOLERA\r\nA01;TYPHOIDE\r\nB01;CHOLERA SAI");
    Keeper mapped;
    talvane::Search(Request("CIM97.CSV", "cholera", false), mapped);
    testing::WriteFile("NEW.CSV", "REPLACED BY ANOTHER FILE");
    // A rename gives the name to another file and leaves the old one intact for as long as it is
    // mapped. Writing over CIM97.CSV in place would have changed the mapped bytes themselves.
    std::filesystem::rename("NEW.CSV", "CIM97.CSV");
    ASSERT_TRUE(mapped.kept);
    EXPECT_EQ(mapped.kept.bytes, "A00;CHOLERA\r\nA01;TYPHOIDE\r\nB01;CHOLERA SAI");
    ASSERT_EQ(mapped.lines.size(), 2U);
    EXPECT_EQ(mapped.lines[0].data(), mapped.kept.bytes.data());
    EXPECT_EQ(mapped.lines[1], "B01;CHOLERA SAI");
    // The first line takes 13 bytes with its end and the second 14, so the third starts at 27.
    // Comparing addresses shows that the match is a view into the mapping and not a copy.
    EXPECT_EQ(mapped.lines[1].data(), mapped.kept.bytes.data() + 27);

    SearchRequest read = Request("CIM97.CSV", "replaced", false);
    read.reading.access = SourceSettings::Access::ReadOnly;
    Keeper copied;
    talvane::Search(read, copied);
    EXPECT_FALSE(copied.kept);
    // Only the number of views is checked: with nothing kept, the bytes they pointed to may be
    // gone.
    EXPECT_EQ(copied.lines.size(), 1U);
}

// The answers of a mapped base, written in runs straight from its bytes, are byte for byte those
// of the same base read through a buffer, whatever ends its lines: with short labels, whose runs
// are copied, and with labels long enough ('~' stands for 3,000 bytes) to go as runs of their own.
using namespace std::string_literals;

struct LineEndCase {
    const char* name;
    std::string base;
};

void PrintTo(const LineEndCase& c, std::ostream* os) { *os << c.name; }

class AnswersOfAMappedBaseTest : public testing::InTempDir, public ::testing::WithParamInterface<LineEndCase> {};

TEST_P(AnswersOfAMappedBaseTest, AreThoseOfTheBaseReadThroughABuffer) {
    class KeptSeen : public ScanConsumer {
    public:
        void ContentKept(const KeptContent& content) override { kept = static_cast<bool>(content); }
        bool Matched(const Match&) override { return true; }
        bool kept = false;
    };
    for (const std::size_t padding : {std::size_t{0}, std::size_t{3000}}) {
        SCOPED_TRACE(padding);
        std::string base = GetParam().base;
        // The next search starts at `at` itself, not one further: with a padding of 0 the
        // following byte has moved there and could be another '~'. The inserted 'P's hold no '~',
        // so the loop ends.
        for (std::size_t at = base.find('~'); at != std::string::npos; at = base.find('~', at))
            base.replace(at, 1, std::string(padding, 'P'));
        testing::WriteFile("CIM97.CSV", base);

        SearchRequest read = Request("CIM97.CSV", "fracture");
        read.reading.access = SourceSettings::Access::ReadOnly;
        KeptSeen copied;
        ASSERT_TRUE(talvane::Search(read, copied).answersStored);
        // This check and the opposite one below prove that the two searches really took different
        // paths; without them the comparison could pass by comparing one path with itself.
        ASSERT_FALSE(copied.kept);
        const std::string reference = testing::ReadFile("OUT.CSV");
        ASSERT_NE(reference, "");
        // Without this, a second search that wrote nothing would be compared with the answers of
        // the first and pass.
        std::filesystem::remove("OUT.CSV");

        KeptSeen mapped;
        ASSERT_TRUE(talvane::Search(Request("CIM97.CSV", "fracture"), mapped).answersStored);
        ASSERT_TRUE(mapped.kept);
        EXPECT_TRUE(testing::ReadFile("OUT.CSV") == reference) << testing::ReadFile("OUT.CSV");
    }
}

INSTANTIATE_TEST_SUITE_P(
    LineEnds, AnswersOfAMappedBaseTest,
    ::testing::Values(
        LineEndCase{"CrLfRunsAndGaps", "A;FRACTURE ~1\r\nB;FRACTURE ~2\r\nC;AUTRE\r\nD;FRACTURE ~3\r\nE;AUTRE\r\n"},
        LineEndCase{"CrAlone", "A;FRACTURE ~1\rB;FRACTURE ~2\r\nC;FRACTURE ~3\rD;AUTRE\rE;FRACTURE ~\r"},
        LineEndCase{"LfInsideLines", "A;FRACTURE\n~1\r\nB;FRACTURE ~\n\r\nC;AUTRE\n\r\nD;\nFRACTURE ~\n"},
        LineEndCase{"EmptyLinesBetween", "\r\nA;FRACTURE ~\r\r\n\r\nB;FRACTURE ~\r\n\r"},
        LineEndCase{"LastLineWithoutEnd", "A;FRACTURE ~1\r\nB;FRACTURE ~2"},
        LineEndCase{"CtrlZEndsTheBaseMidLine", "A;FRACTURE ~1\r\nB;FRACTURE ~2\x1A\r\nC;FRACTURE 3\r\n"},
        LineEndCase{"CtrlZRightAfterALineEnd", "A;FRACTURE ~1\r\nB;FRACTURE ~2\r\n\x1A\r\nC;FRACTURE\r\n"},
        LineEndCase{"CrBeforeCtrlZ", "A;FRACTURE ~1\r\x1A\nC;FRACTURE\r\n"},
        LineEndCase{"NulBytes", "A;FRACTURE\0~\r\n\0B;FRACTURE ~\0\r\nC\0;AUTRE\r\n\0;FRACTURE\0"s},
        LineEndCase{"ShortLinesInARowLongerThanAShortRun",
                    [] {
                        std::string base;
                        for (int i = 0; i < 400; ++i)
                            base.append(i % 200 == 199 ? "X;AUTRE" : "A;FRACTURE ~").append(i == 250 ? "\r" : "\r\n");
                        return base;
                    }()},
        LineEndCase{"BytesFrom0x80", "\xC9T;FRACTURE \xE9~\x80\r\n\x9C;FRACTURE ~\xFF\r\x81;FRACTURE\xA0~\r\n"}),
    [](const auto& param) { return std::string(param.param.name); });

// A base cut shorter once its lines are found, before their answers are written from its
// mapping: the search fails on the base, and the previous answers stay as they were.
TEST_F(SearchTest, ABaseCutShorterBeforeItsAnswersAreWrittenFailsOnTheBase) {
    class Cutter : public ScanConsumer {
    public:
        bool Matched(const Match& match) override {
            // At the third match all lines have been found, and the answers are still to be
            // written from a mapping whose file is now empty. Touching such pages raises SIGBUS;
            // the search must turn this into EIO, blamed on the source although it shows while the
            // answers are written. The callback must not read match.line after the cut.
            if (match.lineNumber == 3) ::truncate("CIM97.CSV", 0);
            return true;
        }
    };
    testing::WriteFile("OUT.CSV", "OLD;ANSWER\r\n");
    const std::string line = "A;FRACTURE " + std::string(std::size_t{3} << 20, 'P') + "\r\n";
    testing::WriteFile("CIM97.CSV", line + line + line);
    Cutter cutter;
    const SearchOutcome outcome = talvane::Search(Request("CIM97.CSV", "fracture"), cutter);
    EXPECT_EQ(outcome.failure.file, SearchFailure::File::Source);
    EXPECT_FALSE(outcome.failure.atOpening);
    EXPECT_EQ(outcome.failure.errorNumber, EIO) << outcome.failure.reason;
    EXPECT_EQ(testing::ReadFile("OUT.CSV"), "OLD;ANSWER\r\n");
}

struct FailureCase {
    const char* name;
    const char* source;
    bool answersFolder;  // a folder stands where the answers go
    SearchFailure::File file;
    // True when a file could not be opened, in which case the consumer has heard nothing at all;
    // false when the failure came during the scan.
    bool atOpening;
    const char* fileName;
    int errorNumber;
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class SearchFailureTest : public testing::InTempDir, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(SearchFailureTest, NamesTheFileItsErrorAndWhen) {
    const FailureCase& c = GetParam();
    testing::WriteFile("CIM97.CSV", "A00;CHOLERA\r\n");
    std::filesystem::create_symlink("/proc/self/mem", "MEM.CSV");
    if (c.answersFolder) {
        ASSERT_EQ(::mkdir("OUT.CSV", 0755), 0);
    }
    Recorder recorder;
    const SearchOutcome outcome = talvane::Search(Request(c.source, "A"), recorder);
    ASSERT_TRUE(outcome.failure);
    EXPECT_EQ(outcome.failure.file, c.file);
    EXPECT_EQ(outcome.failure.atOpening, c.atOpening);
    EXPECT_EQ(outcome.failure.fileName, c.fileName);
    EXPECT_EQ(outcome.failure.errorNumber, c.errorNumber);
    EXPECT_EQ(outcome.failure.reason, FrenchReason(c.errorNumber));
    EXPECT_FALSE(outcome.answersStored);
    // Holds for the answers too: they are opened before the scan starts, so a folder in their
    // place also leaves the consumer without a single call. A source failing while read has
    // already caused some.
    EXPECT_EQ(recorder.calls.empty(), c.atOpening) << "nothing is read from a source that failed to open";
    EXPECT_TRUE(std::none_of(recorder.calls.begin(), recorder.calls.end(),
                             [](const std::string& call) { return call.starts_with("ended "); }));
}

INSTANTIATE_TEST_SUITE_P(Failures, SearchFailureTest,
                         ::testing::Values(FailureCase{"MissingSource", "NOPE.CSV", false, SearchFailure::File::Source,
                                                       true, "NOPE.CSV", ENOENT},
                                           FailureCase{"AnswersCannotBeCreated", "CIM97.CSV", true,
                                                       SearchFailure::File::Answers, true, "OUT.CSV", EISDIR},
                                           FailureCase{"SourceFailsWhileRead", "MEM.CSV", false,
                                                       SearchFailure::File::Source, false, "MEM.CSV", EIO}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(SearchTest, AFileNamedLikeTheAnswersIsNeverRewrittenByItsOwnSearch) {
    // None of these files exists, so the decision rests on the name alone. It looks at the last
    // part of the path: even OUT.CSV in another folder is not stored over, while "out.csv" is an
    // ordinary source.
    for (const char* source : {"OUT.CSV", "./OUT.CSV", "sub/OUT.CSV"}) {
        SearchRequest request = Request(source, "A");
        EXPECT_FALSE(StoresAnswers(request)) << source;
    }
    EXPECT_TRUE(StoresAnswers(Request("out.csv", "A")));
    EXPECT_FALSE(StoresAnswers(Request("CIM97.CSV", "A", false)));
}

}  // namespace
}  // namespace talvane
