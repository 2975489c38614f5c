/*
 * Checks the CSV export byte for byte. Each test gives answers in Windows-1252 to ExportAnswers,
 * reads the file back whole and compares it with the expected UTF-8 text, BOM and header included.
 * The table of cases covers order, accents, quoting, empty fields and control bytes on a few rows.
 * The last test writes a file of over 1 MiB to check that long output is neither cut nor
 * reordered.
 */
#include <gtest/gtest.h>

#include <string>

#include "AnswerExport.h"
#include "CsvAnswers.h"
#include "ExportTestSupport.h"
#include "TempFolder.h"

namespace talvane {
namespace {

using testing::Answers;
using testing::ListedRows;
using testing::ReadFile;

// The literal is split after the BOM because a hex escape takes in every hex digit that follows:
// unsplit, the C of "Code" would join \xBF. The accented strings below are split before a "d" or
// "c" for the same reason.
constexpr const char* kStart =
    "\xEF\xBB\xBF"
    "Code;Libell\xC3\xA9\r\n";

struct CsvCase {
    const char* name;
    Answers answers;   // Windows-1252
    // A std::string with its own length, since one case holds a NUL byte that would end a C string
    // early.
    std::string rows;  // the file's bytes after the BOM and the header
};

class CsvAnswersTest : public testing::InTempDir, public ::testing::WithParamInterface<CsvCase> {};

TEST_P(CsvAnswersTest, WritesTheExactBytes) {
    const CsvCase& c = GetParam();
    const ExportOutcome outcome = ExportAnswers("reponses.csv", ExportFormat::Csv, ListedRows(c.answers));
    ASSERT_FALSE(outcome.failure) << outcome.failure.reason;
    // The header is not counted: without answers the count is 0, though the file still holds the
    // header line.
    EXPECT_EQ(outcome.rowsWritten, static_cast<std::int64_t>(c.answers.size()));
    EXPECT_EQ(ReadFile("reponses.csv"), kStart + c.rows);
}

// A field is quoted only when it holds a semicolon, a quote, CR or LF, and its own quotes are
// doubled: dit "grave" becomes "dit ""grave""". Empty fields get no quotes, so two of them give a
// lone semicolon.
INSTANTIATE_TEST_SUITE_P(
    Cases, CsvAnswersTest,
    ::testing::Values(
        CsvCase{"NoAnswerGivesTheHeaderAlone", {}, ""},
        CsvCase{"RowsInTheirOrder",
                {{"S72.0", "fracture du col du femur"}, {"A00.0", "cholera"}, {"S72.1", "fracture pertrochanterienne"}},
                "S72.0;fracture du col du femur\r\nA00.0;cholera\r\nS72.1;fracture pertrochanterienne\r\n"},
        CsvCase{"CodesKeepTheirForm", {{"0001", "premiere"}, {"AAFA001", "acte"}}, "0001;premiere\r\nAAFA001;acte\r\n"},
        // Windows-1252 to UTF-8: é, É, œ, the euro sign, the no-break space, ’.
        CsvCase{"AccentsInUtf8",
                {{"J45",
                  "asthme s\xE9v\xE8re \x9C"
                  "d\xE8me"},
                 {"Z00",
                  "\xC9tat \x80\xA0"
                  "co\xFBt\x92s"}},
                "J45;asthme s\xC3\xA9v\xC3\xA8re \xC5\x93"
                "d\xC3\xA8me\r\n"
                "Z00;\xC3\x89tat \xE2\x82\xAC\xC2\xA0"
                "co\xC3\xBBt\xE2\x80\x99s\r\n"},
        CsvCase{"SemicolonQuoted", {{"A01", "typhoide; paratyphoide"}}, "A01;\"typhoide; paratyphoide\"\r\n"},
        CsvCase{"QuotesDoubled",
                {{"A02", "dit \"grave\""}, {"A\"3", "x"}},
                "A02;\"dit \"\"grave\"\"\"\r\n\"A\"\"3\";x\r\n"},
        CsvCase{"LineEndsQuoted",
                {{"A04", "un\r\ndeux"}, {"A05", "trois\nquatre"}, {"A06", "cinq\rsix"}},
                "A04;\"un\r\ndeux\"\r\nA05;\"trois\nquatre\"\r\nA06;\"cinq\rsix\"\r\n"},
        CsvCase{
            "QuotedWithAccents", {{"A07", "\xE9t\xE9; \"\xE0\""}}, "A07;\"\xC3\xA9t\xC3\xA9; \"\"\xC3\xA0\"\"\"\r\n"},
        CsvCase{"EmptyFields", {{"A08", ""}, {"", "sans code"}, {"", ""}}, "A08;\r\n;sans code\r\n;\r\n"},
        // Nothing else is changed: blanks, a tab, a NUL and other control bytes stay as they are.
        CsvCase{"OtherBytesUnchanged",
                {{" A09 ",
                  "\tun\x01"
                  "deux\x7F"},
                 {"A10", std::string("z\0z", 3)}},
                std::string(" A09 ;\tun\x01"
                            "deux\x7F\r\nA10;z\0z\r\n",
                            26)}),
    [](const auto& param) { return std::string(param.param.name); });

class CsvAnswersWholeTest : public testing::InTempDir {};

// Answers larger than the writer's buffer come out whole and in order.
TEST_F(CsvAnswersWholeTest, ManyAnswersWhole) {
    Answers answers;
    std::string expected = kStart;
    for (int i = 0; i < 40000; ++i) {
        const std::string code = std::to_string(i).insert(0, 1, 'C');
        // Every seventh label, from 0 on, holds a semicolon, so quoted and plain fields alternate
        // throughout the file.
        const std::string label = "libell\xE9 num\xE9ro " + std::to_string(i) + (i % 7 == 0 ? ";x" : "");
        answers.emplace_back(code, label);
        expected += code + ";";
        std::string field;
        // The expected field comes from the export's own helper, so this test checks that rows are
        // whole and in order; the quoting itself is checked by the literal cases above.
        AppendCsvField(label, field);
        expected += field + "\r\n";
    }
    ASSERT_FALSE(ExportAnswers("grand.csv", ExportFormat::Csv, ListedRows(answers)).failure);
    const std::string written = ReadFile("grand.csv");
    // Most rows take 31 bytes or more, which gives about 1.2 million bytes. Shortening the labels
    // or the loop could bring the file under this size.
    EXPECT_GT(written.size(), std::size_t{1} << 20);
    EXPECT_EQ(written, expected);
}

}  // namespace
}  // namespace talvane
