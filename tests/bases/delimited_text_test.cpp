// The layout of a delimited list found from its first bytes, and its records read across blocks.

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "DelimitedText.h"
#include "Import.h"
#include "TempFolder.h"

// This test program's operator new counts the bytes held, so that a test can bound the most a
// reading holds at once, exactly and whatever the allocator underneath.
namespace {

// Sum of the sizes asked for through the operators below and not yet given back. The room kept
// before each block is left out, so the figure is what the code under test asked for. It is atomic
// because any thread may allocate.
std::atomic<std::size_t> heldBytes{0};
// Highest value heldBytes has reached since MostBytesHeldBy last set it back.
std::atomic<std::size_t> mostHeldBytes{0};
// The room is one full alignment unit, so the pointer handed out, malloc's own plus this offset,
// keeps the alignment malloc gives. Storing fewer bytes before the block would leave the caller's
// objects misaligned.
constexpr std::size_t kSizeRoom = alignof(std::max_align_t);  // before each block: its size

}  // namespace

// Replaces the global operator for the whole test program, so allocations made by the reader, the
// import and the standard containers all pass here. A request of 100 bytes takes 100 + kSizeRoom
// from malloc and counts 100.
void* operator new(std::size_t size) {
    void* block = std::malloc(size + kSizeRoom);
    if (block == nullptr) throw std::bad_alloc();
    *static_cast<std::size_t*>(block) = size;
    // fetch_add returns the total before the addition, so size is added again to get the total
    // this call has brought about, whatever other threads add meanwhile.
    const std::size_t held = heldBytes.fetch_add(size) + size;
    std::size_t most = mostHeldBytes.load();
    // Raises the peak without a lock. When the exchange fails, it reloads most with the present
    // peak, so the loop ends either with this total stored or with a peak at least as high already
    // there.
    while (held > most && !mostHeldBytes.compare_exchange_weak(most, held)) {
    }
    // The caller gets the address after the stored size. operator delete steps back by the same
    // amount, so the two must change together.
    return static_cast<char*>(block) + kSizeRoom;
}
void operator delete(void* pointer) noexcept {
    // Deleting a null pointer is allowed and does nothing. Without this return the step back would
    // read a size from before address zero.
    if (pointer == nullptr) return;
    char* block = static_cast<char*>(pointer) - kSizeRoom;
    // The size is read from the block itself, since the unsized form of delete is told nothing. It
    // has to be read before the block is freed.
    heldBytes.fetch_sub(*reinterpret_cast<std::size_t*>(block));
    std::free(block);
}
// The size passed in is ignored for the one stored by operator new, so that what is subtracted is
// exactly what was added. The array forms forward to the single ones for the same reason: one
// count, kept in one place.
void operator delete(void* pointer, std::size_t) noexcept { operator delete(pointer); }
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete[](void* pointer) noexcept { operator delete(pointer); }
void operator delete[](void* pointer, std::size_t) noexcept { operator delete(pointer); }

