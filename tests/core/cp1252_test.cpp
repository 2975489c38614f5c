/*
 * Checks the Windows-1252 conversions both ways, for whole strings and single characters, and the
 * upper-casing within that code page. The fixed pairs catch what a round trip cannot: two wrong
 * tables that mirror each other would still give every byte back.
 */
#include <gtest/gtest.h>

#include <string>

#include "Cp1252.h"

namespace talvane::cp1252 {
namespace {

TEST(Cp1252Test, EveryByteSurvivesARoundTrip) {
    std::string all;
    for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
    const std::u16string text = Decode(all);
    ASSERT_EQ(text.size(), 256u);
    std::string back;
    ASSERT_TRUE(Encode(text, back));
    EXPECT_EQ(back, all);
}

TEST(Cp1252Test, CharactersOfTheCodePage) {
    struct Case {
        unsigned char byte;
        char16_t ch;
    };
    for (const Case c :
         {Case{0x41, u'A'}, Case{0x80, u'€'}, Case{0x8C, u'Œ'}, Case{0x9C, u'œ'}, Case{0x8A, u'Š'}, Case{0x9F, u'Ÿ'},
          Case{0x92, u'’'}, Case{0x81, u'\u0081'}, Case{0xE9, u'é'}, Case{0xFF, u'ÿ'}}) {
        EXPECT_EQ(ToUnicode(c.byte), c.ch) << int(c.byte);
        unsigned char byte = 0;
        EXPECT_TRUE(FromUnicode(c.ch, byte));
        EXPECT_EQ(byte, c.byte);
    }
    // U+0085 has no byte, since 0x85 stands for U+2026, whereas the unassigned 0x81 keeps its own
    // number as U+0081.
    for (char32_t outside : {U'\u0100', U'\u0131', U'\u2603', U'\u4E2D', U'\U0001F600', U'\u0085'}) {
        EXPECT_FALSE(CanEncode(outside)) << static_cast<unsigned>(outside);
    }
    std::string out;
    EXPECT_FALSE(Encode(u"caf\u00E9 \u2603", out));
    EXPECT_FALSE(Encode(u"\U0001F600", out));
}

// ÿ goes from byte 0xFF to 0x9F, so no single offset covers the pairs; µ and ā stay unchanged
// because their Unicode capitals have no byte in the code page.
TEST(Cp1252Test, UpperCaseStaysWithinTheCodePage) {
    struct Case {
        char32_t in, out;
    };
    for (const Case c :
         {Case{U'a', U'A'}, Case{U'z', U'Z'}, Case{U'é', U'É'}, Case{U'à', U'À'}, Case{U'ç', U'Ç'}, Case{U'þ', U'Þ'},
          Case{U'œ', U'Œ'}, Case{U'š', U'Š'}, Case{U'ž', U'Ž'}, Case{U'ÿ', U'Ÿ'}, Case{U'ß', U'ß'}, Case{U'µ', U'µ'},
          Case{U'÷', U'÷'}, Case{U'É', U'É'}, Case{U'1', U'1'}, Case{U'\u0101', U'\u0101'}}) {
        EXPECT_EQ(ToUpper(c.in), c.out) << static_cast<unsigned>(c.in);
    }
}

}  // namespace
}  // namespace talvane::cp1252
