// Searching with accents and case ignored: the letter table, the hint's spelling without
// accents, and the search with folding, against a plain reading of the same rule.

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "Cp1252.h"
#include "FoldedCandidates.h"
#include "MatchRule.h"
#include "RecordingSink.h"

namespace talvane {
namespace {

using namespace std::string_literals;

std::string Bytes(std::u16string_view text) {
    std::string out;
    EXPECT_TRUE(cp1252::Encode(text, out));
    return out;
}

TEST(FoldingTest, LettersFoldToUnaccentedCapitalsOneByteForOne) {
    struct Case {
        std::u16string_view in, out;
    };
    for (const Case& c : {
             Case{u"abcdefghijklmnopqrstuvwxyz", u"ABCDEFGHIJKLMNOPQRSTUVWXYZ"},
             Case{u"éèêëÉÈÊË", u"EEEEEEEE"},
             Case{u"àáâãäåÀÁÂÃÄÅ", u"AAAAAAAAAAAA"},
             Case{u"çÇ", u"CC"},
             Case{u"ìíîïÌÍÎÏ", u"IIIIIIII"},
             Case{u"òóôõöøÒÓÔÕÖØ", u"OOOOOOOOOOOO"},
             Case{u"ùúûüÙÚÛÜ", u"UUUUUUUU"},
             Case{u"ýÿÝŸ", u"YYYY"},
             Case{u"ñÑðÐšŠžŽ", u"NNDDSSZZ"},
             Case{u"œŒæÆþÞ", u"ŒŒÆÆÞÞ"},  // two letters cannot fit in one byte: only the case goes
             Case{u"ß µ € « » ° ½ × ÷ … ‹ › ª", u"ß µ € « » ° ½ × ÷ … ‹ › ª"},
             // The typographic signs as a user types them, the no-break space as a space.
             Case{u"‚‘’„“”–—¹²³\u00A0", u"\'\'\'\"\"\"--123 "},
             Case{u"S72.0;FÉMUR, COL (D'UN OS) 1-9\r\n\x1A", u"S72.0;FEMUR, COL (D'UN OS) 1-9\r\n\x1A"},
         }) {
        const std::string in = Bytes(c.in);
        const std::string folded = cp1252::Fold(in);
        EXPECT_EQ(folded, Bytes(c.out)) << std::string(in);
        EXPECT_EQ(folded.size(), in.size());
        EXPECT_EQ(cp1252::Fold(folded), folded) << "folding twice changes nothing";
    }
}

// Long texts are folded piece by piece, plain ASCII pieces without the table: every byte, at
// every place of a piece, folds as FoldLetter folds it alone.
TEST(FoldingTest, LongTextFoldsAsEachByteAlone) {
    std::string ascii, all;
    for (int b = 0; b < 128; ++b) ascii.push_back(static_cast<char>(b));
    for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
    for (std::size_t shift = 0; shift < 40; ++shift) {
        const std::string text = std::string(shift, 'a') + ascii + ascii + all + ascii + std::string(shift, 'z');
        const std::string folded = cp1252::Fold(text);
        ASSERT_EQ(folded.size(), text.size());
        for (std::size_t i = 0; i < text.size(); ++i)
            ASSERT_EQ(static_cast<unsigned char>(folded[i]), cp1252::FoldLetter(static_cast<unsigned char>(text[i])))
                << "shift " << shift << " at " << i;
    }
}

TEST(FoldingTest, WithoutAccentsIsWhatAUserTypes) {
    struct Case {
        std::u16string_view in, out;
        bool accented;
    };
    for (const Case& c : {
             Case{u"FÉMUR", u"FEMUR", true},
             Case{u"fémur", u"FEMUR", true},
             Case{u"CŒUR", u"COEUR", true},
             Case{u"cœur", u"COEUR", true},
             Case{u"ÆTHER", u"AETHER", true},
             Case{u"GRAßE", u"GRASSE", true},
             Case{u"ÇA", u"CA", true},
             Case{u"FEMUR", u"FEMUR", false},
             Case{u"femur", u"FEMUR", false},  // lower case a-z is no accent: the search raises it
             Case{u"S72.0 € 1/2", u"S72.0 € 1/2", false},
             // The typographic signs are made plain with the letters, but alone are no accents.
             Case{u"L’HÔPITAL – KG/M²", u"L'HOPITAL - KG/M2", true},
             Case{u"L’HOPITAL – KG/M²", u"L'HOPITAL - KG/M2", false},
             Case{u"", u"", false},
         }) {
        const std::string in = Bytes(c.in);
        EXPECT_EQ(cp1252::WithoutAccents(in), Bytes(c.out)) << in;
        EXPECT_EQ(cp1252::HasAccentedLetter(in), c.accented) << in;
    }
}

class FoldedSearchTest : public testing::InTempDir {
protected:
    // The answers of a search over `base`, as stored in "OUT.CSV".
    std::string Search(const std::string& base, const QueryFields& fields, bool ignoreAccents) {
        testing::WriteFile("CIM97.CSV", base);
        SearchState state;
        state.CurrentSourceFile = "CIM97.CSV";
        testing::RecordingSink sink;
        testing::RunSearch(state, fields, sink, {}, ignoreAccents ? Folding::Accents : Folding::None);
        return testing::ReadFile("OUT.CSV");
    }
};

TEST_F(FoldedSearchTest, AccentsAndCaseMakeNoDifferenceOnlyWhenAsked) {
    const std::string base = Bytes(
        u"S72;FRACTURE DU FEMUR\r\n"
        u"S73;Fracture du fémur gauche\r\n"
        u"I51;MALADIE DU CŒUR\r\n"
        u"I52;maladie du cœur\r\n"
        u"E10;ÉTAT DIABÉTIQUE\r\n"
        u"Y92;L’HOPITAL DE JOUR\r\n"
        u"R63;IMC DE 40 KG/M² ET PLUS\r\n"
        u"R52;DOULEUR – AIGUË\r\n"
        u"Z51;SOINS\u00A0PALLIATIFS\r\n"
        u"Z00;SANS RAPPORT\r\n");
    struct Case {
        const char* name;
        QueryFields fields;
        std::string plain, folded;
    };
    const std::string s72 = "S72;FRACTURE DU FEMUR\r\n", s73 = Bytes(u"S73;Fracture du fémur gauche\r\n");
    const std::string i51 = Bytes(u"I51;MALADIE DU CŒUR\r\n"), i52 = Bytes(u"I52;maladie du cœur\r\n");
    const std::string e10 = Bytes(u"E10;ÉTAT DIABÉTIQUE\r\n"), y92 = Bytes(u"Y92;L’HOPITAL DE JOUR\r\n");
    const std::string r63 = Bytes(u"R63;IMC DE 40 KG/M² ET PLUS\r\n"), r52 = Bytes(u"R52;DOULEUR – AIGUË\r\n");
    const std::string z51 = Bytes(u"Z51;SOINS\u00A0PALLIATIFS\r\n");
    for (const Case& c : {
             Case{"typed without accent", {"FEMUR", "", "", "", "", ""}, s72, s72 + s73},
             Case{"typed with accent", {Bytes(u"FÉMUR"), "", "", "", "", ""}, "", s72 + s73},
             Case{"lower-case accent", {Bytes(u"fémur"), "", "", "", "", ""}, "", s72 + s73},
             Case{"second term narrows", {"FRACTURE", "GAUCHE", "", "", "", ""}, "", s73},
             Case{"œ meets Œ", {Bytes(u"cœur"), "", "", "", "", ""}, "", i51 + i52},
             Case{"Œ meets Œ", {Bytes(u"CŒUR"), "", "", "", "", ""}, i51, i51 + i52},
             Case{"OE does not meet Œ", {"COEUR", "", "", "", "", ""}, "", ""},
             Case{"synonym group folds too", {"ZZZ", "", "", Bytes(u"diabétique"), "", ""}, "", e10},
             Case{"code", {"s7", "", "", "", "", ""}, s72 + s73, s72 + s73},
             Case{"apostrophe typed meets ’", {"L'HOPITAL", "", "", "", "", ""}, "", y92},
             Case{"’ typed meets ’", {Bytes(u"L’HOPITAL"), "", "", "", "", ""}, y92, y92},
             Case{"digit typed meets superscript", {"KG/M2", "", "", "", "", ""}, "", r63},
             Case{"hyphen typed meets dash", {"DOULEUR - AIGUE", "", "", "", "", ""}, "", r52},
             Case{"space typed meets no-break space", {"SOINS PALLIATIFS", "", "", "", "", ""}, "", z51},
         }) {
        EXPECT_EQ(Search(base, c.fields, false), c.plain) << c.name;
        EXPECT_EQ(Search(base, c.fields, true), c.folded) << c.name;
    }
}

// Through the whole search: a term near the 256 KiB marks of the file, where the reader's
// blocks end, is found once, with its line.
TEST_F(FoldedSearchTest, TermNearTheEdgesOfTheReadBlocks) {
    constexpr std::size_t kWindow = FoldedCandidates::kWindowSize;
    for (const std::size_t edge : {kWindow, 2 * kWindow - 5}) {
        for (std::size_t shift = 0; shift < 8; ++shift) {
            // Filler lines, then the line whose term "fémur" starts `shift` bytes before the edge.
            std::string base;
            const std::string line = "Z;BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB\r\n";
            const std::size_t termAt = edge - shift;
            while (base.size() + line.size() + 4 < termAt) base += line;
            base += std::string("X;") + std::string(termAt - base.size() - 2, 'C');
            const std::string hit = base.substr(base.rfind('\n') + 1) + Bytes(u"fémur") + "\r\n";
            base += Bytes(u"fémur") + "\r\n";
            base += line + line;
            ASSERT_EQ(base.find(Bytes(u"fémur")), termAt);
            EXPECT_EQ(Search(base, {"FEMUR", "", "", "", "", ""}, true), hit) << edge << " " << shift;
            // Every line answers one group or the other: all come out, each once.
            EXPECT_EQ(Search(base, {"FEMUR", "", "", "B", "", ""}, true), base) << edge << " " << shift;
        }
    }
}

// The folded search looks for first terms in folded windows of a block: every occurrence is
// found once, in order, also where it runs across the edge between two windows.
TEST(FoldedCandidatesTest, EveryOccurrenceAcrossTheWindowEdges) {
    constexpr std::size_t kWindow = FoldedCandidates::kWindowSize;
    const std::string femur = Bytes(u"fémur"), col = Bytes(u"Çol");
    for (std::size_t shift = 0; shift < 8; ++shift) {
        std::string block(3 * kWindow, 'B');
        for (std::size_t at = 80; at < block.size(); at += 80) block.replace(at - 2, 2, "\r\n");
        // A group's first term just before, across and after each edge; the other group's
        // first term elsewhere.
        std::vector<std::size_t> expected;
        for (const std::size_t edge : {kWindow, 2 * kWindow - 5}) {
            block.replace(edge - shift, femur.size(), femur);
            expected.push_back(edge - shift);
        }
        block.replace(kWindow + 1000, col.size(), col);
        expected.push_back(kWindow + 1000);
        std::sort(expected.begin(), expected.end());

        SearchTerms terms = SearchTerms::FromFields({"FEMUR", "", "", "COL", "", ""});
        const MatchRule rule(terms, Folding::Accents);
        const ScanPlan plan = rule.PlanFor(block);
        std::string window;
        FoldedCandidates candidates(rule, plan, block, window);
        std::vector<std::size_t> found;
        for (std::size_t hit = candidates.Next(0); hit != std::string_view::npos; hit = candidates.Next(hit + 1))
            found.push_back(hit);
        EXPECT_EQ(found, expected) << "shift " << shift;
    }
}

// Random bases with accents and both cases: the folded search finds exactly the lines whose
// folded text holds the folded terms, as a plain reading finds them.
TEST_F(FoldedSearchTest, AgreesWithAPlainReadingOfFoldedLines) {
    std::mt19937 random(12122026);
    const std::string letters = "EeAa;;\r\n\r\n \xE9\xC9\xE8\xE0\xC0\x9C\x8C'\x92-\x96\xA0"s;
    auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };
    for (int round = 0; round < 200; ++round) {
        const std::size_t size = round % 40 == 0 ? 300000 + pick(300000) : pick(500);
        std::string base;
        for (std::size_t i = 0; i < size; ++i) base.push_back(letters[pick(letters.size())]);
        base += "\r\n";
        QueryFields fields;
        for (auto& field : fields) {
            const std::size_t length = pick(3) == 0 ? 0 : 1 + pick(3);
            for (std::size_t i = 0; i < length; ++i) field.push_back(letters[pick(letters.size())]);
            if (field.find_first_of("\r\n") != std::string::npos) field.clear();
        }
        std::string t[6];
        for (int i = 0; i < 6; ++i) t[i] = cp1252::Fold(fields[static_cast<std::size_t>(i)]);
        if (t[1].empty()) t[1] = t[0];
        if (t[2].empty()) t[2] = t[1];
        if (t[4].empty()) t[4] = t[3];
        if (t[5].empty()) t[5] = t[4];
        const auto in = [](const std::string& line, const std::string& term) {
            return !term.empty() && line.find(term) != std::string::npos;
        };
        std::string expected;
        std::size_t start = 0;
        while (start < base.size()) {
            std::size_t end = base.find('\r', start);
            if (end == std::string::npos) end = base.size();
            const std::string line = base.substr(start, end - start);
            const std::string folded = cp1252::Fold(line);
            if ((in(folded, t[0]) && in(folded, t[1]) && in(folded, t[2])) ||
                (in(folded, t[3]) && in(folded, t[4]) && in(folded, t[5])))
                expected += line + "\r\n";
            start = end + (end + 1 < base.size() && base[end + 1] == '\n' ? 2 : 1);
        }
        ASSERT_EQ(Search(base, fields, true), expected) << "round " << round;
    }
}

}  // namespace
}  // namespace talvane
