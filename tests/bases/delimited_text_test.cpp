// The layout of a delimited list found from its first bytes, and its records read across blocks.

#include <algorithm>
#include <string>
#include <vector>

#include "DelimitedText.h"
#include "TempFolder.h"

namespace talvane {
namespace {

using testing::WriteFile;

struct SampleCase {
    const char* name;
    std::string sample;
    bool wholeFile;
    LayoutChoices chosen;
    TextEncoding encoding;
    LineEnding lineEnd;
    char separator;
    bool quoted;
    bool header;
    std::size_t columns;
};

void PrintTo(const SampleCase& c, std::ostream* os) { *os << c.name; }

class DetectLayoutTest : public ::testing::TestWithParam<SampleCase> {};

TEST_P(DetectLayoutTest, FindsWhatWasNotChosen) {
    const SampleCase& c = GetParam();
    const DetectedLayout found = DetectLayout(c.sample, c.wholeFile, c.chosen);
    ASSERT_FALSE(found.failure) << found.failure.reason;
    EXPECT_EQ(found.layout.encoding, c.encoding);
    EXPECT_EQ(found.layout.lineEnd, c.lineEnd);
    EXPECT_EQ(found.layout.separator, c.separator);
    EXPECT_EQ(found.layout.quoted, c.quoted);
    EXPECT_EQ(found.layout.header, c.header);
    EXPECT_EQ(found.layout.columns, c.columns);
}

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
            "NoHeader", "A1|Nom\nB2|x\nC3|y\n", true, {}, TextEncoding::Utf8, LineEnding::Lf, '|', false, false, 2}),
    [](const auto& param) { return std::string(param.param.name); });

class RecordReaderTest : public testing::InTempDir {};

std::vector<std::vector<std::string>> ReadAll(const std::string& path, const TextLayout& layout) {
    RecordReader reader;
    EXPECT_TRUE(reader.Open(path, layout)) << reader.Failure().reason;
    std::vector<std::vector<std::string>> records;
    std::vector<std::string_view> fields;
    while (reader.Next(fields)) records.emplace_back(fields.begin(), fields.end());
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
    for (std::size_t before = 1; before <= tricky.size() + 1; ++before) {
        std::string list;
        const std::string filler = "P;" + std::string(60, 'x') + "\r\n";
        const std::size_t edge = std::size_t{1} << 20;
        while (list.size() + filler.size() < edge - before) list += filler;
        const std::size_t records = list.size() / filler.size();
        const std::size_t padding = edge - before - list.size() - 2;
        list += std::string(padding, 'y') + "\r\n";
        list += tricky + "Z;fin";
        WriteFile("liste.csv", list);
        const auto read = ReadAll("liste.csv", layout);
        ASSERT_EQ(read.size(), records + 3) << before;
        EXPECT_EQ(read[records], std::vector<std::string>{std::string(padding, 'y')}) << before;
        EXPECT_EQ(read[records + 1], (std::vector<std::string>{"Q", "a\"b;c\r\nd"})) << before;
        EXPECT_EQ(read[records + 2], (std::vector<std::string>{"Z", "fin"})) << before;
    }
}

TEST_F(RecordReaderTest, ByteOrderMarkOutOfTheFirstFieldAndWindows1252Decoded) {
    TextLayout layout;
    layout.separator = '|';
    layout.lineEnd = LineEnding::Lf;
    WriteFile("utf8.txt",
              "\xEF\xBB\xBF"
              "A00|x\n");
    EXPECT_EQ(ReadAll("utf8.txt", layout), (std::vector<std::vector<std::string>>{{"A00", "x"}}));
    layout.encoding = TextEncoding::Windows1252;
    WriteFile("cp1252.txt", "A00|Chol\xE9ra \x80\r\n\n|\n");
    // A CR before the LF ends the line with it; an empty line is one empty field.
    EXPECT_EQ(ReadAll("cp1252.txt", layout),
              (std::vector<std::vector<std::string>>{{"A00", "Chol\xC3\xA9ra \xE2\x82\xAC"}, {""}, {"", ""}}));
}

TEST_F(RecordReaderTest, TheLayoutsLineEndEndsRecordsTheOtherLineEndBytesAreContent) {
    struct LineEndCase {
        LineEnding lineEnd;
        std::string bytes;
        std::vector<std::vector<std::string>> records;
    };
    const LineEndCase cases[] = {
        {LineEnding::CrLf, "A|x\r\nB|y\nz\rw\r\nC|v", {{"A", "x"}, {"B", "y\nz\rw"}, {"C", "v"}}},
        {LineEnding::Lf, "A|x\r\nB|y\rz\nC|v\n", {{"A", "x"}, {"B", "y\rz"}, {"C", "v"}}},
        {LineEnding::Cr, "A|x\rB|y\nz\rC|v\r", {{"A", "x"}, {"B", "y\nz"}, {"C", "v"}}},
    };
    for (const LineEndCase& c : cases) {
        TextLayout layout;
        layout.separator = '|';
        layout.lineEnd = c.lineEnd;
        WriteFile("liste.txt", c.bytes);
        EXPECT_EQ(ReadAll("liste.txt", layout), c.records) << static_cast<int>(c.lineEnd);
    }
}

TEST_F(RecordReaderTest, PreviewTellsWhetherItHoldsTheWholeFile) {
    WriteFile("liste.txt", "A1|x\nB2|y\nC3|z\n");
    TextLayout layout;
    layout.separator = '|';
    layout.lineEnd = LineEnding::Lf;
    for (const std::size_t count : {2, 3, 5}) {
        const Preview preview = ReadFirstRecords("liste.txt", layout, count);
        EXPECT_FALSE(preview.failure);
        EXPECT_EQ(preview.records.size(), std::min<std::size_t>(count, 3)) << count;
        EXPECT_EQ(preview.wholeFile, count >= 3) << count;
        EXPECT_EQ(preview.records.back().front(), count == 2 ? "B2" : "C3");
    }
}

}  // namespace
}  // namespace talvane
