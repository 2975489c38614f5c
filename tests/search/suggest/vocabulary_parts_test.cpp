/*
 * Checks that a vocabulary built from content cut into parts is the same as one built in a single
 * reading. Described turns the data of a vocabulary into one text, and ExpectSameInParts compares
 * that text for 1 to 9 parts with the one from BaseVocabulary::FromContent. The tests feed it
 * fixed bases, bases with an end mark at moving places, and random ones.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "BaseVocabulary.h"
#include "BaseVocabularyData.h"
#include "SuggestFixtures.h"
#include "VocabularyParts.h"

namespace talvane {
namespace {

// Everything a vocabulary answers from, written out: the words and counts, the codes and labels
// in order, the dotless order and the flags.
std::string Described(const BaseVocabulary::Data& data) {
    std::string out;
    for (const WordCount& w : data.words) {
        out += w.word;
        out += '=';
        out += std::to_string(w.count);
        out += ' ';
    }
    out += "\n";
    for (const CodeLabel& c : data.codes) {
        out += c.code;
        out += '|';
        out += c.label;
        out += ' ';
    }
    out += "\n";
    // The numbers are written in their stored order, so a different order shows up even when words
    // and codes agree.
    for (const std::uint32_t i : data.byDotless) {
        out += std::to_string(i);
        out += ' ';
    }
    out += data.withCodeDots ? "\ndots" : "\nno dots";
    out += data.accents ? " accents" : " no accents";
    return out;
}

void ExpectSameInParts(const std::string& content) {
    const std::string whole = Described(*BaseVocabulary::FromContent(content).Shared());
    // One part is included, so the part-wise path is compared with the plain one before any
    // merging of parts comes in. Short contents are also asked for more parts than they have
    // lines.
    for (unsigned parts = 1; parts <= 9; ++parts)
        EXPECT_EQ(Described(*suggest::VocabularyInParts(content, parts)), whole) << parts << " parts of\n" << content;
}

TEST(VocabularyPartsTest, PartsGiveWhatOneReadingGives) {
    for (const std::string& content : {
             testing::kUndottedBase + testing::kActsBase,
             testing::kDottedBase + testing::kUndottedBase,  // out of order from the second part on
             testing::kDottedBase + testing::kDottedBase,    // every code met again in a later part
             std::string("B2;UN\rA1;DEUX\nTROIS\r\nA1;AUTRE\r\r\n\r\nC3;QUATRE CINQ"),
             std::string("S72;F\xC9MUR\r\nS72.0;COL DU F\xC9MUR\r\nS72.1;AUTRE\r\n"),
         }) {
        ExpectSameInParts(content);
    }
}

TEST(VocabularyPartsTest, NothingAfterTheFirstCtrlZWhicheverPartHoldsIt) {
    const std::string lines = testing::kUndottedBase + testing::kActsBase;
    // The mark starts before the first byte, where nothing at all may be read, and moves on by 37
    // bytes.
    for (std::size_t at = 0; at <= lines.size(); at += 37) {
        std::string content = lines;
        content.insert(content.begin() + static_cast<std::ptrdiff_t>(at), '\x1A');
        // Text and a second mark after the first one: a part that begins beyond the first mark
        // must add nothing, not even the words before the second.
        content +=
            "Z99;APRES LA FIN\r\n\x1A"
            "Z98;ENCORE\r\n";
        ExpectSameInParts(content);
    }
}

TEST(VocabularyPartsTest, RandomBasesInParts) {
    // Codes of a few forms, in order or not, repeated, with lines cut by CR alone or CR LF.
    std::mt19937 random(99);
    static const char* const kWords[] = {"FRACTURE", "DU", "COL", "F\xC9MUR", "HERNIE", "AIGUE", "SANS"};
    for (int round = 0; round < 60; ++round) {
        std::string content;
        const int lines = 1 + static_cast<int>(random() % 80);
        for (int line = 0; line < lines; ++line) {
            // Even rounds give codes in order, three lines to each (0, 0, 0, 1, 1, 1), and odd
            // rounds draw from 0 to 19 in no order. Code 12 becomes K12 or K1.2, so the same
            // digits can occur with and without the dot.
            const int code = round % 2 == 0 ? line / 3 : static_cast<int>(random() % 20);
            content += 'K';
            content += std::to_string(code / 10);
            if (random() % 3 == 0) content += '.';
            content += std::to_string(code % 10);
            content += ';';
            // The bound is drawn again before each word. At least one word is written and at most
            // five; drawing it once outside the loop would change the bases that the seed gives.
            for (int w = 0; w < 1 + static_cast<int>(random() % 5); ++w) {
                content += kWords[random() % 7];
                content += ' ';
            }
            content += random() % 4 == 0 ? "\r" : "\r\n";
        }
        ExpectSameInParts(content);
    }
}

TEST(VocabularyPartsTest, EmptyContent) {
    // Zero parts must be accepted too, and the result has to be a pointer that can be followed,
    // not null.
    for (unsigned parts : {0U, 1U, 4U}) {
        const auto data = suggest::VocabularyInParts("", parts);
        EXPECT_TRUE(data->words.empty());
        EXPECT_TRUE(data->codes.empty());
    }
}

}  // namespace
}  // namespace talvane