namespace talvane {
namespace {

using testing::WriteFile;

// A sample, what the user chose beforehand, and the layout that must come out. An empty chosen
// leaves the whole layout to detection.
struct SampleCase {
    const char* name;
    std::string sample;
    // Decides what an unfinished character at the end means. The bytes ending in a lone C3 appear
    // in two cases below: cut from a longer file they are still UTF-8, but as a whole file they
    // are not, and Windows-1252 is expected.
    bool wholeFile;
    LayoutChoices chosen;
    TextEncoding encoding;
    LineEnding lineEnd;
    char separator;
    bool quoted;
    bool header;
    // Fields in a typical record, not in the widest: records of 3, 2, 2 and 2 fields give 2.
    std::size_t columns;
};

// GoogleTest finds this function by the type of its argument and uses it to print the parameter.
// Without it, a failure would show the struct as raw bytes.
void PrintTo(const SampleCase& c, std::ostream* os) { *os << c.name; }

class DetectLayoutTest : public ::testing::TestWithParam<SampleCase> {};

TEST_P(DetectLayoutTest, FindsWhatWasNotChosen) {
    const SampleCase& c = GetParam();
    const DetectedLayout found = DetectLayout(c.sample, c.wholeFile, c.chosen);
    // An assertion that ends the test, since after a failure the layout holds nothing worth
    // comparing.
    ASSERT_FALSE(found.failure) << found.failure.reason;
    EXPECT_EQ(found.layout.encoding, c.encoding);
    EXPECT_EQ(found.layout.lineEnd, c.lineEnd);
    EXPECT_EQ(found.layout.separator, c.separator);
    EXPECT_EQ(found.layout.quoted, c.quoted);
    EXPECT_EQ(found.layout.header, c.header);
    EXPECT_EQ(found.layout.columns, c.columns);
}

// Sets one choice and leaves the rest as LayoutChoices starts out, so everything else is still
// detected. With a comma chosen, "A1;x,y" splits into "A1;x" and "y", where detection left alone
// takes the semicolon.
LayoutChoices Separator(char separator) {
    LayoutChoices chosen;
    chosen.separator = separator;
    return chosen;
}
LayoutChoices Encoding(TextEncoding encoding) {
    LayoutChoices chosen;
    chosen.encoding = encoding;
    return chosen;
}

// Counts worth tracing: the mixed line ends are three CR LF, one LF and one CR, so CR LF is told.
// In the quoted sample with commas, breaking at the LF inside the quotes would give records of 2,
// 2, 3 and 3 fields instead of three records of 3. A sample with no line end at all is expected to
// give CR LF. The function at the end turns each name into part of a test name, so names must be
// unique and hold letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Samples, DetectLayoutTest,
    ::testing::Values(
        // A character cut by the end of the sample does not make the text Windows-1252.
        SampleCase{"Utf8CutAtTheSamplesEnd",
                   "A1;\xC3\xA9\r\nB2;\xC3\xA9\r\nC3;\xC3",
                   false,
                   {},
                   TextEncoding::Utf8,
                   LineEnding::CrLf,
                   ';',
                   false,
                   false,
                   2},
        SampleCase{"SameBytesAsAWholeFile",
                   "A1;\xC3\xA9\r\nB2;\xC3\xA9\r\nC3;\xC3",
                   true,
                   {},
                   TextEncoding::Windows1252,
                   LineEnding::CrLf,
                   ';',
                   false,
                   false,
                   2},
        SampleCase{"EncodingChosen", "A1;x\r\nB2;y\r\n", true, Encoding(TextEncoding::Windows1252),
                   TextEncoding::Windows1252, LineEnding::CrLf, ';', false, false, 2},
        SampleCase{
            "CrLineEnds", "A1|x\rB2|y\rC3|z\r", true, {}, TextEncoding::Utf8, LineEnding::Cr, '|', false, false, 2},
        SampleCase{"AStrayQuoteIsNoQuoting",
                   "A1|\"x\nB2|y\nC3|z\nD4|w\n",
                   true,
                   {},
                   TextEncoding::Utf8,
                   LineEnding::Lf,
                   '|',
                   false,
                   false,
                   2},
        SampleCase{"QuotedLineEndsDoNotSplitRecords",
                   "A1,\"x\ny\",1\nB2,\"z\",2\nC3,w,3\n",
                   true,
                   {},
                   TextEncoding::Utf8,
                   LineEnding::Lf,
                   ',',
                   true,
                   false,
                   3},
        SampleCase{"SemicolonBeforeCommaWhenBothSplitAlike",
                   "A1;x,y\r\nB2;z,w\r\n",
                   true,
                   {},
                   TextEncoding::Utf8,
                   LineEnding::CrLf,
                   ';',
                   false,
                   false,
                   2},
        SampleCase{"SeparatorChosen", "A1;x,y\r\nB2;z,w\r\n", true, Separator(','), TextEncoding::Utf8,
                   LineEnding::CrLf, ',', false, false, 2},
        SampleCase{"MostRecordsDecide",
                   "A1\tx\ty\nB2\tz\nC3\tw\nD4\tv\n",
                   true,
                   {},
                   TextEncoding::Utf8,
                   LineEnding::Lf,
                   '\t',
                   false,
                   false,
                   2},
        SampleCase{"HeaderWithoutDigitsAboveCodesWithDigits",
                   "Ident|Nom\nA1|x\nB2|y\nC3|z\n",
                   true,
                   {},
                   TextEncoding::Utf8,
                   LineEnding::Lf,
                   '|',
                   false,
                   true,
                   2},
        SampleCase{"HeaderNamedLibelle",
                   "Num|Libell\xC3\xA9\n1|x\n2|y\n",
                   true,
                   {},
                   TextEncoding::Utf8,
                   LineEnding::Lf,
                   '|',
                   false,
                   true,
                   2},
        SampleCase{
            "NoHeader", "A1|Nom\nB2|x\nC3|y\n", true, {}, TextEncoding::Utf8, LineEnding::Lf, '|', false, false, 2},
        // A spreadsheet's cell holding a line break and then the separator: unquoted, it would split
        // into more records of two fields than the quoted reading has.
        SampleCase{"QuotedCellsWithALineBreakAndTheSeparator",
                   "A00;\"Cholera\"\r\nS72;\"Fracture du femur\nsans precision; fermee\"\r\n",
                   true,
                   {},
                   TextEncoding::Utf8,
                   LineEnding::CrLf,
                   ';',
                   true,
                   false,
                   2},
        // A stray quote swallowing the rest of a sample cut short is no quoting either.
        SampleCase{"AQuoteLeftOpenAtTheEndOfACutSample",
                   "A1|x\nB2|\"y\nC3|z\nD4|w\nE5|v",
                   false,
                   {},
                   TextEncoding::Utf8,
                   LineEnding::Lf,
                   '|',
                   false,
                   false,
                   2},
        SampleCase{"MixedLineEndsTellTheMostUsed",
                   "A01;x\r\nA02;y\nA03;z\r\nA04;w\rA05;v\r\n",
                   true,
                   {},
                   TextEncoding::Utf8,
                   LineEnding::CrLf,
                   ';',
                   false,
                   false,
                   2},
        // A first record longer than the sample: the part there is judged.
        SampleCase{"AFirstRecordCutByTheSamplesEnd",
                   "A00;" + std::string(5000, 'x') + ";" + std::string(5000, 'y'),
                   false,
                   {},
                   TextEncoding::Utf8,
                   LineEnding::CrLf,
                   ';',
                   false,
                   false,
                   3}),
    [](const auto& param) { return std::string(param.param.name); });

class RecordReaderTest : public testing::InTempDir {};

// Reads a whole list into strings of its own. The views in fields are filled anew by each call of
// Next, so they are copied before the next one. The checks are EXPECT and not ASSERT because
// ASSERT returns without a value, which a function returning records cannot do.
std::vector<std::vector<std::string>> ReadAll(const std::string& path, const TextLayout& layout) {
    RecordReader reader;
    EXPECT_TRUE(reader.Open(path, layout)) << reader.Failure().reason;
    std::vector<std::vector<std::string>> records;
    std::vector<std::string_view> fields;
    while (reader.Next(fields)) records.emplace_back(fields.begin(), fields.end());
    // Next returns false at the end of the list and on a failure alike; asking Failure afterwards
    // tells the two apart.
    EXPECT_FALSE(reader.Failure()) << reader.Failure().reason;
    EXPECT_EQ(reader.BytesDone(), reader.TotalBytes());
    return records;
}

TEST_F(RecordReaderTest, EveryByteOfAQuotedRecordOnTheBlocksEdge) {
    // The reader takes the file a mebibyte at a time: the record is moved byte by byte over that
    // edge, so that its quotes, its "" and its line ends each fall on it in turn.
    const std::string tricky = "Q;\"a\"\"b;c\r\nd\"\r\n";
    TextLayout layout;
    layout.separator = ';';
    layout.quoted = true;
    layout.lineEnd = LineEnding::CrLf;
    // The list is built so that the tricky record starts `before` bytes ahead of the edge. It is
    // 15 bytes long, so at 1 just its Q lies in the first block, at 15 its last LF is the block's
    // last byte, and at 16 the edge falls after the Z of the following record.
    for (std::size_t before = 1; before <= tricky.size() + 1; ++before) {
        std::string list;
        const std::string filler = "P;" + std::string(60, 'x') + "\r\n";
        const std::size_t edge = std::size_t{1} << 20;
        while (list.size() + filler.size() < edge - before) list += filler;
        // The filler is 64 bytes, and for every value of `before` used here the loop above stops
        // at 16383 fillers, or 1048512 bytes.
        const std::size_t records = list.size() / filler.size();
        // Fills what is left up to the record's start, less the two bytes of its CR LF. It goes
        // from 61 bytes when `before` is 1 down to 46 when it is 16. It must stay above zero: the
        // subtraction is unsigned, and an empty line would be no record, which would upset the
        // count below.
        const std::size_t padding = edge - before - list.size() - 2;
        list += std::string(padding, 'y') + "\r\n";
        // The last record has no line end, so this also shows that the end of the file closes a
        // record.
        list += tricky + "Z;fin";
        WriteFile("liste.csv", list);
        const auto read = ReadAll("liste.csv", layout);
        // The fillers, then the padding, the tricky record and the last one. The indexes used
        // below are valid because a wrong count ends the test here.
        ASSERT_EQ(read.size(), records + 3) << before;
        EXPECT_EQ(read[records], std::vector<std::string>{std::string(padding, 'y')}) << before;
        // Inside the quotes the separator and the CR LF are content, and the doubled quote gives a
        // single one.
        EXPECT_EQ(read[records + 1], (std::vector<std::string>{"Q", "a\"b;c\r\nd"})) << before;
        EXPECT_EQ(read[records + 2], (std::vector<std::string>{"Z", "fin"})) << before;
    }
}

// A list's bytes, how they are to be read, and the records expected from them.
struct SplitCase {
    const char* name;
    std::string bytes;
    char separator;
    bool quoted;
    TextEncoding encoding;
    // Fields as UTF-8 whatever the list's own encoding: the byte E9 of a Windows-1252 list is
    // expected as C3 A9.
    std::vector<std::vector<std::string>> records;
    // Indexes into records. The default spares the cases where no record falls back to
    // Windows-1252 from giving it.
    std::vector<std::size_t> readAsWindows1252 = {};  // the records read so, from 0
};

// Makes failures show the case's name instead of the bytes of the struct.
void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.name; }

