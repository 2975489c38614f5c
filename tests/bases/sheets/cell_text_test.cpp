/*
 * Checks how cell values become list text, and how the rows of a sheet are scored to tell a list
 * of codes from other content. The text functions append to a string the caller holds, so each
 * case starts with an empty one. Scoring gathers rows one at a time and is asked for its result
 * after the last. Each test is a table of cases, to which a new rule adds a line.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CellText.h"
#include "ListSheetChoice.h"

namespace talvane::sheets {
namespace {

// The digit count is a minimum width for whole numbers: 7 at 3 gives 007, while 123 at 2 stays
// whole. The sign is not counted, so -3 at 2 gives -03. Fractions take a decimal comma and no
// padding: 0.5 at 2 gives 0,5.
TEST(CellText, NumbersReadAsCodesKeepTheirZerosAndGainNoDecimals) {
    struct Case {
        double value;
        std::size_t zeroDigits;
        std::string text;
    };
    const std::vector<Case> cases = {
        {1, 2, "01"},          {0, 2, "00"},    {7, 3, "007"},      {123, 2, "123"},
        {1, 0, "1"},           {-3, 2, "-03"},  {4.0, 1, "4"},      {1234567, 0, "1234567"},
        {523.43, 0, "523,43"}, {0.5, 2, "0,5"}, {1e20, 0, "1e+20"}, {-0.25, 0, "-0,25"},
    };
    for (const Case& c : cases) {
        std::string text;
        AppendNumberText(c.value, c.zeroDigits, text);
        EXPECT_EQ(text, c.text) << c.value << " with " << c.zeroDigits << " digits";
    }
}

// Only a format made of zeros from end to end counts, its length being the width. A decimal point
// or a second section, as in 00;-00, gives 0.
TEST(CellText, OnlyAFormatOfZerosAddsZeros) {
    const std::vector<std::pair<std::string, std::size_t>> cases = {
        {"00", 2}, {"000000", 6}, {"0", 1}, {"General", 0}, {"0.00", 0}, {"@", 0}, {"", 0}, {"00;-00", 0},
    };
    for (const auto& [format, digits] : cases) EXPECT_EQ(ZeroDigitsOf(format), digits) << format;
}

// A carriage return and line feed together make one line feed, and a carriage return alone makes
// one too. The last case mixes them: two pairs, then a lone one at the end, give three line feeds.
TEST(CellText, EveryLineEndOfALabelBecomesOneLineFeed) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Exérèse,\r\npar voie haute", "Exérèse,\npar voie haute"},
        {"a\rb", "a\nb"},
        {"a\nb", "a\nb"},
        {"a\r\n\r\nb\r", "a\n\nb\n"},
    };
    for (const auto& [written, read] : cases) {
        std::string text;
        AppendWithLineFeeds(written, text);
        EXPECT_EQ(text, read);
    }
}

// Sets every cell by its position from 0, an empty one included.
SheetRow RowOf(const std::vector<std::string>& cells) {
    SheetRow row;
    for (std::size_t c = 0; c < cells.size(); ++c) row.Set(c, cells[c]);
    return row;
}

// The score depends on the column as a whole, so it is read once all the rows are added.
std::size_t ScoreOf(const std::vector<std::vector<std::string>>& rows) {
    ListSheetScore score;
    for (const auto& cells : rows) score.Add(RowOf(cells));
    return score.Score();
}

TEST(ListSheetChoice, ASheetScoresTheCodesOfItsColumnOfMostlyDifferentCodes) {
    struct Case {
        std::string what;
        std::vector<std::vector<std::string>> rows;
        std::size_t score;
    };
    // The score counts rows, not different codes: three codes given twice score 6, and a heading
    // above three codes scores 4. Two values over eight rows are too few, though three over six
    // are enough. Where two columns qualify with 4 and 3 rows, the result is 4, not 7. The last
    // tokens are 21 bytes long, one past the limit.
    const std::vector<Case> cases = {
        {"a presentation of prose",
         {{"CCAM descriptive à usage PMSI"}, {"Version de l'année"}, {"Voir l'onglet suivant"}},
         0},
        {"a list: its code column",
         {{"Code", "Libellé"}, {"AAFA001", "Exérèse"}, {"AAFA002", "Biopsie"}, {"YYYY010", "Supplément"}},
         4},
        {"an act's rows, one for each activity: its code given again",
         {{"AAFA001", "Exérèse", "1"},
          {"AAFA001", "Exérèse", "4"},
          {"AAFA002", "Biopsie", "1"},
          {"AAFA002", "Biopsie", "4"},
          {"YYYY010", "Supplément", "1"},
          {"YYYY010", "Supplément", "4"}},
         6},
        {"a column of a quarter different values is no code",
         {{"1", "Exérèse de lésion"},
          {"4", "Biopsie du foie"},
          {"1", "Ponction lombaire"},
          {"4", "Suture de plaie"},
          {"1", "Pose de drain"},
          {"4", "Ablation de broche"},
          {"1", "Drainage d'abcès"},
          {"4", "Greffe de peau"}},
         0},
        {"the same value down a column is no code",
         {{"1", "Exérèse de lésion"}, {"1", "Biopsie du foie"}, {"1", "Ponction lombaire"}, {"1", "Suture de plaie"}},
         0},
        {"the best column counts, not their sum", {{"A00", "x1"}, {"A01", "x2"}, {"A02", ""}, {"A03", "x3"}}, 4},
        {"a token longer than 20 bytes is no code", {{"ABCDEFGHIJKLMNOPQRSTU"}, {"ABCDEFGHIJKLMNOPQRSTV"}}, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(ScoreOf(c.rows), c.score) << c.what;
}

}  // namespace
}  // namespace talvane::sheets
