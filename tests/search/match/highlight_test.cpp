// Where the terms of a search are shown in a label.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Highlight.h"

namespace talvane {
namespace {

using Span = TermHighlighter::Span;

// Label and terms are Windows-1252 bytes, one per character, so a folded sign keeps its place: in
// "l\x92hopital kg/m\xB2" the first match covers bytes 0 to 8 and M2 covers bytes 13 and 14.
TEST(HighlightTest, SpansOfTheTermsInALabel) {
    struct Case {
        const char* name;
        QueryFields fields;
        Folding folding;
        std::string label;
        // Start and length in bytes, in label order and not in field order: FEMUR in "fracture du
        // femur" starts at byte 12 and is 5 long.
        std::vector<Span> spans;
    };
    // FRAC covers bytes 0 to 3 and ACTURE 2 to 7, so one span {0, 8} is expected; FRAC and TURE
    // meet at byte 4 and are joined the same way.
    for (const Case& c : {
             Case{"one term, shown lower-cased", {"FEMUR"}, Folding::None, "fracture du femur", {{12, 5}}},
             Case{"typed in lower case", {"femur"}, Folding::None, "fracture du femur", {{12, 5}}},
             Case{"every occurrence", {"DU"}, Folding::None, "fracture du col du femur", {{9, 2}, {16, 2}}},
             Case{"three terms",
                  {"FRAC", "COL", "FEMUR"},
                  Folding::None,
                  "fracture du col du femur",
                  {{0, 4}, {12, 3}, {19, 5}}},
             Case{"synonym group too",
                  {"FRACTURE", "", "", "LUXATION"},
                  Folding::None,
                  "luxation ou fracture",
                  {{0, 8}, {12, 8}}},
             Case{"overlapping terms joined", {"FRAC", "ACTURE"}, Folding::None, "fracture", {{0, 8}}},
             Case{"touching terms joined", {"FRAC", "TURE"}, Folding::None, "fracture", {{0, 8}}},
             Case{"a group without first term takes no part",
                  {"", "FEMUR", "", "", "COL"},
                  Folding::None,
                  "col du femur",
                  {}},
             Case{"accent not folded by default", {"F\xC9MUR"}, Folding::None, "f\xE9mur femur", {}},
             Case{"accented capital as written", {"\xC9TAT"}, Folding::None, "\xC9TAT", {{0, 4}}},
             Case{"accents folded when asked", {"F\xC9MUR"}, Folding::Accents, "f\xE9mur femur", {{0, 5}, {6, 5}}},
             Case{"typographic signs folded when asked",
                  {"L'HOPITAL", "M2"},
                  Folding::Accents,
                  "l\x92hopital kg/m\xB2",
                  {{0, 9}, {13, 2}}},
             Case{"typographic signs as written by default", {"L'HOPITAL"}, Folding::None, "l\x92hopital", {}},
             Case{"label beyond the terms", {"ZZZ"}, Folding::None, "fracture", {}},
             Case{"no terms", {}, Folding::None, "fracture", {}},
         }) {
        const TermHighlighter highlighter(SearchTerms::FromFields(c.fields), c.folding);
        EXPECT_EQ(highlighter.Spans(c.label), c.spans) << c.name;
        // Fields 0 and 3 open the two groups, and a group whose first field is empty is dropped
        // whole. Empty() therefore speaks of the terms, not of the matches: ZZZ gives no span, yet
        // its highlighter is not empty.
        EXPECT_EQ(highlighter.Empty(), c.fields[0].empty() && c.fields[3].empty()) << c.name;
    }
}

}  // namespace
}  // namespace talvane
