// A query written for its reader: the one form of the recent searches, the queries offered and
// the result page's heading.

#include <gtest/gtest.h>

#include <string>

#include "ReadableQuery.h"

namespace talvane {
namespace {

// Fields 0 to 2 are joined by " / ", fields 3 to 5 likewise, and " ou " stands between the groups
// when both have a term. An empty field drops out with its separator: FRACTURE, empty, FEMUR gives
// "FRACTURE / FEMUR".
TEST(ReadableQueryTest, TermsInFieldOrderGroupsApart) {
    struct Case {
        const char* name;
        QueryFields fields;
        std::string readable;
    };
    for (const Case& c : {
             Case{"one term", {"FRACTURE"}, "FRACTURE"},
             Case{"three terms in field order", {"FRACTURE", "COL", "FEMUR"}, "FRACTURE / COL / FEMUR"},
             Case{"an empty field between", {"FRACTURE", "", "FEMUR"}, "FRACTURE / FEMUR"},
             Case{"the synonym after « ou »", {"FRACTURE", "", "", "LUXATION"}, "FRACTURE ou LUXATION"},
             Case{"synonym group alone", {"", "", "", "HERNIE", "CURE"}, "HERNIE / CURE"},
             Case{"a group without its first field", {"", "COL"}, "COL"},
             Case{"blanks trimmed, a blank field skipped", {" FRACTURE\t", "  ", "COL "}, "FRACTURE / COL"},
             Case{"blanks inside a term kept", {"COL DU FEMUR"}, "COL DU FEMUR"},
             Case{"Windows-1252 bytes as they are", {"S\xC9QUELLE"}, "S\xC9QUELLE"},
             Case{"no term", {}, ""},
         }) {
        // A group that lacks its first field is still written here, although the highlighter
        // leaves such a group out.
        EXPECT_EQ(ReadableQuery(c.fields), c.readable) << c.name;
    }
}

}  // namespace
}  // namespace talvane