// InTempDir is already a test fixture, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second ::testing::Test base.
class RecordSplitTest : public testing::InTempDir, public ::testing::WithParamInterface<SplitCase> {};

// Every case is read in blocks of every size from one byte to the whole list, so that each record
// end, quote, CR LF and UTF-8 character falls on a block's edge in turn.
TEST_P(RecordSplitTest, SameRecordsWhateverTheBlockSize) {
    const SplitCase& c = GetParam();
    WriteFile("liste.txt", c.bytes);
    // lineEnd is left at its default although the cases mix all three line ends: the reader is
    // expected to end a record at any of them outside quotes, whatever the layout says.
    TextLayout layout;
    layout.separator = c.separator;
    layout.quoted = c.quoted;
    layout.encoding = c.encoding;
    // The last size is one more than the list's, so the list is also read in a block it does not
    // fill. A list of 6 bytes is read in 7 ways.
    for (std::size_t block = 1; block <= c.bytes.size() + 1; ++block) {
        RecordReader reader(block);
        ASSERT_TRUE(reader.Open("liste.txt", layout)) << reader.Failure().reason;
        std::vector<std::vector<std::string>> records;
        std::vector<std::size_t> asWindows1252;
        std::vector<std::string_view> fields;
        while (reader.Next(fields)) {
            // Asked before the record is stored, while records.size() is still the index of the
            // record just read. After the next line it would be one too high.
            if (reader.ReadAsWindows1252()) asWindows1252.push_back(records.size());
            records.emplace_back(fields.begin(), fields.end());
        }
        ASSERT_FALSE(reader.Failure()) << reader.Failure().reason;
        EXPECT_EQ(records, c.records) << "block of " << block;
        EXPECT_EQ(asWindows1252, c.readAsWindows1252) << "block of " << block;
        // Bytes that yield no record, such as a byte order mark, empty lines or a last Ctrl-Z,
        // count as done too. Progress therefore reaches the total at the end of every list.
        EXPECT_EQ(reader.BytesDone(), c.bytes.size()) << "block of " << block;
        EXPECT_EQ(reader.TotalBytes(), c.bytes.size()) << "block of " << block;
    }
}

