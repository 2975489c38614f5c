#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "BaseVocabulary.h"
#include "Cp1252.h"
#include "FrenchSingular.h"
#include "NearestWords.h"
#include "SpellingFilter.h"
#include "SuggestFixtures.h"

namespace talvane {
namespace {

// The spelling distance as its contract words it, written as plainly as it reads: the whole
// table of the least costs to turn typed[0, i) into word[0, j), each cell the cheapest of the
// steps that end there.
int ReferenceDistance(const std::string& typed, const std::string& word) {
    const std::size_t n = typed.size(), m = word.size();
    std::vector<std::vector<int>> d(n + 1, std::vector<int>(m + 1, 1 << 20));
    auto same = [](char a, char b) {
        return cp1252::FoldLetter(static_cast<unsigned char>(a)) == cp1252::FoldLetter(static_cast<unsigned char>(b));
    };
    d[0][0] = 0;
    for (std::size_t i = 0; i <= n; ++i) {
        for (std::size_t j = 0; j <= m; ++j) {
            int& cell = d[i][j];
            if (i > 0 && j > 0) {
                const char t = typed[i - 1], w = word[j - 1];
                cell = std::min(cell, d[i - 1][j - 1] + (t == w ? 0 : same(t, w) ? 2 : 10));
            }
            if (i > 0) {  // typed[i - 1] deleted, the word's next letter being word[j]
                const char t = typed[i - 1];
                const bool slip = t == 'H' || (j > 0 && word[j - 1] == t) || (j < m && word[j] == t);
                cell = std::min(cell, d[i - 1][j] + (slip ? 3 : 10));
            }
            if (j > 0) {  // word[j - 1] inserted, typed[i] being the next letter taken
                const char w = word[j - 1];
                const bool slip = w == 'H' || (i > 0 && typed[i - 1] == w) || (i < n && typed[i] == w);
                cell = std::min(cell, d[i][j - 1] + (slip ? 3 : 10));
            }
            if (i > 1 && j > 1 && typed[i - 1] == word[j - 2] && typed[i - 2] == word[j - 1] &&
                typed[i - 1] != typed[i - 2])
                cell = std::min(cell, d[i - 2][j - 2] + 10);
            if (i > 1 && j > 0 && typed.compare(i - 2, 2, "PH") == 0 && word[j - 1] == 'F')
                cell = std::min(cell, d[i - 2][j - 1] + 3);
            if (i > 0 && j > 1 && typed[i - 1] == 'F' && word.compare(j - 2, 2, "PH") == 0)
                cell = std::min(cell, d[i - 1][j - 2] + 3);
        }
    }
    return d[n][m];
}

int Allowed(std::size_t letters) { return letters <= 5 ? 10 : letters <= 9 ? 20 : 30; }

TEST(SpellingTest, FrenchSlipsCostLessThanAnEdit) {
    struct Case {
        const char* typed;
        const char* word;
        int distance;
    };
    for (const Case c : {
             Case{"FRACTURE", "FRACTURE", 0},
             Case{"FRACTRUE", "FRACTURE", 10},                // two neighbours swapped
             Case{"HEMORAGIE", "HEMORRAGIE", 3},              // a letter undoubled
             Case{"APENDICITE", "APPENDICITE", 3},            //
             Case{"FEMMUR", "FEMUR", 3},                      // a letter doubled
             Case{"COLECYSTECTOMIE", "CHOLECYSTECTOMIE", 3},  // an H left out
             Case{"FLEBITE", "PHLEBITE", 3},                  // F for PH
             Case{"PHRACTURE", "FRACTURE", 3},                // PH for F
             Case{"F\xC9MUR", "FEMUR", 2},                    // an accent
             Case{"FEMUR", "F\xC9MUR", 2},
             Case{"FEMOR", "FEMUR", 10},  // a substitution
             Case{"FEMR", "FEMUR", 10},   // a letter left out, no slip
             Case{"ABA", "AA", 10},       // a letter beside no same letter
             Case{"", "FEMUR", 50},
             Case{"FEMUR", "", 50},
         }) {
        EXPECT_EQ(SpellingDistance(c.typed, c.word), c.distance) << c.typed << " " << c.word;
        EXPECT_EQ(ReferenceDistance(c.typed, c.word), c.distance) << c.typed << " " << c.word;
    }
}

// Words over a few letters, so that doubled letters, H, PH, F and accents come up often.
std::string RandomWord(std::mt19937& random, std::size_t shortest, std::size_t longest) {
    static const std::string kLetters = "AEFHPRST\xC9\xC8";
    const std::size_t length = shortest + random() % (longest - shortest + 1);
    std::string word;
    for (std::size_t i = 0; i < length; ++i) word += kLetters[random() % kLetters.size()];
    return word;
}

// A word with a few random slips and edits.
std::string Mistyped(std::string word, std::mt19937& random) {
    const int changes = 1 + static_cast<int>(random() % 3);
    for (int k = 0; k < changes && !word.empty(); ++k) {
        const std::size_t at = random() % word.size();
        switch (random() % 5) {
            case 0:
                word.insert(at, 1, word[at]);
                break;
            case 1:
                word.erase(at, 1);
                break;
            case 2:
                word.insert(word.begin() + static_cast<std::ptrdiff_t>(at), 'H');
                break;
            case 3:
                word[at] = "AEFHPRST"[random() % 8];
                break;
            default:
                if (at + 1 < word.size()) std::swap(word[at], word[at + 1]);
                break;
        }
    }
    return word;
}

TEST(SpellingTest, DistanceAgreesWithTheReference) {
    std::mt19937 random(20240611);
    for (int i = 0; i < 20000; ++i) {
        const std::string word = RandomWord(random, 0, 12);
        const std::string typed = i % 2 == 0 ? Mistyped(word, random) : RandomWord(random, 0, 12);
        ASSERT_EQ(SpellingDistance(typed, word), ReferenceDistance(typed, word)) << typed << " " << word;
    }
}

// The cheap filter rules a word out only when its distance is beyond the allowed one: its least
// distance is never above the distance itself, for words that differ by slips (doubled letters,
// H, PH for F, accents), edits, letters beyond A-Z, and for unrelated words.
TEST(SpellingTest, TheFilterNeverExceedsTheDistance) {
    struct Case {
        std::string typed;
        std::string word;
    };
    for (const Case& c :
         {Case{"FLEBITE", "PHLEBITE"}, Case{"PHPHPH", "FFF"}, Case{"FFF", "PHPHPH"}, Case{"HHHH", ""}, Case{"", "HHHH"},
          Case{"AAAA", "A"}, Case{"\x8CUVRE", "OEUVRE"}, Case{"\xDF\xDF", "SS"}, Case{"\xC7\xC0", "CA"},
          Case{"ABAB", "BABA"}, Case{"FEMMUR", "FEMUR"}, Case{std::string(64, 'Z'), "Z"}}) {
        EXPECT_LE(suggest::LeastDistance(suggest::SpellingKeyOf(c.typed), suggest::SpellingKeyOf(c.word)),
                  ReferenceDistance(c.typed, c.word))
            << c.typed << " " << c.word;
    }
    std::mt19937 random(5150);
    static const std::string kMore = "AEFHPRST\xC9\xC8\x8C\xDF\xC7Z";
    for (int i = 0; i < 20000; ++i) {
        std::string word;
        for (std::size_t k = random() % 13; k > 0; --k) word += kMore[random() % kMore.size()];
        const std::string typed = i % 3 == 0 ? RandomWord(random, 0, 12) : Mistyped(word, random);
        ASSERT_LE(suggest::LeastDistance(suggest::SpellingKeyOf(typed), suggest::SpellingKeyOf(word)),
                  ReferenceDistance(typed, word))
            << typed << " " << word;
    }
}

TEST(SpellingTest, NearestWordsAgreeWithABruteForceSearch) {
    std::mt19937 random(77);
    for (int round = 0; round < 40; ++round) {
        // A vocabulary of random words with random counts, as lines of a base.
        std::string content;
        for (int line = 0; line < 60; ++line) {
            content += 'C';
            content += std::to_string(line);
            content += ';';
            for (int w = 0; w < 3; ++w) {
                content += RandomWord(random, 2, 11);
                content += ' ';
            }
            content += "\r\n";
        }
        const BaseVocabulary v = BaseVocabulary::FromContent(content);
        for (int probe = 0; probe < 50; ++probe) {
            const auto& words = v.Words();
            std::string typed =
                probe % 3 == 0 ? RandomWord(random, 1, 12) : Mistyped(words[random() % words.size()].word, random);
            if (typed.empty()) typed.push_back('H');  // an empty word has none: see below
            const std::size_t limit = 1 + random() % 6;
            struct Scored {
                int distance = 0;
                WordCount word;
            };
            std::vector<Scored> expected;
            for (const WordCount& w : words) {
                const int distance = ReferenceDistance(typed, w.word);
                if (w.word != typed && distance <= Allowed(typed.size())) expected.push_back({distance, w});
            }
            std::stable_sort(expected.begin(), expected.end(), [](const Scored& a, const Scored& b) {
                if (a.distance != b.distance) return a.distance < b.distance;
                if (a.word.count != b.word.count) return a.word.count > b.word.count;
                return a.word.word < b.word.word;
            });
            if (expected.size() > limit) expected.resize(limit);
            std::vector<std::string> want, got;
            for (const Scored& s : expected) want.push_back(s.word.word);
            for (const WordCount& w : NearestWords(v, typed, limit)) got.push_back(w.word);
            ASSERT_EQ(got, want) << "typed " << typed << " round " << round;
        }
    }
}

TEST(SpellingTest, NearestWordsOfTheExamples) {
    const BaseVocabulary v = BaseVocabulary::FromContent(testing::kUndottedBase + testing::kActsBase);
    struct Case {
        const char* typed;
        const char* nearest;  // "" when none
    };
    for (const Case c :
         {Case{"FRACTRUE", "FRACTURE"}, Case{"HEMORAGIE", "HEMORRAGIE"}, Case{"APENDICITE", "APPENDICITE"},
          Case{"FEMMUR", "FEMUR"}, Case{"COLECYSTECTOMIE", "CHOLECYSTECTOMIE"}, Case{"fractrue", "FRACTURE"},
          Case{"XYLOPHAGIE", ""}}) {
        const std::vector<WordCount> found = NearestWords(v, c.typed, 1);
        EXPECT_EQ(found.empty() ? std::string() : found.front().word, c.nearest) << c.typed;
    }
    // Never the typed word itself, though it is the nearest.
    for (const WordCount& w : NearestWords(v, "FEMUR", 10)) EXPECT_NE(w.word, "FEMUR");
    EXPECT_TRUE(NearestWords(v, "FRACTRUE", 0).empty());
    EXPECT_TRUE(NearestWords(BaseVocabulary(), "FRACTRUE", 3).empty());
    EXPECT_TRUE(NearestWords(v, std::string(65, 'A'), 3).empty());
    EXPECT_TRUE(NearestWords(v, "", 3).empty());
}

TEST(SpellingTest, SingularForms) {
    struct Case {
        const char* plural;
        std::vector<std::string> singulars;
    };
    for (const Case& c : {
             Case{"FRACTURES", {"FRACTURE"}},
             Case{"MEDICAUX", {"MEDICAL", "MEDICAU", "MEDICAIL"}},
             Case{"TRAVAUX", {"TRAVAL", "TRAVAU", "TRAVAIL"}},
             Case{"RESEAUX", {"RESEAU"}},
             Case{"CHEVEUX", {"CHEVEU"}},
             Case{"FEMUR", {}},
             Case{"AS", {}},
             Case{"", {}},
         }) {
        EXPECT_EQ(SingularForms(c.plural), c.singulars) << c.plural;
    }
}

}  // namespace
}  // namespace talvane
