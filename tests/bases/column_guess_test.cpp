#include "ColumnGuess.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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

class ColumnGuessTest : public testing::TestWithParam<GuessCase> {};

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
};

INSTANTIATE_TEST_SUITE_P(Lists, ColumnGuessTest, testing::ValuesIn(kGuessCases),
                         [](const testing::TestParamInfo<GuessCase>& list) { return std::string(list.param.name); });

}  // namespace
}  // namespace talvane