constexpr TextEncoding kUtf8 = TextEncoding::Utf8;
constexpr TextEncoding kWindows1252 = TextEncoding::Windows1252;

// Some fields traced. In "ab"c"d the second quote closes the field, and what follows is added as
// bytes, the third quote included: abc"d. A line of two separators is a record of three empty
// fields, while the empty line between two CR is none. Of two Ctrl-Z at the end the first stays
// and makes a record. In the last case record C holds a stray EF, so its good C3 A9 is read as two
// Windows-1252 characters as well, which become four bytes of UTF-8.
INSTANTIATE_TEST_SUITE_P(
    Cases, RecordSplitTest,
    ::testing::Values(
        SplitCase{"QuotesHoldCrLfCrLfAndTheSeparator",
                  "A;\"x\ry\";z\r\nB;\"x\ny;\r\nz\"\nC;w",
                  ';',
                  true,
                  kUtf8,
                  {{"A", "x\ry", "z"}, {"B", "x\ny;\r\nz"}, {"C", "w"}}},
        SplitCase{"DoubledQuotesAndBytesAfterTheClosingOne",
                  "A;\"a;\"\"b\"\"\";\"\"\r\nB;\"ab\"c\"d;e\r\n",
                  ';',
                  true,
                  kUtf8,
                  {{"A", "a;\"b\"", ""}, {"B", "abc\"d", "e"}}},
        SplitCase{"AQuoteThatStartsNoFieldIsAByte",
                  "A;x\"y;z\"\nB;x\"\"y\n",
                  ';',
                  true,
                  kUtf8,
                  {{"A", "x\"y", "z\""}, {"B", "x\"\"y"}}},
        SplitCase{"NoQuotingWhenTheLayoutSaysSo", "A|\"x|y\"\n", '|', false, kUtf8, {{"A", "\"x", "y\""}}},
        SplitCase{"AQuoteNeverClosedRunsToTheEnd", "A;\"x\r\nB;y\r\n", ';', true, kUtf8, {{"A", "x\r\nB;y\r\n"}}},
        SplitCase{"EveryLineEndEndsARecordOutsideQuotes",
                  "A;x\r\nB;y\nC;z\rD;w\r\rE;v",
                  ';',
                  true,
                  kUtf8,
                  {{"A", "x"}, {"B", "y"}, {"C", "z"}, {"D", "w"}, {"E", "v"}}},
        SplitCase{"EmptyLinesAreNoRecordsSpacesAndSeparatorsAre",
                  "\r\n\nA;x\r\n\r\n\n\r \r\n;;\n\n",
                  ';',
                  true,
                  kUtf8,
                  {{"A", "x"}, {" "}, {"", "", ""}}},
        SplitCase{"ByteOrderMarkSkippedAtTheStartOnly",
                  "\xEF\xBB\xBF"
                  "A;\xEF\xBB\xBF\n",
                  ';',
                  true,
                  kUtf8,
                  {{"A", "\xEF\xBB\xBF"}}},
        SplitCase{"ACtrlZLastIsNoContent", "A;x\r\n\x1A", ';', true, kUtf8, {{"A", "x"}}},
        SplitCase{"ACtrlZLastEndsAnOpenQuoteOrARecord",
                  "A;x\x1Ay\nB;\"z\x1A",
                  ';',
                  true,
                  kUtf8,
                  {{"A", "x\x1Ay"}, {"B", "z"}}},
        SplitCase{"OnlyTheLastCtrlZGoes", "A;x\n\x1A\x1A", ';', true, kUtf8, {{"A", "x"}, {"\x1A"}}},
        SplitCase{"Windows1252Decoded",
                  "A|Chol\xE9ra \x80\r\nB|\"\xAB\xE9\xBB\"\r\n",
                  '|',
                  true,
                  kWindows1252,
                  {{"A", "Chol\xC3\xA9ra \xE2\x82\xAC"}, {"B", "\xC2\xAB\xC3\xA9\xC2\xBB"}}},
        // In a UTF-8 list, a record that is not UTF-8 is read whole as Windows-1252, quoted or not.
        SplitCase{"ARecordNotUtf8ReadAsWindows1252",
                  "A;Chol\xC3\xA9ra\nB;Fi\xE8vre\nC;\"\xC3\xA9; na\xEF"
                  "f\"\nD;\xE2\x82\xAC\n",
                  ';',
                  true,
                  kUtf8,
                  {{"A", "Chol\xC3\xA9ra"},
                   {"B", "Fi\xC3\xA8vre"},
                   {"C",
                    "\xC3\x83\xC2\xA9; na\xC3\xAF"
                    "f"},
                   {"D", "\xE2\x82\xAC"}},
                  {1, 2}}),
    [](const auto& param) { return std::string(param.param.name); });

