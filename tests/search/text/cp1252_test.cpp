/*
 * Checks the conversions between Windows-1252 bytes and Unicode, the raising of letters inside
 * that code page, and the strict decoding of UTF-8. The tables pair each input with its expected
 * result, including characters that have no byte and byte sequences that are not well-formed.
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
    // One unit per byte: were a byte dropped or widened, the comparison after encoding would be
    // harder to read.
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
    // Bytes 0x80 to 0x9F are where the code page departs from Latin-1. 0x81 has no character of
    // its own and goes to the control with the same number, which keeps the round trip above
    // whole.
    for (const Case c :
         {Case{0x41, u'A'}, Case{0x80, u'€'}, Case{0x8C, u'Œ'}, Case{0x9C, u'œ'}, Case{0x8A, u'Š'}, Case{0x9F, u'Ÿ'},
          Case{0x92, u'’'}, Case{0x81, u'\u0081'}, Case{0xE9, u'é'}, Case{0xFF, u'ÿ'}}) {
        EXPECT_EQ(ToUnicode(c.byte), c.ch) << int(c.byte);
        unsigned char byte = 0;
        EXPECT_TRUE(FromUnicode(c.ch, byte));
        EXPECT_EQ(byte, c.byte);
    }
    // U+0085 is refused although U+0081 is taken: byte 0x85 already stands for the ellipsis,
    // U+2026.
    for (char32_t outside : {U'\u0100', U'\u0131', U'\u2603', U'\u4E2D', U'\U0001F600', U'\u0085'}) {
        EXPECT_FALSE(CanEncode(outside)) << static_cast<unsigned>(outside);
    }
    std::string out;
    // A single character outside the code page fails the whole text, even after others that fit.
    EXPECT_FALSE(Encode(u"caf\u00E9 \u2603", out));
    EXPECT_FALSE(Encode(u"\U0001F600", out));
}

TEST(Cp1252Test, UpperCaseStaysWithinTheCodePage) {
    struct Case {
        char32_t in, out;
    };
    // Subtracting 0x20 would turn ÷ into × and ÿ into ß, so these need their own treatment. ß and
    // µ have no capital within the page and stay, as does U+0101, which lies outside it.
    for (const Case c :
         {Case{U'a', U'A'}, Case{U'z', U'Z'}, Case{U'é', U'É'}, Case{U'à', U'À'}, Case{U'ç', U'Ç'}, Case{U'þ', U'Þ'},
          Case{U'œ', U'Œ'}, Case{U'š', U'Š'}, Case{U'ž', U'Ž'}, Case{U'ÿ', U'Ÿ'}, Case{U'ß', U'ß'}, Case{U'µ', U'µ'},
          Case{U'÷', U'÷'}, Case{U'É', U'É'}, Case{U'1', U'1'}, Case{U'\u0101', U'\u0101'}}) {
        EXPECT_EQ(ToUpper(c.in), c.out) << static_cast<unsigned>(c.in);
    }
}

TEST(Cp1252Test, Utf8IsDecodedStrictly) {
    struct Case {
        const char* bytes;
        std::size_t length;  // of the first character, 0 when it is not well-formed
        char32_t ch;
    };
    for (const Case c : {Case{"A", 1, U'A'}, Case{"\xC3\xA9", 2, U'\u00E9'}, Case{"\xE2\x82\xAC", 3, U'\u20AC'},
                         Case{"\xF0\x9F\x98\x80", 4, U'\U0001F600'}, Case{"\xF4\x8F\xBF\xBF", 4, U'\U0010FFFF'},
                         Case{"\xC1\x81", 0, 0},          // overlong A
                         Case{"\xC0\xBB", 0, 0},          // overlong ';'
                         Case{"\xE0\x80\xBB", 0, 0},      // overlong ';' in three bytes
                         Case{"\xF0\x80\x80\xBB", 0, 0},  // and in four
                         Case{"\xED\xA0\x80", 0, 0},      // surrogate half
                         Case{"\xF4\x90\x80\x80", 0, 0},  // beyond U+10FFFF
                         Case{"\xC3", 0, 0},              // truncated
                         Case{"\xE2\x82", 0, 0}, Case{"\x80", 0, 0}, Case{"\xE9", 0, 0}, Case{"\xFF", 0, 0}}) {
        // DecodeUtf8 reports a malformed start by a length of 0, so the character is compared only
        // when the length is positive.
        char32_t ch = 0;
        EXPECT_EQ(DecodeUtf8(c.bytes, ch), c.length) << c.bytes;
        if (c.length > 0) {
            EXPECT_EQ(ch, c.ch) << c.bytes;
        }
        std::string out;
        // Each case is one character or one malformed sequence, so the whole text is valid exactly
        // when its first character is.
        EXPECT_EQ(IsUtf8(c.bytes), c.length > 0) << c.bytes;
        if (c.length == 0) {
            EXPECT_FALSE(FromUtf8(c.bytes, out)) << c.bytes;
        }
    }
    // The result has as many bytes as the input: \x9C and \xFF become \x8C and \x9F, and \xDF
    // stays.
    EXPECT_EQ(UpperBytes("f\xE9mur \x9C\xFF\xDF"), "F\xC9MUR \x8C\x9F\xDF");
}

}  // namespace
}  // namespace talvane::cp1252
