/*
 * Checks the text report of a search byte by byte: a heading, the query, the base, the number of
 * answers, then one line per answer. BuildReport takes the six query fields, a SearchState giving
 * the file name and the count, and the rows through the ReportRows interface, which FakeGrid fills
 * from a map. The count in the state decides how many rows are printed, whatever the grid holds.
 * Some tests compare the whole stream, others split it with Lines and look at single lines by
 * index.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "Report.h"

namespace talvane {
namespace {

// Rows kept like the grid keeps them: any row may hold text, rows never written are empty.
class FakeGrid final : public ReportRows {
public:
    void Put(std::int32_t row, std::string code, std::string label) {
        rows_[row] = {std::move(code), std::move(label)};
    }
    std::string_view Code(std::int32_t row) const override {
        const auto it = rows_.find(row);
        // The view points into the stored string and is good until the same row is written again;
        // writing other rows does not move it, as map entries stay where they are.
        return it == rows_.end() ? std::string_view() : std::string_view(it->second.first);
    }
    std::string_view Label(std::int32_t row) const override {
        const auto it = rows_.find(row);
        return it == rows_.end() ? std::string_view() : std::string_view(it->second.second);
    }

private:
    std::map<std::int32_t, std::pair<std::string, std::string>> rows_;
};

// The report's lines: split at each LF, with the CR before it removed.
std::vector<std::string> Lines(const std::string& stream) {
    std::vector<std::string> lines;
    std::string current;
    for (const char c : stream) {
        if (c == '\n') {
            // The heading ends in "\n\r\n": its LF closes the heading line, and the CR LF then
            // gives an empty line. The count line ends the same way, so the answers start at index
            // 6.
            if (!current.empty() && current.back() == '\r') current.pop_back();
            lines.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    // EXPECT and not ASSERT, since ASSERT can only be used in a function that returns void.
    EXPECT_TRUE(current.empty()) << "the stream must end with a line end";
    return lines;
}

const std::string kQueryPrefix =
    "R\xE9"
    "sultat de la requ\xE8"
    "te : ";

SearchState StateFor(const std::string& source, std::int32_t count) {
    SearchState state;
    state.CurrentSourceFile = source;
    state.ResultCount = count;
    return state;
}

TEST(BuildReport, WholeStreamWithItsExtraLineFeeds) {
    FakeGrid grid;
    grid.Put(0, "S72.0", "fracture du col du f\xE9mur");
    grid.Put(1, "S82.1", "fracture de l'extr\xE9mit\xE9 sup\xE9rieure du tibia");
    grid.Put(2, "S99.9", "row beyond the count, never printed");
    const QueryFields fields = {"FRACTURE", "COL", "", "F\xC9MUR", "", "OS"};

    // The query line is the six fields with a slash after each of the first three and one before
    // each of the last three, " ou " in the middle. The empty third field thus leaves "COL// ou /"
    // and the empty fifth "F\xC9MUR//OS". The literals are split before "es" because the e would
    // be read as a further digit of \xE9.
    const std::string expected =
        "- Talvane des Diagnostics et Actes -\n\r\n"
        "R\xE9"
        "sultat de la requ\xE8"
        "te : FRACTURE/COL// ou /F\xC9MUR//OS\r\n"
        "Base de donn\xE9"
        "es : CIM97.CSV\r\n"
        "2 Occurences trouv\xE9"
        "es.\n\r\n"
        "S72.0 - fracture du col du f\xE9mur\r\n"
        "S82.1 - fracture de l'extr\xE9mit\xE9 sup\xE9rieure du tibia\r\n";
    EXPECT_EQ(BuildReport(fields, StateFor("CIM97.CSV", 2), grid), expected);
}

TEST(BuildReport, BeforeAnySearchOnlyTheHeading) {
    const FakeGrid grid;
    const auto lines = Lines(BuildReport(QueryFields{}, StateFor("CIM97.CSV", 0), grid));
    const std::vector<std::string> expected = {
        "- Talvane des Diagnostics et Actes -",
        "",
        kQueryPrefix + "/// ou ///",
        "Base de donn\xE9"
        "es : CIM97.CSV",
        "0 Occurences trouv\xE9"
        "es.",
        "",
    };
    EXPECT_EQ(lines, expected);
}

struct QueryLineCase {
    const char* name;
    QueryFields fields;
    std::string line;
};

void PrintTo(const QueryLineCase& c, std::ostream* os) { *os << c.name; }

class QueryLine : public testing::TestWithParam<QueryLineCase> {};

// A slash typed in a field is not marked in any way: "a/b" looks like two fields in the line.
TEST_P(QueryLine, FieldsAsTheyStand) {
    const FakeGrid grid;
    const auto lines = Lines(BuildReport(GetParam().fields, StateFor("CDAM97.CSV", 0), grid));
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[2], kQueryPrefix + GetParam().line);
}

INSTANTIATE_TEST_SUITE_P(BuildReport, QueryLine,
                         testing::Values(
                             // Empty fields keep their slashes; nothing is defaulted from the first field.
                             QueryLineCase{"OnlyFirst", {"FRACTURE", "", "", "", "", ""}, "FRACTURE/// ou ///"},
                             QueryLineCase{"OnlySynonymLast", {"", "", "", "", "", "OS"}, "/// ou ///OS"},
                             // No case change and no trimming: lower case, spaces and high bytes stay as typed.
                             QueryLineCase{"AsTyped",
                                           {"fracture ", " col",
                                            "\x8C"
                                            "IL",
                                            "a/b", "\xFF", ";"},
                                           "fracture / col/\x8C"
                                           "IL/ ou /a/b/\xFF/;"}),
                         [](const testing::TestParamInfo<QueryLineCase>& param) {
                             return std::string(param.param.name);
                         });

TEST(BuildReport, OneLinePerAnswerEmptyCodeKeepsItsDash) {
    FakeGrid grid;
    grid.Put(0, "A00", "chol\xE9ra");
    grid.Put(1, "", "libell\xE9 sans code");
    grid.Put(2, "A02.0", "");
    grid.Put(3, "A03", "not an answer of this search");
    const auto lines = Lines(BuildReport(QueryFields{"CHOL"}, StateFor("OUT.CSV", 3), grid));
    // Six lines come before the answers, and row 3 is left out by the count of 3. This has to be
    // an ASSERT, as the lines below are read by index.
    ASSERT_EQ(lines.size(), 6u + 3u);
    EXPECT_EQ(lines[3],
              "Base de donn\xE9"
              "es : OUT.CSV");
    EXPECT_EQ(lines[4],
              "3 Occurences trouv\xE9"
              "es.");
    EXPECT_EQ(lines[6], "A00 - chol\xE9ra");
    EXPECT_EQ(lines[7], " - libell\xE9 sans code");
    EXPECT_EQ(lines[8], "A02.0 - ");
}

// After the clear command the fields and rows 0 to 500 are empty but the count stays: the report
// still lists that many lines, empty ones as " - " and rows above 500 with their text.
TEST(BuildReport, AfterClearListsTheKeptCount) {
    FakeGrid grid;
    grid.Put(501, "Z99", "ligne 502");
    grid.Put(502, "Z99.1", "ligne 503");
    grid.Put(503, "Z99.2", "beyond the count");
    const auto lines = Lines(BuildReport(QueryFields{}, StateFor("CIM97.CSV", 503), grid));
    // A count of 503 means rows 0 to 502. Rows 0 to 500 were never put in the grid and read as
    // empty, like cleared ones; 501 and 502 keep their text, and 503 lies past the count.
    ASSERT_EQ(lines.size(), 6u + 503u);
    EXPECT_EQ(lines[2], kQueryPrefix + "/// ou ///");
    EXPECT_EQ(lines[4],
              "503 Occurences trouv\xE9"
              "es.");
    for (int row = 0; row < 501; ++row) EXPECT_EQ(lines[6 + row], " - ") << "row " << row;
    EXPECT_EQ(lines[6 + 501], "Z99 - ligne 502");
    EXPECT_EQ(lines[6 + 502], "Z99.1 - ligne 503");
}

TEST(BuildReport, LabelBytesPassUnchanged) {
    // NUL and every byte 0x80-0xFF are label content like any other, copied as they are.
    std::string label("a\0b", 3);
    // The counter is an int because an unsigned char could never exceed 0xFF and the loop would
    // not end.
    for (int b = 0x80; b <= 0xFF; ++b) label += static_cast<char>(b);
    FakeGrid grid;
    grid.Put(0, "X", label);
    const std::string stream = BuildReport(QueryFields{}, StateFor("CIM97.CSV", 1), grid);
    // The label is 3 + 128 = 131 bytes, so the last 133 bytes of the stream are compared: the
    // label and its CR LF. std::string compares by length, so the NUL does not cut the check
    // short.
    EXPECT_EQ(stream.substr(stream.size() - label.size() - 2), label + "\r\n");
}

}  // namespace
}  // namespace talvane