// A list in UTF-8 where one record, far past the bytes detection looks at, is Windows-1252.
TEST_F(RecordReaderTest, ARecordNotUtf8PastTheSampleIsReadAsWindows1252) {
    std::string list;
    // Goes on until the list is longer than the sample, so the records added afterwards start
    // beyond the bytes detection looks at.
    for (int k = 0; list.size() <= kLayoutSampleSize; ++k)
        list += "A" + std::to_string(10000 + k) + ";Chol\xC3\xA9ra, forme grave\r\n";
    // One LF ends each record so far, so this count is also the index, from 0, of the record Z99.
    const std::size_t before = std::count(list.begin(), list.end(), '\n');
    // The literal is broken after EF because a hexadecimal escape takes in every hexadecimal digit
    // that follows: the letters d and e would become part of it.
    list +=
        "Z99;Fi\xE8vre typho\xEF"
        "de\r\nZ98;Fi\xC3\xA8vre\r\n";
    WriteFile("liste.csv", list);
    const DetectedLayout found = DetectFileLayout("liste.csv");
    ASSERT_FALSE(found.failure) << found.failure.reason;
    // Without this the rest would prove nothing: in a list taken as Windows-1252 throughout, no
    // single record would need the fallback.
    ASSERT_EQ(found.layout.encoding, TextEncoding::Utf8);
    RecordReader reader;
    ASSERT_TRUE(reader.Open("liste.csv", found.layout));
    std::vector<std::string_view> fields;
    std::vector<std::size_t> asWindows1252;
    std::vector<std::vector<std::string>> last;
    for (std::size_t k = 0; reader.Next(fields); ++k) {
        if (reader.ReadAsWindows1252()) asWindows1252.push_back(k);
        // The records before are counted but not kept, since what matters is the fallback record
        // and the one after it.
        if (k >= before) last.emplace_back(fields.begin(), fields.end());
    }
    EXPECT_FALSE(reader.Failure());
    // Exactly one index: the fallback holds for one record, and Z98, in UTF-8 after it, is read as
    // UTF-8 again.
    EXPECT_EQ(asWindows1252, std::vector<std::size_t>{before});
    EXPECT_EQ(last, (std::vector<std::vector<std::string>>{{"Z99",
                                                            "Fi\xC3\xA8vre typho\xC3\xAF"
                                                            "de"},
                                                           {"Z98", "Fi\xC3\xA8vre"}}));
}

