/*
 * Checks how FamilyOf places a code among those of a base: its category is the nearest shorter
 * code it begins with, and its sub-codes are the longer codes that begin with it. Dots are ignored
 * in these comparisons, and the code asked for need not be in the base itself. Tables of expected
 * families go through ExpectFamilies, and the last two tests check the limit on sub-codes and the
 * dotless helpers directly.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BaseVocabulary.h"
#include "CodeFamily.h"
#include "SuggestFixtures.h"

namespace talvane {
namespace {

struct FamilyCase {
    const char* code;
    const char* category;               // "" when none
    std::vector<std::string> subCodes;  // in the base's order
};

void ExpectFamilies(const BaseVocabulary& v, const std::vector<FamilyCase>& cases) {
    for (const FamilyCase& c : cases) {
        const CodeFamily family = FamilyOf(v, c.code);
        // A null category reads as an empty string, which is how the tables write "none".
        EXPECT_EQ(family.category ? family.category->code : std::string(), c.category) << c.code;
        std::vector<std::string> subCodes;
        for (const CodeLabel* sub : family.subCodes) subCodes.push_back(sub->code);
        EXPECT_EQ(subCodes, c.subCodes) << c.code;
        // The count equals the list's size only because these families stay within the default
        // limit; past it, the count is the larger.
        EXPECT_EQ(family.subCodeCount, c.subCodes.size()) << c.code;
        EXPECT_EQ(family.Subdivided(), !c.subCodes.empty()) << c.code;
    }
}

// Sub-codes are taken at every depth, not just the next one: S72 lists S7200 and S7201 beside
// S720.
TEST(CodeFamilyTest, CategoriesAndSubCodesOfUndottedCodes) {
    ExpectFamilies(BaseVocabulary::FromContent(testing::kUndottedBase),
                   {
                       {"S72", "", {"S720", "S7200", "S7201", "S721"}},
                       {"S720", "S72", {"S7200", "S7201"}},
                       {"S7200", "S720", {}},  // the nearest category, not S72
                       {"S721", "S72", {}},
                       {"S72.0", "S72", {"S7200", "S7201"}},  // typed with a dot
                       {"S729", "S72", {}},                   // not in the base: its place still
                       {"K358", "K35", {}},
                       {"S7", "", {"S72", "S720", "S7200", "S7201", "S721"}},  // no category under 3
                       {"Z99", "", {}},
                   });
}

// The category comes back as the base spells it, so S72.00 gives S72.0. A code is not its own
// sub-code under another spelling: S720 lists S72.00 but not S72.0. In the mixed base, S720 and
// S72.0 share one dotless form, and S7201 gets S720 because that line comes first.
TEST(CodeFamilyTest, DottedAndMixedCodes) {
    ExpectFamilies(BaseVocabulary::FromContent(testing::kDottedBase),
                   {
                       {"S72", "", {"S72.0", "S72.00", "S72.1"}},
                       {"S72.0", "S72", {"S72.00"}},
                       {"S720", "S72", {"S72.00"}},
                       {"S72.00", "S72.0", {}},
                       {"K35.8", "", {}},  // its category is not in the base
                   });
    // Codes of one family written both ways; the first of one dotless form is the category.
    ExpectFamilies(BaseVocabulary::FromContent("S720;A\r\nS72;B\r\nS72.0;C\r\nS7201;D\r\nS72.02;E\r\n"),
                   {
                       {"S7201", "S720", {}},
                       {"S72", "", {"S720", "S72.0", "S7201", "S72.02"}},
                       {"S720", "S72", {"S7201", "S72.02"}},
                   });
}

// An act has no category here, as no shorter code of the base begins it. The bare prefix NEKA
// still gathers its acts, 020 before 012 as in the base.
TEST(CodeFamilyTest, ActsWithoutFamily) {
    ExpectFamilies(BaseVocabulary::FromContent(testing::kActsBase), {
                                                                        {"HMFC004", "", {}},
                                                                        {"NEKA020", "", {}},
                                                                        {"NEKA", "", {"NEKA020", "NEKA012"}},
                                                                    });
}

TEST(CodeFamilyTest, SubCodesBeyondTheLimitAreCounted) {
    std::string content = "A00;CATEGORIE\r\n";
    // Counting down makes the base's order, A009 to A000, differ from the sorted one, so a sorted
    // result would fail below.
    for (int i = 9; i >= 0; --i) content += "A00" + std::to_string(i) + ";SOUS-CODE\r\n";
    const BaseVocabulary v = BaseVocabulary::FromContent(content);
    // The limit of 3 cuts the list only; counting goes on through all ten sub-codes.
    const CodeFamily family = FamilyOf(v, "A00", 3);
    EXPECT_EQ(family.subCodeCount, 10U);
    // An ASSERT, since the lines below index the list.
    ASSERT_EQ(family.subCodes.size(), 3U);
    // The base's order, not the codes' order.
    EXPECT_EQ(family.subCodes[0]->code, "A009");
    EXPECT_EQ(family.subCodes[1]->code, "A008");
    EXPECT_EQ(family.subCodes[2]->code, "A007");
    EXPECT_EQ(FamilyOf(v, "A00", 0).subCodes.size(), 0U);
    // Subdivided still holds with a limit of 0 and an empty list, so it cannot rest on the listed
    // sub-codes.
    EXPECT_TRUE(FamilyOf(v, "A00", 0).Subdivided());
}

TEST(CodeFamilyTest, DotlessForms) {
    EXPECT_EQ(DotlessCode("S72.0"), "S720");
    EXPECT_EQ(DotlessCode("S720"), "S720");
    // Six characters less the dot.
    EXPECT_EQ(DotlessLength("S72.00"), 5U);
    EXPECT_EQ(DotlessLength(""), 0U);
    const BaseVocabulary v = BaseVocabulary::FromContent(testing::kDottedBase);
    // The dot is dropped on both sides: S720 finds S72.0 in a dotted base, typed with or without
    // it.
    EXPECT_TRUE(SomeCodeBeginsWith(v, "S720"));
    EXPECT_TRUE(SomeCodeBeginsWith(v, "S72.0"));
    EXPECT_FALSE(SomeCodeBeginsWith(v, "S722"));
    // An empty vocabulary is valid input and simply matches nothing.
    EXPECT_FALSE(SomeCodeBeginsWith(BaseVocabulary(), "S72"));
    EXPECT_EQ(FamilyOf(BaseVocabulary(), "S72").category, nullptr);
}

}  // namespace
}  // namespace talvane
