#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "KeyTable.h"
#include "LabelWords.h"
#include "WordLetters.h"

namespace talvane {
namespace {

using suggest::LabelWords;

// The words of a label as the vocabulary's contract words them, one byte at a time through the
// letter tables.
std::vector<std::string> ReferenceWords(const std::string& label) {
    std::vector<std::string> words;
    std::string word;
    for (std::size_t i = 0; i <= label.size(); ++i) {
        const auto byte = i < label.size() ? static_cast<unsigned char>(label[i]) : 0;
        if (i < label.size() && suggest::IsWordLetter(byte)) {
            word += static_cast<char>(suggest::UpperLetter(byte));
            continue;
        }
        if (word.size() >= 2 && word.size() <= suggest::kLongestWord) words.push_back(word);
        word.clear();
    }
    return words;
}

std::vector<std::string> WordsRead(LabelWords& reader, const std::string& label) {
    std::vector<std::string> words;
    reader.Read(label);
    reader.ForEachWord([&](std::string_view word, const suggest::KeyHead& head, std::uint64_t hash) {
        EXPECT_EQ(head, suggest::HeadOf(word)) << word;
        EXPECT_EQ(hash, suggest::HashBytes(word)) << word;
        words.emplace_back(word);
    });
    return words;
}

TEST(LabelWordsTest, EveryByteReadAsTheLetterTablesSay) {
    // Each byte between two letters, then doubled into a word of its own, at each place of a
    // 32-byte vector and across the end of a 64-byte run of bits.
    for (const auto reading : {LabelWords::Reading::Fastest, LabelWords::Reading::ByBytes}) {
        LabelWords reader(reading);
        for (int b = 0; b < 256; ++b) {
            for (std::size_t at = 0; at < 70; at += 7) {
                std::string label(at, ' ');
                label += 'a';
                label += static_cast<char>(b);
                label += static_cast<char>(b);
                label += "z ";
                ASSERT_EQ(WordsRead(reader, label), ReferenceWords(label)) << "byte " << b << " at " << at;
            }
        }
    }
}

TEST(LabelWordsTest, RandomLabelsAsTheReference) {
    // Mostly letters, with the bytes that end words and the accented ones mixed in, of lengths
    // around the vectors' and the bit runs' sizes, words of up to 70 letters among them.
    std::mt19937 random(4242);
    const std::string pieces = "abcXYZ\xE9\xC9\xFF\x9F\x9A\x8A\xD7\xF7 ;'-\r\n\t0\x1A";
    for (const auto reading : {LabelWords::Reading::Fastest, LabelWords::Reading::ByBytes}) {
        LabelWords reader(reading);
        for (int round = 0; round < 3000; ++round) {
            const std::size_t length = random() % 200;
            std::string label;
            for (std::size_t i = 0; i < length; ++i) {
                label += random() % 3 == 0 ? pieces[random() % pieces.size()]
                                           : static_cast<char>(random() % 4 == 0 ? random() % 256 : 'A' + random() % 4);
            }
            if (round % 10 == 0) label.insert(random() % (label.size() + 1), std::string(60 + random() % 10, 'Q'));
            ASSERT_EQ(WordsRead(reader, label), ReferenceWords(label)) << "round " << round;
        }
    }
}

TEST(LabelWordsTest, EmptyAndWordlessLabels) {
    LabelWords reader;
    for (const std::string& label : {std::string(), std::string("A"), std::string(64, ' '), std::string(65, 'A'),
                                     std::string("12 ; -- 34"), std::string(1, '\0')}) {
        EXPECT_EQ(WordsRead(reader, label), ReferenceWords(label));
    }
    // A label read after a longer one gives only its own words.
    WordsRead(reader, std::string(100, 'B'));
    EXPECT_EQ(WordsRead(reader, "de"), (std::vector<std::string>{"DE"}));
}

}  // namespace
}  // namespace talvane