// Lists whose first line is longer than the bytes detection looks at first: found and read whole.
TEST_F(RecordReaderTest, AFirstLineLongerThanTheSample) {
    // Half as long again as the sample, so the sample holds the first separator but not the end of
    // the first line.
    const std::string label(kLayoutSampleSize * 3 / 2, 'x');
    // With further records, and with the long line alone and no line end anywhere in the file.
    for (const std::string& rest : {std::string("\r\nA01;Typhoide\r\nA02;Paratyphoide\r\n"), std::string()}) {
        WriteFile("liste.csv", "A00;" + label + rest);
        const DetectedLayout found = DetectFileLayout("liste.csv");
        ASSERT_FALSE(found.failure) << found.failure.reason;
        EXPECT_EQ(found.layout.separator, ';');
        // The whole first line has a single separator, so two fields, however much of the label
        // detection had to pass over.
        EXPECT_EQ(found.layout.columns, 2u);
        const auto records = ReadAll("liste.csv", found.layout);
        ASSERT_EQ(records.size(), rest.empty() ? 1u : 3u);
        EXPECT_EQ(records[0], (std::vector<std::string>{"A00", label}));
        if (!rest.empty()) {
            EXPECT_EQ(records[2], (std::vector<std::string>{"A02", "Paratyphoide"}));
        }
    }
}

