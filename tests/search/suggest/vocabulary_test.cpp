/*
 * Checks what BaseVocabulary keeps of a base: the words of its labels with their counts, its codes
 * with their first label, and whether it writes accents and dotted codes. Most tests build it from
 * short contents written so that one rule decides the answer, then query it by word, fragment,
 * prefix or code. The file tests check that reading from disk gives the same words and as many
 * codes, and that a failed reading gives its reason. One test also holds the letter raising used
 * for words to that of the code page.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "BaseVocabulary.h"
#include "Cp1252.h"
#include "SuggestFixtures.h"
#include "TempFolder.h"
#include "WordLetters.h"

namespace talvane {
namespace {

using testing::kDottedBase;
using testing::kUndottedBase;

std::vector<std::string> WordsOf(const std::vector<WordCount>& found) {
    std::vector<std::string> words;
    words.reserve(found.size());
    for (const WordCount& w : found) words.push_back(w.word + "=" + std::to_string(w.count));
    return words;
}

TEST(BaseVocabularyTest, WordsOfTheLabelsCountedAndSorted) {
    // FRACTURE counts 3: once lowered, once raised and once on the line without a semicolon. DU
    // counts 3 as well, two of them from DU COL-DU-FEMUR. FEMUR and its accented form remain two
    // words.
    const BaseVocabulary v = BaseVocabulary::FromContent(
        "S72;Fracture du f\xE9mur\r\nS720;FRACTURE DU COL-DU-FEMUR 2E\r\nX;A B\r\nsans point-virgule FRACTURE\r\n");
    std::vector<std::string> words;
    for (const WordCount& w : v.Words()) words.push_back(w.word + "=" + std::to_string(w.count));
    // Lowered letters raised, accented ones too; digits, hyphens and one-letter words end or drop;
    // the codes give no words, a line without ';' gives its words.
    EXPECT_EQ(words, (std::vector<std::string>{"COL=1", "DU=3", "FEMUR=1", "FRACTURE=3", "F\xC9MUR=1", "POINT=1",
                                               "SANS=1", "VIRGULE=1"}));
    EXPECT_EQ(v.CountOf("FRACTURE"), 3);
    // Counts are for whole words, so the beginning of a counted word gives 0.
    EXPECT_EQ(v.CountOf("FRACT"), 0);
    EXPECT_EQ(v.CountOf("S72"), 0);
    EXPECT_TRUE(v.WritesAccents());
}

TEST(BaseVocabularyTest, LineRulesOfTheBases) {
    // A CR alone ends a line; an LF alone is content; nothing after a Ctrl-Z is read; NUL bytes
    // and other controls end words; a run of more than 64 letters is no word.
    const std::string longRun(65, 'A');
    // The NUL is added as a character of its own, since a string built from a plain literal would
    // end there. It splits QUA and TRE into two words. CINQ touches the Ctrl-Z and still counts,
    // while line A5 behind it is lost.
    const std::string content =
        std::string("A1;UN\rA2;DEUX\nTROIS\r\nA3;QUA") + '\0' + "TRE " + longRun + "\r\nA4;CINQ\x1A\r\nA5;SIX\r\n";
    const BaseVocabulary v = BaseVocabulary::FromContent(content);
    std::vector<std::string> words;
    for (const WordCount& w : v.Words()) words.push_back(w.word);
    EXPECT_EQ(words, (std::vector<std::string>{"CINQ", "DEUX", "QUA", "TRE", "TROIS", "UN"}));
    std::vector<std::string> codes;
    for (const CodeLabel& c : v.Codes()) codes.push_back(c.code);
    EXPECT_EQ(codes, (std::vector<std::string>{"A1", "A2", "A3", "A4"}));
}

TEST(BaseVocabularyTest, InsideSomeWord) {
    const BaseVocabulary v = BaseVocabulary::FromContent(kUndottedBase);
    struct Case {
        const char* fragment;
        bool inside;
    };
    // EFEMUR is FEMUR with a letter in front: it must not be found even where a word ending in E
    // stands just before FEMUR, because a fragment has to lie within one word.
    for (const Case c : {Case{"FRACTURE", true}, Case{"RACTU", true}, Case{"CHANTER", true}, Case{"FRACTRUE", false},
                         Case{"FEMMUR", false}, Case{"DU COL", false}, Case{"S72", false}, Case{"ECHEVILLE", false},
                         Case{"EFEMUR", false}}) {
        EXPECT_EQ(v.InsideSomeWord(c.fragment), c.inside) << c.fragment;
    }
    // A vocabulary built from nothing, and one whose labels hold no words, have to answer false
    // rather than fail.
    EXPECT_FALSE(BaseVocabulary().InsideSomeWord("A"));
    EXPECT_FALSE(BaseVocabulary::FromContent("S72;12 34\r\n").InsideSomeWord("FEMUR"));
}

TEST(BaseVocabularyTest, CompletionMostFrequentFirstThenBytes) {
    const BaseVocabulary v =
        BaseVocabulary::FromContent("A;FEMUR FEMORAL FEMORAL FERMEE FER FER FER FEMME\r\nB;FEMORAL FIBULA\r\n");
    // FEMORAL occurs twice in the first line and once in the second, which ties it with FER at 3;
    // the tie goes to the lower bytes, M before R. The three words met once follow in byte order.
    EXPECT_EQ(WordsOf(v.WordsStartingWith("FE", 10)),
              (std::vector<std::string>{"FEMORAL=3", "FER=3", "FEMME=1", "FEMUR=1", "FERMEE=1"}));
    // The limit is applied after the sorting, so it keeps the most frequent words and not the
    // first ones in byte order.
    EXPECT_EQ(WordsOf(v.WordsStartingWith("FE", 2)), (std::vector<std::string>{"FEMORAL=3", "FER=3"}));
    EXPECT_EQ(WordsOf(v.WordsStartingWith("FEM", 10)), (std::vector<std::string>{"FEMORAL=3", "FEMME=1", "FEMUR=1"}));
    // A word counts as starting with itself.
    EXPECT_EQ(WordsOf(v.WordsStartingWith("FER", 10)), (std::vector<std::string>{"FER=3", "FERMEE=1"}));
    EXPECT_TRUE(v.WordsStartingWith("FEMURS", 10).empty());
    EXPECT_TRUE(v.WordsStartingWith("G", 10).empty());
    EXPECT_TRUE(v.WordsStartingWith("FE", 0).empty());
}

TEST(BaseVocabularyTest, CodesOnceInTheBasesOrder) {
    // Blanks around a code are dropped, so the first and third lines hold the same code, and the
    // first label stays. A line with nothing before the semicolon gives no code. S72.0 is a code
    // apart from S720.
    const BaseVocabulary v = BaseVocabulary::FromContent(
        "  S720 ;PREMIER\r\nS72;CATEGORIE\r\nS720;SECOND\r\n;SANS CODE\r\nS72.0;POINTE\r\n");
    std::vector<std::string> codes;
    for (const CodeLabel& c : v.Codes()) codes.push_back(c.code + "|" + c.label);
    EXPECT_EQ(codes, (std::vector<std::string>{"S720|PREMIER", "S72|CATEGORIE", "S72.0|POINTE"}));
    ASSERT_NE(v.FindCode("S720"), nullptr);
    EXPECT_EQ(v.FindCode("S720")->label, "PREMIER");
    ASSERT_NE(v.FindCode("S72.0"), nullptr);
    EXPECT_EQ(v.FindCode("S72.0")->label, "POINTE");
    // The search is exact: S7.20 is not found although it equals S720 without its dot, and neither
    // is the beginning of a code.
    EXPECT_EQ(v.FindCode("S7.20"), nullptr);
    EXPECT_EQ(v.FindCode("S7"), nullptr);
}

TEST(BaseVocabularyTest, WhetherCodesAreWrittenWithADot) {
    EXPECT_FALSE(BaseVocabulary::FromContent(kUndottedBase).WritesCodesWithDot());
    EXPECT_TRUE(BaseVocabulary::FromContent(kDottedBase).WritesCodesWithDot());
    // Codes of three characters say nothing; most of the longer ones decide.
    EXPECT_FALSE(BaseVocabulary::FromContent("S72;A\r\nS73;B\r\n").WritesCodesWithDot());
    // Two of the three longer codes have a dot here, one of three in the next line.
    EXPECT_TRUE(BaseVocabulary::FromContent("S72.0;A\r\nS72.1;B\r\nS730;C\r\n").WritesCodesWithDot());
    EXPECT_FALSE(BaseVocabulary::FromContent("S72.0;A\r\nS721;B\r\nS730;C\r\n").WritesCodesWithDot());
}

TEST(BaseVocabularyTest, EmptyBases) {
    for (const char* content : {"", "\r\n\r\n",
                                "\x1A"
                                "S72;FRACTURE\r\n"}) {
        const BaseVocabulary v = BaseVocabulary::FromContent(content);
        EXPECT_TRUE(v.Empty()) << content;
        EXPECT_TRUE(v.Words().empty());
        EXPECT_TRUE(v.Codes().empty());
        // An empty prefix would fit any word, so it shows that there are none to give.
        EXPECT_TRUE(v.WordsStartingWith("", 5).empty());
    }
    EXPECT_TRUE(BaseVocabulary().Empty());
    // A code is enough to make a vocabulary not empty, even when its label gives no words.
    EXPECT_FALSE(BaseVocabulary::FromContent("S72;12\r\n").Empty());
}

TEST(BaseVocabularyTest, UpperLettersAsTheCodePageRaisesThem) {
    // Two functions raise letters, one byte at a time for words and whole strings for text. A
    // difference for even one byte value would make a raised query miss the words it should meet.
    for (int b = 0; b < 256; ++b) {
        const std::string byte(1, static_cast<char>(b));
        EXPECT_EQ(std::string(1, static_cast<char>(suggest::UpperLetter(static_cast<unsigned char>(b)))),
                  cp1252::UpperBytes(byte))
            << b;
    }
}

class BaseVocabularyFileTest : public testing::InTempDir {};

TEST_F(BaseVocabularyFileTest, FromFileAsFromContent) {
    testing::WriteFile("CIM.CSV", kUndottedBase);
    std::string reason;
    const std::optional<BaseVocabulary> v = BaseVocabulary::FromFile("CIM.CSV", reason);
    ASSERT_TRUE(v.has_value()) << reason;
    const BaseVocabulary expected = BaseVocabulary::FromContent(kUndottedBase);
    // The sizes have to agree before the loop uses one index for both lists.
    ASSERT_EQ(v->Words().size(), expected.Words().size());
    for (std::size_t i = 0; i < expected.Words().size(); ++i) {
        EXPECT_EQ(v->Words()[i].word, expected.Words()[i].word);
        EXPECT_EQ(v->Words()[i].count, expected.Words()[i].count);
    }
    EXPECT_EQ(v->Codes().size(), expected.Codes().size());
    EXPECT_GT(v->MemoryBytes(), 0U);
}

TEST_F(BaseVocabularyFileTest, FilesThatCannotBeReadSayWhy) {
    // A folder with the name of a base exists but cannot be read as a file, so its reason must
    // differ from that of a missing file.
    std::filesystem::create_directory("DOSSIER.CSV");
    struct Case {
        const char* file;
        const char* reason;
    };
    for (const Case c :
         {Case{"ABSENTE.CSV", "impossible de lire « ABSENTE.CSV » : fichier ou dossier introuvable"},
          Case{"DOSSIER.CSV", "impossible de lire « DOSSIER.CSV » : c'est un dossier, pas un fichier"}}) {
        std::string reason;
        EXPECT_FALSE(BaseVocabulary::FromFile(c.file, reason).has_value());
        EXPECT_EQ(reason, c.reason);
    }
}

}  // namespace
}  // namespace talvane
