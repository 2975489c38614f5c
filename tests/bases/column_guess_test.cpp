// The code and label columns proposed for a list: from its records, and from a list's file as
// both front ends find them (the layout and its header first, then the columns).

#include "ColumnGuess.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DelimitedText.h"
#include "TempFolder.h"

namespace talvane {
namespace {

using Records = std::vector<std::vector<std::string>>;

struct GuessCase {
    const char* name;
    Records records;
    bool header;
    std::size_t code;
    std::size_t label;
};

void PrintTo(const GuessCase& c, std::ostream* os) { *os << c.name; }

class ColumnGuessTest : public ::testing::TestWithParam<GuessCase> {};

TEST_P(ColumnGuessTest, FindsTheCodeAndTheLabel) {
    const GuessCase& c = GetParam();
    const ColumnGuess guess = GuessColumns(c.records, c.header);
    EXPECT_EQ(guess.code, c.code);
    EXPECT_EQ(guess.label, c.label);
}

const GuessCase kGuessCases[] = {
    // code, a type, a short label and a full one: the full label, not the second column
    {"ShortAndFullLabels",
     {{"Code", "Type", "Libellé court", "Libellé complet"},
      {"A00", "0", "Choléra", "Choléra"},
      {"A00.0", "1", "Choléra dû à Vibrio", "Choléra dû à Vibrio cholerae 01, biovar cholerae"}},
     true,
     0,
     3},
    // no header: the first column of short words, the longest of the others
    {"NoHeader",
     {{"A00", "1", "CHOLERA DU A VIBRIO CHOLERAE 01, BIOVAR CHOLERAE"}, {"A01", "2", "FIEVRE TYPHOIDE"}},
     false,
     0,
     2},
    // a row number with spaces before the code, no header: the code is the first column of words
    {"CodeAfterANumberedTitle",
     {{"ligne 1", "AAFA001", "Exérèse de lésion", "1"}, {"ligne 2", "AAFA002", "Évacuation d'hématome", "1"}},
     false,
     1,
     2},
    // named columns win over where they stand: "Code acte" after an identifier, a long comment
    // that is not a label
    {"NamedColumns",
     {{"Identifiant", "Code acte", "Commentaire", "Intitulé"},
      {"17", "AAFA001", "à ne pas coder avec une autre exérèse du même temps opératoire", "Exérèse"},
      {"18", "AAFA002", "", "Évacuation"}},
     true,
     1,
     3},
    // two columns
    {"CodeAndLabel", {{"A00", "CHOLERA"}, {"", "sans code"}}, false, 0, 1},
    // one column: nothing to import
    {"OneColumn", {{"A00"}, {"A01"}}, false, 0, 0},
    // codes padded with spaces are codes; a type of a handful of values is not, though first
    {"PaddedCodesAfterAType",
     {{"0", "A00     ", "Choléra"},
      {"0", "A01     ", "Fièvre typhoïde"},
      {"3", "A02     ", "Autres salmonelloses"},
      {"0", "A03     ", "Shigellose"}},
     false,
     1,
     2},
    // a code met twice in a short sample is still a code column: one repeat is allowed
    {"ACodeGivenTwice",
     {{"AAFA001", "Exérèse", "x"}, {"AAFA002", "Biopsie", "y"}, {"AAFA001", "Doublon", "z"}},
     false,
     0,
     1},
};

INSTANTIATE_TEST_SUITE_P(Lists, ColumnGuessTest, ::testing::ValuesIn(kGuessCases),
                         [](const ::testing::TestParamInfo<GuessCase>& list) { return std::string(list.param.name); });

// A list's file and what is proposed for it: the header as found, then the columns.
struct ListCase {
    const char* name;
    std::string bytes;  // the list, or a fixture's name when `fixture`
    bool fixture;
    bool header;
    std::size_t code;
    std::size_t label;
};

void PrintTo(const ListCase& c, std::ostream* os) { *os << c.name; }

class ListGuessTest : public testing::InTempDir, public ::testing::WithParamInterface<ListCase> {};

TEST_P(ListGuessTest, ProposesTheHeaderTheCodeAndTheLabel) {
    const ListCase& c = GetParam();
    std::string path = "liste.txt";
    if (c.fixture)
        path = std::string(TALVANE_IMPORT_FIXTURES) + "/" + c.bytes;
    else
        testing::WriteFile(path, c.bytes);
    const DetectedLayout found = DetectFileLayout(path);
    ASSERT_FALSE(found.failure) << found.failure.reason;
    EXPECT_EQ(found.layout.header, c.header);
    const Preview first = ReadFirstRecords(path, found.layout, 200);
    ASSERT_FALSE(first.failure) << first.failure.reason;
    const ColumnGuess guess = GuessColumns(first.records, found.layout.header);
    EXPECT_EQ(guess.code, c.code);
    EXPECT_EQ(guess.label, c.label);
}

// Twelve records of a medicine list: a flag of two values, then its numeric code, then a label.
std::string FlagBeforeNumericCodes() {
    std::string list;
    for (int k = 0; k < 12; ++k)
        list += std::string(k % 3 == 0 ? "2" : "1") + ";" + std::to_string(9200100 + k * 7) + ";Comprim\xC3\xA9 " +
                std::to_string(k + 1) + " mg\r\n";
    return list;
}

INSTANTIATE_TEST_SUITE_P(
    Lists, ListGuessTest,
    ::testing::Values(
        // no header, '|' between a padded code, three types and a short and a long label
        ListCase{"KitFile", "kit-atih-libcim10multi.txt", true, false, 0, 5},
        ListCase{"CodeLibelleHeader",
                 "CODE;LIBELLE\r\nA00;Chol\xC3\xA9ra\r\nA01;Fi\xC3\xA8vre typho\xC3\xAF"
                 "de\r\n",
                 false, true, 0, 1},
        ListCase{"NamedColumnsWhereverTheyStand",
                 "Libell\xE9 long|Code CIM|Type\r\nChol\xE9ra|A00|0\r\nFi\xE8vre typho\xEF"
                 "de|A01|0\r\n",
                 false, true, 1, 0},
        // the first record is the first entry, though the next label holds a digit
        ListCase{"NoHeaderADigitInTheNextLabel",
                 "A00;Chol\xC3\xA9ra\r\nA01;\"Typho\xC3\xAF"
                 "de, 2 formes\"\r\n",
                 false, false, 0, 1},
        ListCase{"NoHeaderACodeLikeNextLabel", "A00;Chol\xC3\xA9ra\r\nU071;COVID-19\r\n", false, false, 0, 1},
        // a first label starting with "Code" is no column title: nothing is dropped or swapped
        ListCase{"FirstLabelCodeine", "T40|Cod\xE9ine et d\xE9riv\xE9s\r\nT41|Anesth\xE9siques\r\n", false, false, 0,
                 1},
        ListCase{"FirstLabelTheWordCode", "Z04;Code rouge\r\nZ00;Examen g\xC3\xA9n\xC3\xA9ral\r\n", false, false, 0, 1},
        // a header alone: a header still, with no record after it
        ListCase{"HeaderOnly", "Code;Libell\xC3\xA9\r\n", false, true, 0, 1},
        ListCase{"FlagBeforeNumericCodes", FlagBeforeNumericCodes(), false, false, 1, 2},
        ListCase{"ShortAndLongLabelsNoHeader",
                 "A00|Chol\xE9ra|Chol\xE9ra\r\nA000|Chol\xE9ra \xE0 V. cholerae|Chol\xE9ra \xE0 Vibrio cholerae 01, "
                 "biovar cholerae\r\nA009|Chol\xE9ra SAI|Chol\xE9ra, sans pr\xE9"
                 "cision\r\n",
                 false, false, 0, 2}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace talvane
