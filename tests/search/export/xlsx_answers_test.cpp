/*
 * Checks the XLSX export in three ways. Answers are exported and read back as records, to show
 * that no text is lost or altered. The XML parts of the written file are then searched with
 * regular expressions for what the records cannot show: cell types, bold header, sheet name. Last,
 * the column widths stated in the sheet are compared with the length of the longest texts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "AnswerExport.h"
#include "Cp1252.h"
#include "ExportTestSupport.h"
#include "TempFolder.h"
#include "XlsxAnswers.h"

namespace talvane {
namespace {

using testing::Answers;
using testing::ListedRows;
using testing::SheetRecords;
using testing::ZipPart;

using Records = std::vector<std::vector<std::string>>;

// The records the import reads back: the header, then each answer in UTF-8, a row ending at its
// last filled cell.
Records Expected(const Answers& answers) {
    // The header is there even without answers, so the "NoAnswer" case expects one record, not
    // none.
    Records records{{"Code", "Libell\xC3\xA9"}};
    for (const auto& [code, label] : answers) {
        std::vector<std::string> fields{cp1252::ToUtf8(code)};
        // An empty label adds no field: {"A08", ""} is expected as the single field "A08".
        if (!label.empty()) fields.push_back(cp1252::ToUtf8(label));
        records.push_back(fields);
    }
    return records;
}

struct XlsxCase {
    const char* name;
    Answers answers;  // Windows-1252
};

class XlsxAnswersTest : public testing::InTempDir, public ::testing::WithParamInterface<XlsxCase> {};

TEST_P(XlsxAnswersTest, ReadsBackAsWritten) {
    const XlsxCase& c = GetParam();
    const ExportOutcome outcome = ExportAnswers("reponses.xlsx", ExportFormat::Xlsx, ListedRows(c.answers));
    ASSERT_FALSE(outcome.failure) << outcome.failure.reason;
    EXPECT_EQ(outcome.rowsWritten, static_cast<std::int64_t>(c.answers.size()));
    EXPECT_EQ(SheetRecords("reponses.xlsx"), Expected(c.answers));
}

// "_x0041_" is how SpreadsheetML escapes the letter A, so a label with those seven characters must
// be escaped itself to come back as typed and not as "A". The NUL case gives its length, 7,
// because the literal would otherwise stop at the NUL.
INSTANTIATE_TEST_SUITE_P(
    Cases, XlsxAnswersTest,
    ::testing::Values(
        XlsxCase{"NoAnswer", {}},
        XlsxCase{
            "RowsInTheirOrder",
            {{"S72.0", "fracture du col du femur"}, {"A00.0", "cholera"}, {"S72.1", "fracture pertrochanterienne"}}},
        XlsxCase{"CodesThatLookLikeNumbers", {{"0001", "premiere"}, {"007", "x"}, {"1E5", "y"}, {"12", "z"}}},
        XlsxCase{"Accents",
                 {{"J45",
                   "asthme s\xE9v\xE8re \x9C"
                   "d\xE8me"},
                  {"Z00", "\xC9tat \x80 co\xFBt\x92s"}}},
        XlsxCase{"SignsOfCsvAndXml", {{"A01", "a;b \"c\" <d> & 'e'"}, {"A02", "un\ndeux\ttrois"}}},
        XlsxCase{"EmptyLabel", {{"A08", ""}, {"A09", "suite"}}},
        XlsxCase{"BlanksKept", {{"A10", "  deux blancs devant et derriere  "}}},
        // Characters XML cannot hold, and text that reads like SpreadsheetML's own escapes.
        XlsxCase{"ControlsAndEscapeLookalikes",
                 {{"A11", std::string("nul\0ici", 7)},
                  {"A12",
                   "un\x01"
                   "deux\x1F"},
                  {"A13", "_x0041_ et _x00e9_"},
                  {"A14", "_x005F_ _x12_ _xZZZZ_ __x0041__"}}}),
    [](const auto& param) { return std::string(param.param.name); });

// The attribute `name` of an XML element's text, "" when it has none.
std::string Attribute(const std::string& element, const std::string& name) {
    // The leading space keeps a short name such as "t" from matching the end of a longer one such
    // as "ht". The name goes into the pattern as it is, so it must hold no regex signs.
    const std::regex pattern(" " + name + "=\"([^\"]*)\"");
    std::smatch found;
    return std::regex_search(element, found, pattern) ? found[1].str() : std::string();
}

std::vector<std::string> Elements(const std::string& xml, const std::string& pattern) {
    std::vector<std::string> found;
    // Kept in a variable because the iterator refers to the regex for as long as it runs.
    const std::regex element(pattern);
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), element); it != std::sregex_iterator(); ++it)
        found.push_back(it->str());
    return found;
}

class XlsxFormTest : public testing::InTempDir {};

// Every cell is text, never a number; the header's are bold, the answers' are not.
TEST_F(XlsxFormTest, CellsAreTextAndTheHeaderIsBold) {
    const Answers answers{{"0001", "premiere"}, {"12", "4"}, {"AAFA001", "acte"}};
    ASSERT_FALSE(ExportAnswers("r.xlsx", ExportFormat::Xlsx, ListedRows(answers)).failure);
    const std::string sheet = ZipPart("r.xlsx", "xl/worksheets/sheet1.xml");
    // The space after "<c" leaves out the <col> and <cols> elements.
    const std::vector<std::string> cells = Elements(sheet, "<c [^>]*>");
    // Two header cells and three answers of two cells each.
    ASSERT_EQ(cells.size(), 8U);
    for (const std::string& cell : cells) {
        const std::string type = Attribute(cell, "t");
        EXPECT_TRUE(type == "inlineStr" || type == "s") << cell;
    }
    EXPECT_EQ(sheet.find("<v>"), std::string::npos);  // no value that a sheet could take for a number
    // The text stands in the sheet itself, with its leading zeros.
    EXPECT_NE(sheet.find("<t>0001</t>"), std::string::npos);

    const std::string styles = ZipPart("r.xlsx", "xl/styles.xml");
    // The lazy match ends each font at its own closing tag, so that positions in the list are the
    // font numbers.
    const std::vector<std::string> fonts = Elements(styles, "<font>.*?</font>|<font/>");
    // Cut down to <cellXfs> because <cellStyleXfs> holds <xf> elements too, and a cell's "s"
    // counts only those of <cellXfs>.
    const std::string cellFormats = styles.substr(styles.find("<cellXfs"));
    const std::vector<std::string> formats =
        Elements(cellFormats.substr(0, cellFormats.find("</cellXfs>")), "<xf [^>]*>");
    // Follows a cell to its font: "s" picks the format, whose "fontId" picks the font, which is
    // bold if it holds <b/>. A missing attribute reads as "" and so as 0, the default format. An
    // index past either list counts as not bold.
    const auto bold = [&](const std::string& cell) {
        const std::size_t format = std::strtoul(Attribute(cell, "s").c_str(), nullptr, 10);
        if (format >= formats.size()) return false;
        const std::size_t font = std::strtoul(Attribute(formats[format], "fontId").c_str(), nullptr, 10);
        return font < fonts.size() && fonts[font].find("<b/>") != std::string::npos;
    };
    // Cells come in document order, so the first two are the header's.
    for (std::size_t i = 0; i < cells.size(); ++i) EXPECT_EQ(bold(cells[i]), i < 2) << cells[i];

    const std::string workbook = ZipPart("r.xlsx", "xl/workbook.xml");
    EXPECT_EQ(Elements(workbook, "<sheet [^>]*>").size(), 1U);
    EXPECT_EQ(Attribute(Elements(workbook, "<sheet [^>]*>").at(0), "name"), "R\xC3\xA9ponses");
}

struct WidthCase {
    const char* name;
    std::size_t codeLength, labelLength;
    int codeWidth, labelWidth;  // in characters, as the sheet states them (whole part)
};

class XlsxWidthTest : public testing::InTempDir, public ::testing::WithParamInterface<WidthCase> {};

TEST_P(XlsxWidthTest, ColumnsFitTheLongestTextWithinBounds) {
    const WidthCase& c = GetParam();
    // The long answer stands between two short ones, so a width taken from the first or last row
    // would fail.
    const Answers answers{{"A", "b"}, {std::string(c.codeLength, 'C'), std::string(c.labelLength, 'L')}, {"D", "e"}};
    ASSERT_FALSE(ExportAnswers("r.xlsx", ExportFormat::Xlsx, ListedRows(answers)).failure);
    const std::vector<std::string> columns = Elements(ZipPart("r.xlsx", "xl/worksheets/sheet1.xml"), "<col [^>]*>");
    ASSERT_EQ(columns.size(), 2U);
    // Only the whole part is compared, which leaves the sheet free to state a fraction.
    EXPECT_EQ(static_cast<int>(std::floor(std::stod(Attribute(columns[0], "width")))), c.codeWidth);
    EXPECT_EQ(static_cast<int>(std::floor(std::stod(Attribute(columns[1], "width")))), c.labelWidth);
}

// Between the bounds a column is two characters wider than its longest text: 12 gives 14 and 60
// gives 62. Codes stay within 10 to 30 and labels within 20 to 100, so a label of 500 gives 100.
INSTANTIATE_TEST_SUITE_P(Cases, XlsxWidthTest,
                         ::testing::Values(WidthCase{"ShortTextsTakeTheLeast", 3, 5, 10, 20},
                                           WidthCase{"ByContent", 12, 60, 14, 62},
                                           WidthCase{"LongTextsAreCapped", 40, 500, 30, 100}),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace talvane
