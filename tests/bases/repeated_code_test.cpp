// A code already in the base, found as the base writes it: the typed code raised and without its
// padding, the dotted and undotted forms two codes, a change keeping its entry's code no repeat.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "RepeatedCode.h"
#include "TypedCode.h"

namespace talvane {
namespace {

// Line indexes from 0: a heading, a category and two sub-codes, an empty line, a code the base
// already holds twice, and after the Ctrl-Z a line that is no part of the base.
const std::string kBase =
    "* CODES DE TEST\r\n"
    "S72;FRACTURE DU FEMUR\r\n"
    "S72.0;FRACTURE DU COL DU FEMUR\r\n"
    "S720;FRACTURE DU COL SANS POINT\r\n"
    "\r\n"
    "S729;PREMIERE\r\n"
    "S729;SECONDE\r\n"
    "\x1A"
    "Z99;APRES LA FIN\r\n";

struct RepeatedCase {
    const char* name;
    std::string_view typed;
    std::optional<std::size_t> replaced;  // the line a change writes over
    std::optional<std::size_t> holder;
};

void PrintTo(const RepeatedCase& c, std::ostream* os) { *os << c.name; }

class RepeatedCodes : public ::testing::TestWithParam<RepeatedCase> {};

TEST_P(RepeatedCodes, TheFirstOtherEntryWithTheCodeAsTheBaseWritesIt) {
    const RepeatedCase& c = GetParam();
    const BaseEntries base{std::string(kBase)};
    const TypedCode typed = CodeFromTyped(c.typed);
    ASSERT_TRUE(typed.refusal.empty()) << typed.refusal;
    EXPECT_EQ(LineHoldingCode(base, typed.code, c.replaced), c.holder);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RepeatedCodes,
    ::testing::Values(RepeatedCase{"Undotted", "S720", std::nullopt, 3},
                      RepeatedCase{"Dotted", "S72.0", std::nullopt, 2},
                      RepeatedCase{"TypedInLowerCase", "s720", std::nullopt, 3},
                      RepeatedCase{"TypedWithPadding", " S72.0 ", std::nullopt, 2},
                      RepeatedCase{"TheCategoryItself", "S72", std::nullopt, 1},
                      RepeatedCase{"APrefixIsAnotherCode", "S7", std::nullopt, std::nullopt},
                      RepeatedCase{"ADottedFormIsAnotherCode", "S72.9", std::nullopt, std::nullopt},
                      RepeatedCase{"TheFirstOfTwo", "S729", std::nullopt, 5},
                      RepeatedCase{"TheChangedEntryKeepsItsCode", "S720", 3, std::nullopt},
                      // The base held it twice already: the change adds no entry of it.
                      RepeatedCase{"AChangeKeepingItsCodeHeldTwice", "S729", 5, std::nullopt},
                      RepeatedCase{"AChangeToACodeHeldTwice", "S729", 3, 5},
                      RepeatedCase{"AChangeToTheOtherCodeOfATwin", "S720", 6, 3},
                      RepeatedCase{"AfterTheEndOfContent", "Z99", std::nullopt, std::nullopt}),
    [](const ::testing::TestParamInfo<RepeatedCase>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace talvane