// A file of /proc says it is empty: it is read to its end all the same.
TEST_F(RecordReaderTest, AFileWhoseSizeIsZeroIsReadToItsEnd) {
    // Each line there is a name, a tab and a value, hence the separator expected below. The
    // contents belong to the running process and may differ from one opening to the next, so the
    // checks compare lower bounds and not exact counts.
    const DetectedLayout found = DetectFileLayout("/proc/self/status");
    ASSERT_FALSE(found.failure) << found.failure.reason;
    EXPECT_EQ(found.layout.separator, '\t');
    RecordReader reader;
    ASSERT_TRUE(reader.Open("/proc/self/status", found.layout)) << reader.Failure().reason;
    std::vector<std::string_view> fields;
    ASSERT_TRUE(reader.Next(fields));
    EXPECT_EQ(fields.size(), 2u);
    EXPECT_EQ(fields[0], "Name:");
    std::size_t records = 1;
    while (reader.Next(fields)) ++records;
    EXPECT_FALSE(reader.Failure());
    EXPECT_GT(records, 10u);
    EXPECT_GT(reader.BytesDone(), 0u);
    // The total cannot come from the size the file reports, which is zero; at the end it must have
    // caught up with the bytes read.
    EXPECT_EQ(reader.BytesDone(), reader.TotalBytes());
    // Asks for far more records than the file has lines, so the preview must meet the end and say
    // that it holds everything.
    const Preview preview = ReadFirstRecords("/proc/self/status", found.layout, 1000);
    EXPECT_FALSE(preview.failure);
    EXPECT_TRUE(preview.wholeFile);
    EXPECT_GT(preview.records.size(), 10u);
}

// What could block or never end is refused before anything is read.
TEST_F(RecordReaderTest, PipesAndDevicesAreRefused) {
    // Opening a pipe for reading normally waits for a writer, and none comes here: without the
    // refusal the test would hang instead of failing.
    ASSERT_EQ(::mkfifo("tube", 0600), 0);
    // The refusal goes by the kind of file, not by its contents: /dev/zero has no end, but
    // /dev/null, which ends at once, is refused too.
    for (const char* path : {"tube", "/dev/zero", "/dev/null"}) {
        const DetectedLayout found = DetectFileLayout(path);
        // Detection and the reader each open the path themselves, so both are tried. The reason
        // expected is French for "it is not a regular file".
        EXPECT_EQ(found.failure.fileName, path);
        EXPECT_EQ(found.failure.reason, "ce n'est pas un fichier ordinaire") << path;
        RecordReader reader;
        EXPECT_FALSE(reader.Open(path, found.layout)) << path;
        EXPECT_EQ(reader.Failure().reason, "ce n'est pas un fichier ordinaire") << path;
    }
}

TEST_F(RecordReaderTest, PreviewTellsWhetherItHoldsTheWholeFile) {
    WriteFile("liste.txt", "A1|x\nB2|y\nC3|z\n");
    TextLayout layout;
    layout.separator = '|';
    layout.lineEnd = LineEnding::Lf;
    // Fewer than the three records, exactly three, and more. Three is the delicate one: the
    // preview is full and must still notice that nothing follows.
    for (const std::size_t count : {2, 3, 5}) {
        const Preview preview = ReadFirstRecords("liste.txt", layout, count);
        EXPECT_FALSE(preview.failure);
        EXPECT_EQ(preview.records.size(), std::min<std::size_t>(count, 3)) << count;
        EXPECT_EQ(preview.wholeFile, count >= 3) << count;
        // The last record kept is the second for a count of 2 and the third otherwise, so a
        // preview is cut at its end and not at its start.
        EXPECT_EQ(preview.records.back().front(), count == 2 ? "B2" : "C3");
    }
}

