// Unicode text written into a base's Windows-1252 form, and what a base's code may hold.

#include <string>
#include <string_view>

#include "BaseLabel.h"
#include "Cp1252.h"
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
        // Letters: capitals without accents, or as written.
        LabelCase{"SmallAccentedLetters", "é è ê ë à â ç ô û ù ï î ÿ", kCapitals, "E E E E A A C O U U I I Y", 0, 0},
        LabelCase{"CapitalAccentedLetters", "ÉÈÊËÀÂÇÔÛÙÏÎŸ", kCapitals, "EEEEAACOUUIIY", 0, 0},
        LabelCase{"TwoLetterLigaturesAndSharpS", "Œdème du cœur, Æ æ, Straße", kCapitals,
                  "OEDEME DU COEUR, AE AE, STRASSE", 0, 0},
        LabelCase{"OtherLettersOfTheCodePage", "þ Þ ð Ð ñ Ø ø Ý ý Š š Ž ž å", kCapitals,
                  "\xDE \xDE D D N O O Y Y S S Z Z A", 0, 0},
        LabelCase{"AsWrittenKeepsAccentsAndCase", "Fémur gauche, œdème, Ça", kAsWritten,
                  "F\xE9mur gauche, \x9C"
                  "d\xE8me, \xC7"
                  "a",
                  0, 0},
        // Signs the code page holds and a user may type stay.
        LabelCase{"SignsTheCodePageHoldsStay", "« 5 ° µg § € © ± × ÷ ‹ › »", kCapitals,
                  "\xAB 5 \xB0 \xB5G \xA7 \x80 \xA9 \xB1 \xD7 \xF7 \x8B \x9B \xBB", 0, 0},
        LabelCase{"SignsAsWrittenStay", "37,5 °C µg «x»", kAsWritten,
                  "37,5 \xB0"
                  "C \xB5g \xABx\xBB",
                  0, 0},
        // Typographic signs become what a user types, in both forms.
        LabelCase{"Apostrophes", "l’hôpital ‘a’ ‚b‛ 5′ ʼc", kCapitals, "L'HOPITAL 'A' 'B' 5' 'C", 7, 0},
        LabelCase{"Quotes", "“a” „b‟ 5″", kCapitals, R"("A" "B" 5")", 5, 0},
        LabelCase{"Dashes", "a‐b‑c‒d–e—f―g−h", kCapitals, "A-B-C-D-E-F-G-H", 7, 0},
        LabelCase{"Ellipsis", "etc…", kCapitals, "ETC...", 1, 0},
        LabelCase{"SuperscriptAndSubscriptDigits", "kg/m² x⁰¹²³⁴⁵⁶⁷⁸⁹ y₀₁₂₃₄₅₆₇₈₉", kCapitals,
                  "KG/M2 X0123456789 Y0123456789", 21, 0},
        // ¼ takes two bytes and gives three: the form may be longer than the text.
        LabelCase{"Fractions", "¼ ½ ¾¼½¾", kCapitals, "1/4 1/2 3/41/41/23/4", 6, 0},
        LabelCase{"TypographicSignsAsWritten", "L’hôpital – ½ dose… x²", kAsWritten, "L'h\xF4pital - 1/2 dose... x2", 5,
                  0},
        // White space: one space for a run, none at either end.
        LabelCase{"RunOfSpacesIsOneSpace", "APLASIE  MEDULLAIRE   GRAVE", kCapitals, "APLASIE MEDULLAIRE GRAVE", 0, 0},
        LabelCase{"LineEndTakesTheSpacesAroundIt", "FRACTURE  \r\n  DU   FEMUR", kCapitals, "FRACTURE DU FEMUR", 1, 0},
        LabelCase{"EveryKindOfLineEnd", "A\nB\rC\r\n\r\nD\u0085E\u2028F\u2029G", kCapitals, "A B C D E F G", 7, 0},
        LabelCase{"TabIsASpace", "A\tB\t\tC", kCapitals, "A B C", 3, 0},
        LabelCase{"UnicodeSpacesAreSpaces", "A\u00A0B\u202FC\u2000D\u2005E\u200AF\u205FG\u3000H", kCapitals,
                  "A B C D E F G H", 7, 0},
        LabelCase{"MixedRunOfWhiteSpace", "10 \u00A0\t\u2009mg", kCapitals, "10 MG", 3, 0},
        LabelCase{"SpacesAtBothEndsTrimmed", " \t FEMUR   GAUCHE \r\n ", kCapitals, "FEMUR GAUCHE", 2, 0},
        LabelCase{"OnlySpaces", " \t\n\u00A0 ", kCapitals, "", 3, 0},
        LabelCase{"WhiteSpaceAsWritten", " \u00A0Fémur \t  gauche\r\n", kAsWritten, "F\xE9mur gauche", 3, 0},
        // Control characters and bytes that are not UTF-8 are dropped.
        LabelCase{"CtrlZNulAndControlsDropped",
                  "A\x1A"
                  "B\0C\x7F"
                  "D\u0080E\u009FF"sv,
                  kCapitals, "ABCDEF", 0, 5},
        LabelCase{"DroppedControlBetweenSpaces", "A \v B\x01 C", kAsWritten, "A B C", 0, 2},
        LabelCase{"NotUtf8Dropped",
                  "A\xFF"
                  "B\xC3",
                  kCapitals, "AB", 0, 2},
        // Characters the code page cannot hold: the nearest letters, or nothing.
        LabelCase{"LatinExtendedToTheBaseLetter", "łódź Gdańsk Erdős Şişli čaj Ĳssel", kCapitals,
                  "LODZ GDANSK ERDOS SISLI CAJ IJSSEL", 8, 0},
        LabelCase{"NoNearestLetterIsDropped", "Bêta β 中 😀 x", kCapitals, "BETA X", 0, 3},
        LabelCase{"FullWidthAndLigatures", "ＡＢ１ ﬁbrose", kCapitals, "AB1 FIBROSE", 4, 0},
        LabelCase{"AsWrittenStillTakesTheNearestLetter", "Erdős Łukasz ﬁl", kAsWritten, "Erdos Lukasz fil", 3, 0},
        LabelCase{"CombiningAccentAbsorbed", "fe\u0301mur", kCapitals, "FEMUR", 0, 0},
        LabelCase{"AsWrittenJoinsCombiningAccents", "fe\u0301mur Ec\u0327 s\u030C y\u0308", kAsWritten,
                  "f\xE9mur E\xE7 \x9A \xFF", 0, 0},
        LabelCase{"CombiningAccentWithoutLetterDropped", "x\u0301 \u0301", kAsWritten, "x", 0, 2},
        LabelCase{"CombiningAccentAfterSpaceDropped", "e \u0301", kCapitals, "E", 0, 1}),
    [](const auto& param) { return std::string(param.param.name); });

// Every character of the code page, in the bases' form between two letters: the search's fold
// leaves the form as it is (so a base is found alike with accents ignored or not, and the accent
// hint never fires on it), and where the form writes one byte for the character, the fold of
// that character's byte is that byte (so a base written before with the byte is found by what
// the form writes).
TEST(BaseLabelFoldTest, TheSearchFoldAgreesWithTheBasesForm) {
    for (int b = 0x20; b < 0x100; ++b) {
        const auto byte = static_cast<unsigned char>(b);
        const std::string character = cp1252::ToUtf8(std::string(1, static_cast<char>(byte)));
        LabelChanges changes;
        const std::string form = BaseText("X" + character + "X", LabelForm::Capitals, changes);
        SCOPED_TRACE(::testing::Message() << "byte 0x" << std::hex << b);
        EXPECT_EQ(cp1252::Fold(form), form);
        EXPECT_FALSE(cp1252::HasAccentedLetter(form));
        ASSERT_GE(form.size(), 2U);
        if (form.size() == 3) {
            EXPECT_EQ(static_cast<unsigned char>(form[1]), cp1252::FoldLetter(byte));
        }
        if (cp1252::FoldLetter(byte) == ' ') {
            EXPECT_EQ(form, "X X");
        }
    }
}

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
