// Whether a base is in code order, compared byte for byte as the import reads a list's order, and
// where a new entry goes: at its code's place in such a base, after the last line in another.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "CodeOrder.h"

namespace talvane {
namespace {

// One base given as raw bytes, with the answer expected for the whole of it: a single pair of
// neighbouring codes in the wrong order is enough for false.
struct OrderCase {
    const char* name;
    // A view of a string literal, which lives for the whole run. Its length stops at the first
    // NUL, so a case that needs a NUL byte must give its length.
    std::string_view bytes;
    bool inOrder;
};

// Found by GoogleTest through the argument's type; a failure then shows the case's name rather
// than its raw bytes.
void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.name; }

class CodeOrderOfABase : public ::testing::TestWithParam<OrderCase> {};

// Equal neighbours count as in order: S729, S729, S73 gives true, so a strictly increasing
// comparison would fail here.
TEST_P(CodeOrderOfABase, EachCodeIsTheOneBeforeOrComesAfterIt) {
    EXPECT_EQ(InCodeOrder(BaseEntries{std::string(GetParam().bytes)}), GetParam().inOrder);
}

// In AfterTheEndOfContent the A00 behind the \x1A is not compared; if it were, B00 then A00 would
// give false. Literals are split after \x1A and \xC9 because a hex escape takes in every hex digit
// that follows it. Case names become test names, so they must be unique and hold no spaces or
// punctuation.
INSTANTIATE_TEST_SUITE_P(
    Bases, CodeOrderOfABase,
    ::testing::Values(OrderCase{"Empty", "", true}, OrderCase{"OneEntry", "S72;FRACTURE\r\n", true},
                      OrderCase{"Dotted", "S72;A\r\nS72.0;B\r\nS72.9;C\r\nS73;D\r\n", true},
                      OrderCase{"Undotted", "S720;A\r\nS7200;B\r\nS721;C\r\nS729;D\r\n", true},
                      // A dot comes before every digit: the dotted sub-codes before the undotted ones.
                      OrderCase{"DottedBeforeUndotted", "S72.9;A\r\nS720;B\r\n", true},
                      OrderCase{"UndottedBeforeDotted", "S720;A\r\nS72.9;B\r\n", false},
                      OrderCase{"ACodeTwice", "S729;A\r\nS729;B\r\nS73;C\r\n", true},
                      OrderCase{"LinesThatAreNoEntries", "* TITRE\r\n\r\nA00;A\r\nFIN DU CHAPITRE\r\nB00;B\r\n", true},
                      OrderCase{"ZCodesFirst", "Z99;A\r\nA00;B\r\n", false},
                      // Bytes compare unsigned: an accented capital comes after Z.
                      OrderCase{"UnsignedBytes",
                                "Z99;A\r\n\xC9"
                                "01;B\r\n",
                                true},
                      OrderCase{"AfterTheEndOfContent",
                                "A00;A\r\nB00;B\r\n\x1A"
                                "A00;APRES\r\n",
                                true},
                      OrderCase{"OutOfOrderAtTheEnd", "A00;A\r\nB00;B\r\nC00;C\r\nB99;D\r\n", false}),
    [](const ::testing::TestParamInfo<OrderCase>& param) { return std::string(param.param.name); });

struct PlaceCase {
    const char* name;
    std::string_view bytes;
    std::string_view code;
    // The complete bytes expected, so a line moved, lost or given another line end fails the case
    // too.
    std::string_view afterAdding;  // once `code;NOUVEAU` is added at its place
};

void PrintTo(const PlaceCase& c, std::ostream* os) { *os << c.name; }

class PlaceOfANewEntry : public ::testing::TestWithParam<PlaceCase> {};

// The place depends on the whole base: B00 goes between A00 and C00 when the base is in order, but
// with Z99 ahead of them it goes after C00.
TEST_P(PlaceOfANewEntry, AtItsCodesPlaceInABaseInOrderElseAfterTheLastLine) {
    const PlaceCase& c = GetParam();
    BaseEntries base{std::string(c.bytes)};
    // The place is worked out on the base before Insert changes it. The language leaves open which
    // of the two arguments is computed first, so neither may depend on the other.
    base.Insert(PlaceOfNewEntry(base, c.code), base.NewEntry(c.code, "NOUVEAU"));
    EXPECT_EQ(base.Serialise(), c.afterAdding);
}

// Closing lines are treated in two ways. In an ordered base C00 goes straight after B00, ahead of
// the empty line and FIN; in an unordered one A50 goes after FIN, yet still before the \x1A. A
// last line without its end gains \r\n only when the new entry follows it: D00 after C00 adds it,
// B00 before C00 leaves it bare.
INSTANTIATE_TEST_SUITE_P(
    Bases, PlaceOfANewEntry,
    ::testing::Values(
        PlaceCase{"FirstAfterTheHeading", "* TITRE\r\nB00;B\r\nC00;C\r\n", "A00",
                  "* TITRE\r\nA00;NOUVEAU\r\nB00;B\r\nC00;C\r\n"},
        PlaceCase{"LastBeforeTheClosingLines", "A00;A\r\nB00;B\r\n\r\nFIN\r\n\x1A", "C00",
                  "A00;A\r\nB00;B\r\nC00;NOUVEAU\r\n\r\nFIN\r\n\x1A"},
        PlaceCase{"DottedBetween", "S72;A\r\nS72.0;B\r\nS72.9;C\r\nS73;D\r\n", "S72.1",
                  "S72;A\r\nS72.0;B\r\nS72.1;NOUVEAU\r\nS72.9;C\r\nS73;D\r\n"},
        PlaceCase{"UndottedBetween", "S720;A\r\nS722;B\r\nS729;C\r\n", "S721",
                  "S720;A\r\nS721;NOUVEAU\r\nS722;B\r\nS729;C\r\n"},
        PlaceCase{"ACategoryBeforeItsSubCodes", "S71;A\r\nS72.0;B\r\nS72.9;C\r\n", "S72",
                  "S71;A\r\nS72;NOUVEAU\r\nS72.0;B\r\nS72.9;C\r\n"},
        PlaceCase{"UndottedAfterTheDotted", "S72.0;A\r\nS72.9;B\r\nS73;C\r\n", "S720",
                  "S72.0;A\r\nS72.9;B\r\nS720;NOUVEAU\r\nS73;C\r\n"},
        PlaceCase{"AfterItsTwin", "S729;A\r\nS729;B\r\nS73;C\r\n", "S729",
                  "S729;A\r\nS729;B\r\nS729;NOUVEAU\r\nS73;C\r\n"},
        PlaceCase{"BeforeTheLastLineWithoutItsEnd", "A00;A\r\nC00;C", "B00", "A00;A\r\nB00;NOUVEAU\r\nC00;C"},
        PlaceCase{"AfterTheLastLineWithoutItsEnd", "A00;A\r\nC00;C", "D00", "A00;A\r\nC00;C\r\nD00;NOUVEAU\r\n"},
        PlaceCase{"NotInOrder", "Z99;Z\r\nA00;A\r\nC00;C\r\n", "B00", "Z99;Z\r\nA00;A\r\nC00;C\r\nB00;NOUVEAU\r\n"},
        PlaceCase{"NotInOrderWithClosingLines", "B00;B\r\nA00;A\r\nFIN\r\n\x1A", "A50",
                  "B00;B\r\nA00;A\r\nFIN\r\nA50;NOUVEAU\r\n\x1A"},
        PlaceCase{"NoEntryYet", "* TITRE\r\n", "A00", "* TITRE\r\nA00;NOUVEAU\r\n"},
        PlaceCase{"EmptyBase", "", "A00", "A00;NOUVEAU\r\n"}),
    [](const ::testing::TestParamInfo<PlaceCase>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace talvane