// The most bytes held at once while `run` runs, above those held before.
template <typename Run>
std::size_t MostBytesHeldBy(Run run) {
    // The peak is set back to the present level so that earlier allocations do not count. With 10
    // MB held and a run that climbs to 14, the result is 4. As the peak can only rise from there,
    // the subtraction does not wrap. Nothing else should allocate meanwhile, since the counters
    // belong to the whole program.
    const std::size_t before = heldBytes.load();
    mostHeldBytes.store(before);
    run();
    return mostHeldBytes.load() - before;
}

// A list of a few very wide records: what detection, the preview and the import hold follows the
// longest record, not the number of fields or records.
TEST_F(RecordReaderTest, WideRecordsReadInMemoryBoundByTheLongestRecord) {
    // Each record is about a million bytes, 3 for the code and 2 for each of the other 499999
    // fields, which sets the bound near 40 MB. On a 64-bit machine a view of 16 bytes for each
    // field of one record takes 8 MB and fits; the same for all eight records at once would take
    // 64 MB and does not.
    constexpr std::size_t kFields = 500000;
    std::string fields;
    // Starts at 1 because the code, put in front later, is the first field.
    for (std::size_t k = 1; k < kFields; ++k) fields += ";x";
    const std::string record = "A00" + fields;
    std::string list;
    // The codes run from A00 to A07, all of one length, so `record` measures any of the eight.
    for (int k = 0; k < 8; ++k) list += "A0" + std::to_string(k) + fields + "\r\n";
    WriteFile("large.csv", list);
    // 32 bytes for each byte of the longest record, and a fixed amount.
    const std::size_t bound = 32 * record.size() + (std::size_t{8} << 20);

    DetectedLayout found;
    // The result is assigned inside the measured run, so the memory it keeps counts towards the
    // bound as well.
    EXPECT_LE(MostBytesHeldBy([&] { found = DetectFileLayout("large.csv"); }), bound);
    ASSERT_FALSE(found.failure) << found.failure.reason;
    EXPECT_EQ(found.layout.separator, ';');
    EXPECT_EQ(found.layout.columns, kFields);

    Preview preview;
    EXPECT_LE(MostBytesHeldBy([&] { preview = ReadFirstRecords("large.csv", found.layout, 200); }), bound);
    ASSERT_FALSE(preview.failure) << preview.failure.reason;
    ASSERT_EQ(preview.records.size(), 8u);
    // The preview keeps the first kPreviewFields fields of a record and drops the rest, which is
    // how it stays within the bound.
    EXPECT_EQ(preview.records[7].size(), kPreviewFields);
    EXPECT_EQ(preview.records[7].front(), "A07");
    // All eight records are there, fewer than the 200 asked for, but their fields were cut, so the
    // preview must not claim to hold the whole file.
    EXPECT_FALSE(preview.wholeFile);

    ImportRequest request;
    request.sourcePath = "large.csv";
    request.targetName = "BASE.CSV";
    request.layout = found.layout;
    // The last column, counted from 0, forces the import to go through every field of each record
    // to find its label.
    request.labelColumns = {kFields - 1};
    request.day = "2026-12-14";
    ImportOutcome outcome;
    EXPECT_LE(MostBytesHeldBy([&] { outcome = ImportBase(request); }), bound);
    EXPECT_FALSE(outcome.failure) << outcome.failure.reason;
    EXPECT_EQ(outcome.recordsRead, 8);
    // Every label is the same x but the codes differ, so no line repeats another and all eight are
    // written.
    EXPECT_EQ(outcome.linesWritten, 8);
}

}  // namespace
}  // namespace talvane
