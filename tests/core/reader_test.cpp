/*
 * Runs the base reader over files written byte by byte in a temporary folder and compares what
 * comes out with lines listed by hand. One table of cases serves line reading, block reading and
 * line counting, so the three cannot drift apart in what they call a line. Further tests cover a
 * huge line, files that cannot be opened, read or kept whole during the reading, and the way
 * selecting a base updates the search state.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <tuple>
#include <vector>

#include "BaseSelection.h"
#include "CodingBaseReader.h"
#include "LineRules.h"
#include "TestSupport.h"

namespace talvane {
namespace {

using Lines = std::vector<std::string>;
using namespace std::string_literals;

// The name becomes part of the test's name, so it must be unique and hold only letters and digits.
struct ReaderCase {
    const char* name;
    std::string bytes;
    Lines lines;
};

void PrintTo(const ReaderCase& c, std::ostream* os) { *os << c.name; }

// A literal is split after \x1A when a hex digit follows, because the escape would otherwise
// swallow it: "\x1AC" is one character, not Ctrl-Z and C. The s suffix keeps the bytes after a
// NUL, where a plain literal would end the string.
const std::vector<ReaderCase>& ReaderCases() {
    static const std::vector<ReaderCase> cases = {
        {"Empty", "", {}},
        {"CrLfEnds", "A01;CHOLERA\r\nA02;TYPHOIDE\r\n", {"A01;CHOLERA", "A02;TYPHOIDE"}},
        {"LastLineWithoutEnd", "A\r\nB", {"A", "B"}},
        {"LoneLfIsOrdinary", "A\nB\nC\n", {"A\nB\nC\n"}},
        {"CrAlone", "A\rB\r", {"A", "B"}},
        {"CrCrLfGivesEmptyLine", "A\r\r\nB", {"A", "", "B"}},
        {"SecondLfIsContent", "A\r\n\nB\r\n", {"A", "\nB"}},
        {"OnlyLineEnds", "\r\n\r\n\r", {"", "", ""}},
        {"OnlyLf", "\n", {"\n"}},
        {"CtrlZEndsFile",
         "A\r\nB\x1A"
         "C\r\nD\r\n",
         {"A", "B"}},
        {"CtrlZAfterLineEnd", "A\r\n\x1A\r\nB", {"A"}},
        {"CtrlZBetweenCrAndLf", "A\r\x1A\nB", {"A"}},
        {"CtrlZFirst",
         "\x1A"
         "A\r\n",
         {}},
        {"NulBytesAreContent", "A\0B;\0\r\n\0\r\n"s, {"A\0B;\0"s, "\0"s}},
        {"HighBytes", "\x80\x81\x8D\x9D\xC9\xE9\xFF;\xA0\r\n", {"\x80\x81\x8D\x9D\xC9\xE9\xFF;\xA0"}},
    };
    return cases;
}

// Every case at buffer sizes that put a CR at the end of one read and its LF at the start of
// the next, down to one byte.
using Access = CodingBaseReader::Access;

class ReaderTest : public testing::InTempDir,
                   public ::testing::WithParamInterface<std::tuple<std::size_t, Access, ReaderCase>> {};

// Two readers are needed because the first has consumed its file by the time the blocks are
// checked. The blocks are cut here by hand with the same line rules, so a block that ended between
// a CR and its LF would show up as a line starting with a stray LF.
TEST_P(ReaderTest, LinesCountAndBlocksAgree) {
    const auto& [bufferSize, access, c] = GetParam();
    testing::WriteFile("BASE.CSV", c.bytes);

    CodingBaseReader reader(bufferSize, access);
    ASSERT_TRUE(reader.Open("BASE.CSV"));
    Lines lines;
    while (!reader.AtEnd()) lines.push_back(reader.ReadLine());
    EXPECT_FALSE(reader.Failed());
    EXPECT_EQ(lines, c.lines);
    EXPECT_TRUE(reader.AtEnd()) << "asking twice consumes nothing";

    CodingBaseReader blocks(bufferSize, access);
    ASSERT_TRUE(blocks.Open("BASE.CSV"));
    Lines fromBlocks;
    std::size_t counted = 0;
    std::string_view block;
    while (blocks.NextBlock(block)) {
        counted += lines::CountLines(block);
        // Whole lines: each ends with CR (and one LF after it), the file's last one maybe not.
        while (!block.empty()) {
            const std::size_t cr = block.find('\r');
            fromBlocks.emplace_back(block.substr(0, cr));
            // Without a CR the rest is the last line. Going on would add 1 to npos, which wraps to
            // 0, so nothing would be removed and the loop would never end. With "A\r\r\nB" the
            // cuts give "A", then an empty line whose LF is dropped, then "B", which stops here.
            if (cr == std::string_view::npos) break;
            block.remove_prefix(cr + 1);
            if (!block.empty() && block.front() == '\n') block.remove_prefix(1);
        }
    }
    EXPECT_EQ(fromBlocks, c.lines);
    EXPECT_EQ(counted, c.lines.size());

    const LineCount count = CountBaseLines("BASE.CSV");
    EXPECT_TRUE(count.ok());
    EXPECT_EQ(count.lines, static_cast<std::int32_t>(c.lines.size()));
}

// Six sizes, two ways of access and fifteen cases make 180 tests, with names such as
// CrAlone_2_read.
INSTANTIATE_TEST_SUITE_P(Cases, ReaderTest,
                         ::testing::Combine(::testing::Values(1, 2, 3, 7, 4096, CodingBaseReader::kDefaultBufferSize),
                                            ::testing::Values(Access::MapWhenPossible, Access::ReadOnly),
                                            ::testing::ValuesIn(ReaderCases())),
                         [](const auto& param) {
                             return std::string(std::get<2>(param.param).name) + "_" +
                                    std::to_string(std::get<0>(param.param)) +
                                    (std::get<1>(param.param) == Access::ReadOnly ? "_read" : "_mapped");
                         });

class LongLineTest : public testing::InTempDir, public ::testing::WithParamInterface<std::size_t> {};

// The LF in the middle has no CR before it and must stay in the line. Small buffers make the line
// span many reads, so it must be gathered without loss or a false end.
TEST_P(LongLineTest, TenMegabyteLineIsOneLine) {
    std::string big(10 * 1024 * 1024, 'X');
    big[3] = ';';
    big[big.size() / 2] = '\n';
    testing::WriteFile("BASE.CSV", "A\r\n" + big + "\r\nB");

    CodingBaseReader reader(GetParam());
    ASSERT_TRUE(reader.Open("BASE.CSV"));
    EXPECT_EQ(reader.ReadLine(), "A");
    const std::string line = reader.ReadLine();
    EXPECT_EQ(line.size(), big.size());
    // EXPECT_EQ would print both ten-megabyte strings on a failure.
    EXPECT_TRUE(line == big);
    EXPECT_EQ(reader.ReadLine(), "B");
    EXPECT_TRUE(reader.AtEnd());
    EXPECT_EQ(CountBaseLines("BASE.CSV").lines, 3);
}

INSTANTIATE_TEST_SUITE_P(BufferSizes, LongLineTest, ::testing::Values(1, 4096, CodingBaseReader::kDefaultBufferSize));

class OpenTest : public testing::InTempDir {};

// A FIFO with no writer would block an ordinary open for reading, so a reader that waited there
// would hang this test. After a refusal AtEnd is true, which lets a loop over the lines simply do
// nothing.
TEST_F(OpenTest, WhatCannotBeOpenedIsRefusedAndNothingIsCreated) {
    ASSERT_EQ(::mkdir("DIR.CSV", 0755), 0);
    ASSERT_EQ(::mkfifo("FIFO.CSV", 0644), 0);
    for (const char* name : {"MISSING.CSV", "DIR.CSV", "FIFO.CSV", "/dev/null"}) {
        CodingBaseReader reader;
        EXPECT_FALSE(reader.Open(name)) << name;
        EXPECT_FALSE(reader.Error().empty()) << name;
        EXPECT_TRUE(reader.AtEnd()) << name;
        const LineCount count = CountBaseLines(name);
        EXPECT_EQ(count.status, LineCount::Status::CannotOpen) << name;
    }
    EXPECT_FALSE(std::filesystem::exists("MISSING.CSV"));
}

TEST_F(OpenTest, ReadingLeavesTheFileAsItWas) {
    testing::WriteFile("CIM97.CSV", "A01;CHOLERA\r\n");
    ASSERT_EQ(::chmod("CIM97.CSV", 0444), 0);
    struct stat before {};
    ASSERT_EQ(::stat("CIM97.CSV", &before), 0);
    CodingBaseReader reader;
    ASSERT_TRUE(reader.Open("CIM97.CSV"));
    EXPECT_EQ(reader.ReadLine(), "A01;CHOLERA");
    // Closed before the second stat, so that a change made on closing would be seen too.
    reader.Close();
    struct stat after {};
    ASSERT_EQ(::stat("CIM97.CSV", &after), 0);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(testing::ReadFile("CIM97.CSV"), "A01;CHOLERA\r\n");
}

TEST_F(OpenTest, ReadErrorIsReportedWithTheSystemReason) {
    // Reading this process's memory at offset 0 fails with an input/output error.
    std::filesystem::create_symlink("/proc/self/mem", "CIM97.CSV");
    CodingBaseReader reader;
    ASSERT_TRUE(reader.Open("CIM97.CSV"));
    // The open succeeds and the error only comes with the first read, which AtEnd triggers. AtEnd
    // is true after a failure as well, so a caller must ask Failed to tell it from a complete
    // reading.
    EXPECT_TRUE(reader.AtEnd());
    EXPECT_TRUE(reader.Failed());
    EXPECT_FALSE(reader.Error().empty());
    const LineCount count = CountBaseLines("CIM97.CSV");
    EXPECT_EQ(count.status, LineCount::Status::ReadError);
    EXPECT_EQ(count.reason, reader.Error());
}

// The file holds 20000 lines of 13 bytes, 260000 in all, or 63 full blocks of 4096. Touching a
// mapped page past the new end of the file raises SIGBUS, which the reader has to turn into an
// ordinary failure.
TEST_F(OpenTest, FileShrunkWhileMappedFailsWithAReasonInsteadOfACrash) {
    std::string base;
    for (int i = 0; i < 20000; ++i) base += "A01;CHOLERA\r\n";
    testing::WriteFile("CIM97.CSV", base);
    CodingBaseReader reader(4096);
    ASSERT_TRUE(reader.Open("CIM97.CSV"));
    std::string_view block;
    ASSERT_TRUE(reader.NextBlock(block));
    // Compared before the truncation, since a view into a mapping cannot be read once its page
    // lies past the end of the file.
    EXPECT_EQ(block.substr(0, 13), "A01;CHOLERA\r\n");
    ASSERT_EQ(::truncate("CIM97.CSV", 0), 0);
    // Starts at 1 for the block already taken; staying under 63 shows that the reading stopped
    // early.
    std::size_t blocks = 1;
    while (reader.NextBlock(block)) ++blocks;
    EXPECT_TRUE(reader.Failed());
    EXPECT_EQ(reader.Error(), "le fichier a raccourci pendant la lecture");
    EXPECT_LT(blocks, base.size() / 4096);
}

class SelectionTest : public testing::InTempDir {};

// The unended "C" counts as a line, hence 3. Choosing the previous answers changes only the file
// name: the count of 1 is still that of CDAM97.CSV.
TEST_F(SelectionTest, BasesAreCountedAndPreviousAnswersOnlyNamed) {
    testing::WriteFile("CIM97.CSV", "A\r\nB\r\nC");
    testing::WriteFile("CDAM97.CSV", "X\r\n");
    SearchState state;
    EXPECT_TRUE(SelectDiagnosticsBase(state).ok());
    EXPECT_EQ(state.CurrentSourceFile, "CIM97.CSV");
    EXPECT_EQ(state.BaseLineCount, 3);
    EXPECT_TRUE(SelectProceduresBase(state).ok());
    EXPECT_EQ(state.CurrentSourceFile, "CDAM97.CSV");
    EXPECT_EQ(state.BaseLineCount, 1);
    SelectPreviousAnswers(state);  // no OUT.CSV here: nothing to see
    EXPECT_EQ(state.CurrentSourceFile, "OUT.CSV");
    EXPECT_EQ(state.BaseLineCount, 1);
    EXPECT_FALSE(std::filesystem::exists("OUT.CSV"));
}

// The 7 is a marker no count here would give. A failed selection still changes the file name but
// keeps the old count, so the two no longer belong together and the returned status must be
// checked.
TEST_F(SelectionTest, MissingBaseIsReported) {
    SearchState state;
    state.BaseLineCount = 7;
    const LineCount count = SelectProceduresBase(state);
    EXPECT_EQ(count.status, LineCount::Status::CannotOpen);
    EXPECT_EQ(state.CurrentSourceFile, "CDAM97.CSV");
    EXPECT_EQ(state.BaseLineCount, 7);
}

}  // namespace
}  // namespace talvane
