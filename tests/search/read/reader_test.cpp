/*
 * Checks that a base is cut into the same lines whichever way it is read: line by line, as blocks
 * from a mapped file, a read file or memory, or merely counted. A table of byte contents with
 * their expected lines runs through these routes at several block sizes, with BlockLines splitting
 * the blocks independently of the code under test. The later tests cover what happens around the
 * reading: files refused at opening, read errors, files cut short while mapped, and what selecting
 * a base leaves in the search state.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "BaseSelection.h"
#include "BlockSource.h"
#include "LineByLineReader.h"
#include "LineRules.h"
#include "MappedFile.h"
#include "OpenBlockSource.h"
#include "TempFolder.h"

namespace talvane {
namespace {

using Lines = std::vector<std::string>;
using namespace std::string_literals;

struct ReaderCase {
    const char* name;
    std::string bytes;
    Lines lines;
};

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of ReaderCase; a
// failing test then shows the case's name instead of a dump of its bytes.
void PrintTo(const ReaderCase& c, std::ostream* os) { *os << c.name; }

const std::vector<ReaderCase>& ReaderCases() {
    // The rules behind the table: a CR ends a line and takes one LF right after it, a lone LF is
    // content, and Ctrl-Z (0x1A) ends the file. So "A\r\r\nB" gives "A" at the first CR, an empty
    // line at the CR LF, then "B". A literal is split after \x1A where a letter such as A or C
    // follows, since the escape would take it as another hex digit. The s suffix keeps the bytes
    // after a NUL, where a plain literal would be cut.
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
        {"LinesLongerThanABlock",
         "A\r" + std::string(5000, 'X') + "\r\n" + std::string(4097, 'Y') + "\x1A",
         {"A", std::string(5000, 'X'), std::string(4097, 'Y')}},
    };
    return cases;
}

// The lines of a source's blocks. Each block must hold whole lines: a line cut between two
// blocks comes out as two, an LF parted from its CR as a line starting with an LF.
Lines BlockLines(BlockSource& source, std::size_t* counted = nullptr) {
    Lines lines;
    std::string_view block;
    while (source.NextBlock(block)) {
        // Counted block by block and summed, so a line cut between two blocks would show as a
        // total that is too high. The caller sets the counter to zero first.
        if (counted != nullptr) *counted += lines::CountLines(block);
        // Whole lines: each ends with CR (and one LF after it), the file's last one maybe not.
        while (!block.empty()) {
            const std::size_t cr = block.find('\r');
            lines.emplace_back(block.substr(0, cr));
            // Needed for more than speed: npos + 1 wraps to 0, so without the break nothing would
            // be removed and the loop would never end.
            if (cr == std::string_view::npos) break;
            block.remove_prefix(cr + 1);
            // One LF at most goes with the CR: "A\r\n\nB" gives "A" and "\nB". A block that ends
            // at its CR is empty by now, and front() must not be called on it.
            if (!block.empty() && block.front() == '\n') block.remove_prefix(1);
        }
    }
    return lines;
}

// The three kinds of source: the file mapped, the file read, the same bytes in memory.
enum class Kind { Mapped, Read, Memory };

// For Mapped and Read the bytes come from BASE.CSV, not from the argument, so the caller must have
// written the same content there first. A file that cannot be opened gives null.
std::unique_ptr<BlockSource> SourceOf(Kind kind, const std::string& bytes, std::size_t blockSize) {
    if (kind == Kind::Memory) return std::make_unique<MemoryBlockSource>(bytes, blockSize);
    const auto access = kind == Kind::Read ? SourceSettings::Access::ReadOnly : SourceSettings::Access::MapWhenPossible;
    return OpenBlockSource("BASE.CSV", {blockSize, access}).blocks;
}

// Every case at block sizes that put a CR at the end of one read and its LF at the start of the
// next, down to one byte, and lines longer than a block.
class ReaderTest : public testing::InTempDir,
                   public ::testing::WithParamInterface<std::tuple<std::size_t, Kind, ReaderCase>> {};

TEST_P(ReaderTest, LinesCountAndBlocksAgree) {
    const auto& [blockSize, kind, c] = GetParam();
    testing::WriteFile("BASE.CSV", c.bytes);

    testing::LineByLineReader reader("BASE.CSV", blockSize);
    ASSERT_TRUE(reader.Opened());
    Lines lines;
    while (!reader.AtEnd()) lines.push_back(reader.ReadLine());
    EXPECT_FALSE(reader.Failed());
    EXPECT_EQ(lines, c.lines);
    EXPECT_TRUE(reader.AtEnd()) << "asking twice consumes nothing";

    const std::unique_ptr<BlockSource> blocks = SourceOf(kind, c.bytes, blockSize);
    ASSERT_NE(blocks, nullptr);
    std::size_t counted = 0;
    EXPECT_EQ(BlockLines(*blocks, &counted), c.lines);
    EXPECT_EQ(counted, c.lines.size());
    EXPECT_FALSE(blocks->Failed());
    EXPECT_EQ(blocks->Error(), "");
    std::string_view block;
    EXPECT_FALSE(blocks->NextBlock(block)) << "nothing after the end";

    // This count takes neither the block size nor the kind of the parameters, so it checks the
    // default settings against the same expected lines.
    const LineCount count = CountBaseLines("BASE.CSV");
    EXPECT_TRUE(count.Ok());
    EXPECT_EQ(count.lines, static_cast<std::int32_t>(c.lines.size()));
}

INSTANTIATE_TEST_SUITE_P(Cases, ReaderTest,
                         ::testing::Combine(::testing::Values(1, 2, 3, 7, 4096, BlockSource::kDefaultBlockSize),
                                            ::testing::Values(Kind::Mapped, Kind::Read, Kind::Memory),
                                            ::testing::ValuesIn(ReaderCases())),
                         [](const auto& param) {
                             // gtest requires unique test names made of letters, digits and
                             // underscores. The block size is part of the name, so
                             // kDefaultBlockSize must differ from the other sizes listed, or two
                             // tests would share one name.
                             const Kind kind = std::get<1>(param.param);
                             return std::string(std::get<2>(param.param).name) + "_" +
                                    std::to_string(std::get<0>(param.param)) +
                                    (kind == Kind::Read     ? "_read"
                                     : kind == Kind::Mapped ? "_mapped"
                                                            : "_memory");
                         });

class LongLineTest : public testing::InTempDir, public ::testing::WithParamInterface<std::size_t> {};

// The middle line is 10,485,760 bytes and holds a lone LF halfway, which must not end it. Even at
// a block size of 1, one block has to hold the whole line, or BlockLines would return more than
// three.
TEST_P(LongLineTest, TenMegabyteLineIsOneLine) {
    std::string big(10 * 1024 * 1024, 'X');
    big[3] = ';';
    big[big.size() / 2] = '\n';
    testing::WriteFile("BASE.CSV", "A\r\n" + big + "\r\nB");

    for (const auto access : {SourceSettings::Access::MapWhenPossible, SourceSettings::Access::ReadOnly}) {
        const OpenedSource source = OpenBlockSource("BASE.CSV", {GetParam(), access});
        ASSERT_NE(source.blocks, nullptr);
        const Lines lines = BlockLines(*source.blocks);
        ASSERT_EQ(lines.size(), 3u);
        EXPECT_EQ(lines[0], "A");
        EXPECT_EQ(lines[1].size(), big.size());
        // Compared inside EXPECT_TRUE so that a failure does not print two strings of ten
        // megabytes.
        EXPECT_TRUE(lines[1] == big);
        EXPECT_EQ(lines[2], "B");
        EXPECT_FALSE(source.blocks->Failed());
    }
    EXPECT_EQ(CountBaseLines("BASE.CSV").lines, 3);
}

INSTANTIATE_TEST_SUITE_P(BlockSizes, LongLineTest, ::testing::Values(1, 4096, BlockSource::kDefaultBlockSize));

class OpenTest : public testing::InTempDir {};

TEST_F(OpenTest, WhatCannotBeOpenedIsRefusedAndNothingIsCreated) {
    ASSERT_EQ(::mkdir("DIR.CSV", 0755), 0);
    // A plain read-only open of a FIFO waits for a writer, so an opening that did not allow for
    // this would hang the test rather than fail it.
    ASSERT_EQ(::mkfifo("FIFO.CSV", 0644), 0);
    for (const char* name : {"MISSING.CSV", "DIR.CSV", "FIFO.CSV", "/dev/null"}) {
        const OpenedSource source = OpenBlockSource(name);
        EXPECT_EQ(source.blocks, nullptr) << name;
        EXPECT_NE(source.errorNumber, 0) << name;
        EXPECT_FALSE(source.reason.empty()) << name;
        const LineCount count = CountBaseLines(name);
        EXPECT_EQ(count.status, LineCount::Status::CannotOpen) << name;
        EXPECT_EQ(count.reason, source.reason) << name;
    }
    EXPECT_FALSE(std::filesystem::exists("MISSING.CSV"));
}

TEST_F(OpenTest, ReadingLeavesTheFileAsItWas) {
    testing::WriteFile("CIM97.CSV", "A01;CHOLERA\r\n");
    ASSERT_EQ(::chmod("CIM97.CSV", 0444), 0);
    struct stat before {};
    ASSERT_EQ(::stat("CIM97.CSV", &before), 0);
    OpenedSource source = OpenBlockSource("CIM97.CSV");
    ASSERT_NE(source.blocks, nullptr);
    std::string_view block;
    ASSERT_TRUE(source.blocks->NextBlock(block));
    EXPECT_EQ(block, "A01;CHOLERA\r\n");
    // The source is released before the second stat, so that a change made on closing would be
    // seen too. The view in block must not be used after this.
    source.blocks.reset();
    struct stat after {};
    ASSERT_EQ(::stat("CIM97.CSV", &after), 0);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(testing::ReadFile("CIM97.CSV"), "A01;CHOLERA\r\n");
}

TEST_F(OpenTest, ReadErrorIsReportedWithTheSystemReason) {
    // Reading this process's memory at offset 0 fails with an input/output error.
    std::filesystem::create_symlink("/proc/self/mem", "CIM97.CSV");
    // Opening succeeds here, and the failure comes with the first block. The count below opens the
    // file on its own and must arrive at the same reason and error number.
    const OpenedSource source = OpenBlockSource("CIM97.CSV");
    ASSERT_NE(source.blocks, nullptr);
    std::string_view block;
    EXPECT_FALSE(source.blocks->NextBlock(block));
    EXPECT_TRUE(source.blocks->Failed());
    EXPECT_FALSE(source.blocks->Error().empty());
    const LineCount count = CountBaseLines("CIM97.CSV");
    EXPECT_EQ(count.status, LineCount::Status::ReadError);
    EXPECT_EQ(count.reason, source.blocks->Error());
    EXPECT_EQ(count.errorNumber, source.blocks->ErrorNumber());
}

TEST_F(OpenTest, FileShrunkWhileMappedFailsWithAReasonInsteadOfACrash) {
    std::string base;
    for (int i = 0; i < 20000; ++i) base += "A01;CHOLERA\r\n";
    testing::WriteFile("CIM97.CSV", base);
    const OpenedSource source = OpenBlockSource("CIM97.CSV", {4096, SourceSettings::Access::MapWhenPossible});
    ASSERT_NE(source.blocks, nullptr);
    BlockSource& reader = *source.blocks;
    std::string_view block;
    ASSERT_TRUE(reader.NextBlock(block));
    EXPECT_EQ(block.substr(0, 13), "A01;CHOLERA\r\n");
    // The base is 20,000 lines of 13 bytes, 260,000 in all, and just one block has been taken.
    // Touching a mapped page past the file's new end raises SIGBUS, which the source has to turn
    // into an ordinary EIO failure. The first block is compared before this point because its view
    // may lie in the lost pages.
    ASSERT_EQ(::truncate("CIM97.CSV", 0), 0);
    std::size_t blocks = 1;
    while (reader.NextBlock(block)) ++blocks;
    EXPECT_TRUE(reader.Failed());
    EXPECT_EQ(reader.Error(), "le fichier a raccourci pendant la lecture");
    EXPECT_EQ(reader.ErrorNumber(), EIO);
    // 260,000 / 4096 is 63 in whole numbers, so fewer than 63 blocks means that the reading
    // stopped before the end.
    EXPECT_LT(blocks, base.size() / 4096);
}

// The guard keeps each mapping apart: one file shrinking under its mapping marks that one only,
// and a slot given back is taken again clean.
TEST_F(OpenTest, TwoMappedFilesGuardedAtOnce) {
    const std::string bytes(64 * 1024, 'A');
    testing::WriteFile("KEPT.CSV", bytes);
    testing::WriteFile("CUT.CSV", bytes);
    // The ASSERTs leave this lambda, not the test. Closing the descriptor is fine once the file is
    // mapped, as a mapping outlives it.
    auto map = [&](const char* name, MappedFile& file) {
        const int fd = ::open(name, O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0) << name;
        ASSERT_TRUE(file.Map(fd, bytes.size())) << name;
        ::close(fd);
    };
    MappedFile kept, cut;
    map("KEPT.CSV", kept);
    map("CUT.CSV", cut);
    ASSERT_EQ(::truncate("CUT.CSV", 0), 0);
    // Counting touches each byte, so it must come before Shrunk() is asked: the lost pages are met
    // here. The files hold nothing but 'A', which tells kept pages from zeroed ones.
    auto lettersIn = [](const MappedFile& file) {
        return static_cast<std::size_t>(std::count(file.Bytes().begin(), file.Bytes().end(), 'A'));
    };
    EXPECT_EQ(lettersIn(kept), bytes.size());
    EXPECT_EQ(lettersIn(cut), 0u) << "the lost pages read as zero bytes";
    EXPECT_FALSE(kept.Shrunk());
    EXPECT_TRUE(cut.Shrunk());

    cut.Unmap();
    EXPECT_FALSE(cut.Shrunk());
    MappedFile again;
    map("KEPT.CSV", again);
    EXPECT_EQ(lettersIn(again), bytes.size());
    EXPECT_FALSE(again.Shrunk()) << "a slot given back holds nothing of its last mapping";
    // The mapping goes over with the move: the new object reads the bytes and the old one is left
    // with an empty view.
    MappedFile moved = std::move(again);
    EXPECT_EQ(lettersIn(moved), bytes.size());
    EXPECT_TRUE(again.Bytes().empty());
    EXPECT_FALSE(moved.Shrunk());
}

class SelectionTest : public testing::InTempDir {};

TEST_F(SelectionTest, BasesAreCountedAndPreviousAnswersOnlyNamed) {
    testing::WriteFile("CIM97.CSV", "A\r\nB\r\nC");
    testing::WriteFile("CDAM97.CSV", "X\r\n");
    SearchState state;
    EXPECT_TRUE(SelectDiagnosticsBase(state).Ok());
    EXPECT_EQ(state.CurrentSourceFile, "CIM97.CSV");
    EXPECT_EQ(state.BaseLineCount, 3);
    EXPECT_TRUE(SelectProceduresBase(state).Ok());
    EXPECT_EQ(state.CurrentSourceFile, "CDAM97.CSV");
    EXPECT_EQ(state.BaseLineCount, 1);
    SelectPreviousAnswers(state);  // no OUT.CSV here: nothing to see
    EXPECT_EQ(state.CurrentSourceFile, "OUT.CSV");
    // The 1 is still the count of CDAM97.CSV: choosing the previous answers changes the file name
    // and leaves the line count alone.
    EXPECT_EQ(state.BaseLineCount, 1);
    EXPECT_FALSE(std::filesystem::exists("OUT.CSV"));
}

TEST_F(SelectionTest, MissingBaseIsReported) {
    SearchState state;
    // A value no count here would give, so that the last check can tell a count left alone from
    // one reset to 0. The file name changes even though the opening fails.
    state.BaseLineCount = 7;
    const LineCount count = SelectProceduresBase(state);
    EXPECT_EQ(count.status, LineCount::Status::CannotOpen);
    EXPECT_EQ(state.CurrentSourceFile, "CDAM97.CSV");
    EXPECT_EQ(state.BaseLineCount, 7);
}

}  // namespace
}  // namespace talvane
