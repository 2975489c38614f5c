// Whether a list's first record names its columns, and what a column title is.

#include "HeaderGuess.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace talvane {
namespace {

// A list's first records and whether the first of them is a header. The fields are views of string
// literals, which last as long as the program, so copying a case is harmless.
struct HeaderCase {
    const char* name;
    std::vector<std::vector<std::string_view>> records;
    // Says how to read the fields' bytes, which are given as the list holds them: in the
    // Windows-1252 cases é is the single byte E9.
    TextEncoding encoding;
    bool header;
};

// Called by GoogleTest so that a failing case is shown by its name.
void PrintTo(const HeaderCase& c, std::ostream* os) { *os << c.name; }

class HeaderGuessTest : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(HeaderGuessTest, TellsAHeaderFromAFirstEntry) {
    const HeaderCase& c = GetParam();
    EXPECT_EQ(LooksLikeHeader(c.records, c.encoding), c.header);
}

constexpr TextEncoding kUtf8 = TextEncoding::Utf8;
constexpr TextEncoding kCp1252 = TextEncoding::Windows1252;

// Title words alone do not decide: the record Code, Type is no header when the next one is Type,
// Code. Nor are they needed: Ident, Nom is a header because A1, B2 and C3 stand below it. In Z04,
// Code rouge the title word stands beside something that is already a code, so the record is an
// entry.
INSTANTIATE_TEST_SUITE_P(
    Records, HeaderGuessTest,
    ::testing::Values(
        HeaderCase{"Titles", {{"CODE", "LIBELLE"}, {"A00", "CHOLERA"}}, kUtf8, true},
        HeaderCase{"TitlesOfTwoWordsAndAnEmptyOne",
                   {{"Code CIM", "", "Libell\xC3\xA9 long"}, {"A00", "0", "Chol\xC3\xA9ra"}},
                   kUtf8,
                   true},
        HeaderCase{"TitlesInWindows1252", {{"Libell\xE9", "Intitul\xE9"}, {"Chol\xE9ra", "x"}}, kCp1252, true},
        HeaderCase{
            "TitlesJoinedByAnUnderscoreQuoted", {{"LIBELLE_COURT\"", "CODE"}, {"Chol\xC3\xA9ra", "A00"}}, kUtf8, true},
        // one record of titles alone is a header; the list then has nothing to import
        HeaderCase{"HeaderAlone", {{"Code", "Libell\xC3\xA9"}}, kUtf8, true},
        HeaderCase{"OneEntryAlone", {{"A00", "Chol\xC3\xA9ra"}}, kUtf8, false},
        // names not among the titles, above a column of codes
        HeaderCase{"NamesAboveCodes", {{"Ident", "Nom"}, {"A1", "x"}, {"B2", "y"}, {"C3", "z"}}, kUtf8, true},
        HeaderCase{"NamesAbovePaddedCodes", {{"Cle", "Texte long"}, {"A00   ", "x y"}, {"A01   ", "z w"}}, kUtf8, true},
        // first entries: their code is a code like those after it
        HeaderCase{"FirstEntry", {{"A1", "Nom"}, {"B2", "x"}, {"C3", "y"}}, kUtf8, false},
        HeaderCase{"NextLabelHoldsADigit",
                   {{"A00", "Chol\xC3\xA9ra"},
                    {"A01",
                     "Typho\xC3\xAF"
                     "de, 2 formes\""}},
                   kUtf8,
                   false},
        HeaderCase{"NextLabelLooksLikeACode", {{"A00", "Chol\xC3\xA9ra"}, {"U071", "COVID-19"}}, kUtf8, false},
        HeaderCase{"FirstLabelCodeine", {{"T40", "Cod\xC3\xA9ine"}, {"T41", "Anesth\xC3\xA9siques"}}, kUtf8, false},
        HeaderCase{"FirstLabelTheWordCode", {{"Z04", "Code rouge"}, {"Z00", "Examen"}}, kUtf8, false},
        HeaderCase{"TypesBesideTheCode",
                   {{"A00     ", "0", "3", "Chol\xE9ra"}, {"A01     ", "0", "0", "Fi\xE8vre"}},
                   kCp1252,
                   false},
        // a list of words only: nothing tells its first record from the others
        HeaderCase{"EveryRecordTitles", {{"Code", "Type"}, {"Type", "Code"}}, kUtf8, false},
        HeaderCase{"NoDigitsAnywhere", {{"Cholera", "x"}, {"Typhoide", "y"}}, kUtf8, false}),
    [](const auto& param) { return std::string(param.param.name); });

// The word comes back in capitals without accents, and an empty string means that the field is no
// title. It ends at a space, an underscore or a digit, so CIM10 gives CIM. It must match whole:
// Codes and Codéine give nothing although both begin like Code. Length counts too: three words
// after Désignation pass, but the six words of the last Code example do not.
TEST(ColumnTitleWordTest, TheWholeFirstWordOfAShortTitle) {
    const struct {
        std::string_view field;
        std::string word;
    } cases[] = {
        {"Code", "CODE"},
        {"  code cim ", "CODE"},
        {"Libell\xC3\xA9 long", "LIBELLE"},
        {"LIBELLE_COURT", "LIBELLE"},
        {"D\xC3\xA9signation de l'acte", "DESIGNATION"},
        {"CIM10", "CIM"},
        {"Cod\xC3\xA9ine", ""},
        {"Codes", ""},
        {"Code de la route des malades", ""},
        {"Chol\xC3\xA9ra", ""},
        {"", ""},
        {"Libell\xC3\xA9 \xE2\x98\x85", "LIBELLE"},
    };
    // EXPECT lets the loop go on after a mismatch, so one run shows every field that is wrong.
    for (const auto& c : cases) EXPECT_EQ(ColumnTitleWord(c.field), c.word) << c.field;
}

}  // namespace
}  // namespace talvane
