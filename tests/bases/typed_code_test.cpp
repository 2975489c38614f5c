// A code typed by a user in the base's form: lower case raised, padding gone, and refused with a
// plain sentence when it is empty, holds a space, or holds what ends a code or a line.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "TypedCode.h"

namespace talvane {
namespace {

struct TypedCase {
    const char* name;
    std::string_view typed;    // UTF-8, as the code field gives it
    std::string_view code;     // Windows-1252, empty when refused
    std::string_view refusal;  // the whole sentence, empty when accepted
};

void PrintTo(const TypedCase& c, std::ostream* os) { *os << c.name; }

class TypedCodes : public ::testing::TestWithParam<TypedCase> {};

TEST_P(TypedCodes, WrittenInTheBasesFormOrRefusedWithASentence) {
    const TypedCase& c = GetParam();
    const TypedCode typed = CodeFromTyped(c.typed);
    EXPECT_EQ(typed.code, c.code);
    EXPECT_EQ(typed.refusal, c.refusal);
}

std::string CaseName(const ::testing::TestParamInfo<TypedCase>& param) { return param.param.name; }

INSTANTIATE_TEST_SUITE_P(Accepted, TypedCodes,
                         ::testing::Values(TypedCase{"Undotted", "S720", "S720", ""},
                                           TypedCase{"Dotted", "S72.9", "S72.9", ""},
                                           TypedCase{"Procedure", "HBED001", "HBED001", ""},
                                           TypedCase{"PaddingIsNoPartOfTheCode", "  S720\t ", "S720", ""}),
                         CaseName);

INSTANTIATE_TEST_SUITE_P(LowerCase, TypedCodes,
                         ::testing::Values(TypedCase{"Dotted", "s72.9", "S72.9", ""},
                                           TypedCase{"Procedure", "hbed001", "HBED001", ""},
                                           TypedCase{"Mixed", "zZ01", "ZZ01", ""},
                                           // The bases' letters are capitals without accents.
                                           TypedCase{"Accented", "é01", "E01", ""}),
                         CaseName);

INSTANTIATE_TEST_SUITE_P(Empty, TypedCodes,
                         ::testing::Values(TypedCase{"Nothing", "", "", "Le code est vide."},
                                           TypedCase{"Spaces", "   ", "", "Le code est vide."},
                                           TypedCase{"TabAndNoBreakSpace", "\t\u00A0", "", "Le code est vide."},
                                           TypedCase{
                                               "NothingTheBaseCanWrite", "\u4E2D", "",
                                               "Le code « \u4E2D » ne garde aucun caractère que la base puisse écrire "
                                               "(Windows-1252)."}),
                         CaseName);

INSTANTIATE_TEST_SUITE_P(
    Space, TypedCodes,
    ::testing::Values(TypedCase{"Inner", "S72.9 X", "", "Le code « S72.9 X » contient une espace."},
                      // Named as the base would have written it: raised, the run one space.
                      TypedCase{"LowerCaseAndARun", " s72.9   x", "", "Le code « S72.9 X » contient une espace."},
                      TypedCase{"Tab", "S72\t9", "", "Le code « S72 9 » contient une espace."},
                      TypedCase{"NoBreakSpace", "S72\u00A09", "", "Le code « S72 9 » contient une espace."}),
    CaseName);

INSTANTIATE_TEST_SUITE_P(
    Unfit, TypedCodes,
    ::testing::Values(
        TypedCase{"Semicolon", "S72;1", "",
                  "Le code « S72;1 » contient un point-virgule, qui sépare le code du libellé."},
        TypedCase{"Cr", "S72\r", "", "Le code « S72\r » contient une fin de ligne, qui couperait la ligne en deux."},
        TypedCase{"Lf", "\nS72", "", "Le code « \nS72 » contient une fin de ligne, qui couperait la ligne en deux."},
        TypedCase{"CtrlZ",
                  "S7\x1A"
                  "2",
                  "",
                  "Le code « S7\x1A"
                  "2 » contient le caractère Ctrl-Z, qui marque la fin de la base."}),
    CaseName);

}  // namespace
}  // namespace talvane
