// Unicode text written into a base's Windows-1252 form, and what a base's code may hold.

#include <string>
#include <string_view>

#include "BaseLabel.h"
#include "TempFolder.h"

namespace talvane {
namespace {

using namespace std::string_view_literals;

struct LabelCase {
    const char* name;
    std::string_view text;  // UTF-8
    LabelForm form;
    std::string_view bytes;  // Windows-1252
    std::int64_t replaced;
    std::int64_t dropped;
};

void PrintTo(const LabelCase& c, std::ostream* os) { *os << c.name; }

class BaseLabelTest : public ::testing::TestWithParam<LabelCase> {};

TEST_P(BaseLabelTest, WritesTheBaseFormAndCountsWhatItChanged) {
    const LabelCase& c = GetParam();
    LabelChanges changes;
    changes.replaced = 100;  // counts are added to those of earlier texts
    std::string out = "S72;";
    AppendBaseText(c.text, c.form, out, changes);
    EXPECT_EQ(out, "S72;" + std::string(c.bytes));
    EXPECT_EQ(changes.replaced, 100 + c.replaced);
    EXPECT_EQ(changes.dropped, c.dropped);
}

constexpr LabelForm kCapitals = LabelForm::Capitals;
constexpr LabelForm kAsWritten = LabelForm::AsWritten;

INSTANTIATE_TEST_SUITE_P(
    Cases, BaseLabelTest,
    ::testing::Values(
        LabelCase{"SmallAccentedLetters", "é è ê ë à â ç ô û ù ï î ÿ", kCapitals, "E E E E A A C O U U I I Y", 0, 0},
        LabelCase{"CapitalAccentedLetters", "ÉÈÊËÀÂÇÔÛÙÏÎŸ", kCapitals, "EEEEAACOUUIIY", 0, 0},
        LabelCase{"TwoLetterLigaturesAndSharpS", "Œdème du cœur, Æ æ, Straße", kCapitals,
                  "OEDEME DU COEUR, AE AE, STRASSE", 0, 0},
        LabelCase{"LatinExtendedToTheBaseLetter", "łódź Gdańsk Erdős Şişli čaj Ĳssel", kCapitals,
                  "LODZ GDANSK ERDOS SISLI CAJ IJSSEL", 8, 0},
        LabelCase{"NoNearestLetterIsDropped", "Bêta β 中 😀 x", kCapitals, "BETA    X", 0, 3},
        LabelCase{"SignsTheCodePageHolds", "5 € – 37,5 °C l’os µg", kCapitals,
                  "5 \x80 \x96 37,5 \xB0"
                  "C L\x92OS \xB5G",
                  0, 0},
        LabelCase{"LineEndTakesTheSpacesAroundIt", "FRACTURE  \r\n  DU   FEMUR", kCapitals, "FRACTURE DU   FEMUR", 1,
                  0},
        LabelCase{"EveryKindOfLineEnd", "A\nB\rC\r\n\r\nD\u0085E\u2028F", kCapitals, "A B C D E F", 6, 0},
        LabelCase{"TabIsASpace", "A\tB\t\tC", kCapitals, "A B  C", 3, 0},
        LabelCase{"CtrlZNulAndControlsDropped",
                  "A\x1A"
                  "B\0C\x7F"
                  "D\u0080E"sv,
                  kCapitals, "ABCDE", 0, 4},
        LabelCase{"SpacesAtBothEndsTrimmed", " \t FEMUR   GAUCHE \r\n ", kCapitals, "FEMUR   GAUCHE", 2, 0},
        LabelCase{"OnlySpaces", " \t\n ", kCapitals, "", 2, 0},
        LabelCase{"NotUtf8Dropped",
                  "A\xFF"
                  "B\xC3",
                  kCapitals, "AB", 0, 2},
        LabelCase{"FullWidthAndLigatures", "ＡＢ１ ﬁbrose", kCapitals, "AB1 FIBROSE", 4, 0},
        LabelCase{"UnicodeSpacesAndDashes", "10\u202Fmg\u2009\u2010\u2212", kCapitals, "10 MG --", 4, 0},
        LabelCase{"NoBreakSpaceKept", "A\u00A0B", kCapitals,
                  "A\xA0"
                  "B",
                  0, 0},
        LabelCase{"CombiningAccentAbsorbed", "fe\u0301mur", kCapitals, "FEMUR", 0, 0},
        LabelCase{"AsWrittenKeepsAccentsAndCase", "Fémur gauche, œdème, Ça", kAsWritten,
                  "F\xE9mur gauche, \x9C"
                  "d\xE8me, \xC7"
                  "a",
                  0, 0},
        LabelCase{"AsWrittenStillTakesTheNearestLetter", "Erdős Łukasz", kAsWritten, "Erdos Lukasz", 2, 0},
        LabelCase{"AsWrittenJoinsCombiningAccents", "fe\u0301mur Ec\u0327 s\u030C y\u0308", kAsWritten,
                  "f\xE9mur E\xE7 \x9A \xFF", 0, 0},
        LabelCase{"CombiningAccentWithoutLetterDropped", "x\u0301 \u0301", kAsWritten, "x", 0, 2}),
    [](const auto& param) { return std::string(param.param.name); });

struct CodeCase {
    std::string_view code;
    bool fits;
};

class BaseCodeTest : public ::testing::TestWithParam<CodeCase> {};

TEST_P(BaseCodeTest, RefusesWhatWouldEndTheCodeOrTheLine) {
    EXPECT_EQ(FitsBaseCode(GetParam().code), GetParam().fits) << GetParam().code;
}

INSTANTIATE_TEST_SUITE_P(Cases, BaseCodeTest,
                         ::testing::Values(CodeCase{"S72.0", true}, CodeCase{"AAFA001 é", true}, CodeCase{"", true},
                                           CodeCase{"S72;0", false}, CodeCase{"S72\r", false}, CodeCase{"\nS72", false},
                                           CodeCase{"S7\x1A"
                                                    "2",
                                                    false}));

}  // namespace
}  // namespace talvane
