// A base held for editing: every line kept byte for byte, the entries found as the line rules
// read them, additions placed before the end of content, edits undone to the exact bytes read,
// and the filter finding the entries a search finds.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BaseEntries.h"
#include "FileIo.h"
#include "Search.h"
#include "TempFolder.h"

namespace talvane {
namespace {

// One base as raw bytes. The same cases serve the three tests below: reading, adding, and undoing
// an edit.
struct LayoutCase {
    const char* name;
    std::string bytes;
    std::vector<std::string> codes;  // of the entries, in order
    std::string afterAdding;         // the bytes once "N01;NOUVEAU" is added
};

class BaseLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(BaseLayout, EntriesAreFoundAndEveryLineIsKept) {
    const LayoutCase& c = GetParam();
    // The base gets its own copy, so the case's bytes stay as the reference for the comparisons.
    BaseEntries base{std::string(c.bytes)};
    std::vector<std::string> codes;
    // Entries() gives positions among all lines, not among entries, so each one goes to LineAt as
    // it is. In OtherLinesKeptInPlace the first entry is at index 2, after a title and an empty
    // line.
    for (std::size_t index : base.Entries()) codes.emplace_back(base.LineAt(index).Code());
    EXPECT_EQ(codes, c.codes);
    EXPECT_EQ(base.Serialise(), c.bytes);
}

TEST_P(BaseLayout, AnAddedEntryGoesAfterTheLastLineBeforeTheEndOfContent) {
    const LayoutCase& c = GetParam();
    BaseEntries base{std::string(c.bytes)};
    // EndOfLines() is the place after the last line of content, so anything from a Ctrl-Z on stays
    // behind the new entry. Once inserted, the entry is at EndOfLines() - 1.
    base.Insert(base.EndOfLines(), base.NewEntry("N01", "NOUVEAU"));
    EXPECT_EQ(base.Serialise(), c.afterAdding);
    // Taken out again, the base is the one read.
    base.Remove(base.EndOfLines() - 1);
    // For a last line without a line end, the CR LF put after it when the entry was added has to
    // go again with the entry.
    EXPECT_EQ(base.Serialise(), c.bytes);
}

// One base goes through all the edits. Each round must leave it as read, or the next index would
// point at another line.
TEST_P(BaseLayout, EachLineRemovedOrReplacedComesBackExactly) {
    const LayoutCase& c = GetParam();
    BaseEntries base{std::string(c.bytes)};
    for (std::size_t i = 0; i < base.LineCount(); ++i) {
        // Remove hands back the line taken out. Inserting that same value, not a rebuilt entry, is
        // what restores its own line end.
        const BaseEntries::Line removed = base.Remove(i);
        // Without this check, a Remove that did nothing could go unnoticed in this round.
        EXPECT_NE(base.Serialise(), c.bytes) << "line " << i;
        base.Insert(i, removed);
        EXPECT_EQ(base.Serialise(), c.bytes) << "line " << i;
        const BaseEntries::Line replaced = base.Replace(i, base.NewEntry("Z99", "CHANGE"));
        base.Replace(i, replaced);
        EXPECT_EQ(base.Serialise(), c.bytes) << "line " << i;
    }
}

// An added entry ends in CR LF even in a base whose lines end in CR alone. In CtrlZInsideALine,
// "A01;TYPH" gets a line end, the new entry follows, and the rest of the cut line stays after the
// Ctrl-Z. In AnyByte the lengths 9 and 22 (9 + 13) keep the NUL in the strings.
INSTANTIATE_TEST_SUITE_P(
    Layouts, BaseLayout,
    ::testing::Values(
        LayoutCase{"CrLf",
                   "A00;CHOLERA\r\nA01;TYPHOIDE\r\n",
                   {"A00", "A01"},
                   "A00;CHOLERA\r\nA01;TYPHOIDE\r\nN01;NOUVEAU\r\n"},
        LayoutCase{"NoEndOnTheLastLine",
                   "A00;CHOLERA\r\nA01;TYPHOIDE",
                   {"A00", "A01"},
                   "A00;CHOLERA\r\nA01;TYPHOIDE\r\nN01;NOUVEAU\r\n"},
        LayoutCase{
            "CrAlone", "A00;CHOLERA\rA01;TYPHOIDE\r", {"A00", "A01"}, "A00;CHOLERA\rA01;TYPHOIDE\rN01;NOUVEAU\r\n"},
        // LF is line content: the whole base is one line, one entry.
        LayoutCase{"LfOnly", "A00;CHOLERA\nA01;TYPHOIDE\n", {"A00"}, "A00;CHOLERA\nA01;TYPHOIDE\n\r\nN01;NOUVEAU\r\n"},
        LayoutCase{"CtrlZAfterTheLastLine", "A00;CHOLERA\r\n\x1A", {"A00"}, "A00;CHOLERA\r\nN01;NOUVEAU\r\n\x1A"},
        LayoutCase{"CtrlZInsideALine",
                   "A00;CHOLERA\r\nA01;TYPH\x1AOIDE\r\nA02;X\r\n",
                   {"A00", "A01"},
                   "A00;CHOLERA\r\nA01;TYPH\r\nN01;NOUVEAU\r\n\x1AOIDE\r\nA02;X\r\n"},
        LayoutCase{"OtherLinesKeptInPlace",
                   "TITRE DE LA BASE\r\n\r\nA00;CHOLERA;SUITE\r\n;SANS CODE\r\nFIN\r\n",
                   {"A00", ""},
                   "TITRE DE LA BASE\r\n\r\nA00;CHOLERA;SUITE\r\n;SANS CODE\r\nFIN\r\nN01;NOUVEAU\r\n"},
        LayoutCase{"AnyByte",
                   std::string("A\0B;\x80\xC9\xFF\r\n", 9),
                   {std::string("A\0B", 3)},
                   std::string("A\0B;\x80\xC9\xFF\r\nN01;NOUVEAU\r\n", 22)},
        LayoutCase{"Empty", "", {}, "N01;NOUVEAU\r\n"},
        LayoutCase{"OnlyACtrlZ",
                   "\x1A"
                   "A00;APRES\r\n",
                   {},
                   "N01;NOUVEAU\r\n\x1A"
                   "A00;APRES\r\n"}),
    [](const ::testing::TestParamInfo<LayoutCase>& param) { return std::string(param.param.name); });

TEST(BaseEntries, ForeignLineEndsAreTold) {
    // True only if there are LF line ends and no other kind. A single CR LF makes it false, and so
    // does a base with no line end at all.
    EXPECT_TRUE(BaseEntries(std::string("A00;CHOLERA\nA01;TYPHOIDE\n")).OnlyForeignLineEnds());
    EXPECT_FALSE(BaseEntries(std::string("A00;CHOLERA\r\nA01;TYPHOIDE\n")).OnlyForeignLineEnds());
    EXPECT_FALSE(BaseEntries(std::string("A00;CHOLERA")).OnlyForeignLineEnds());
}

TEST(BaseEntries, ACodeAndALabelMakeOneLineWithItsLineEnd) {
    BaseEntries base{std::string("A00;X\r\n")};
    // Only the first ';' separates, so the label may hold others and is read back whole.
    base.Replace(0, base.NewEntry("A00", "LIBELLE; AVEC POINT-VIRGULE"));
    EXPECT_EQ(base.LineAt(0).Code(), "A00");
    EXPECT_EQ(base.LineAt(0).Label(), "LIBELLE; AVEC POINT-VIRGULE");
    EXPECT_EQ(base.Serialise(), "A00;LIBELLE; AVEC POINT-VIRGULE\r\n");
}

// The numbers of the lines a search of `term` finds in the base `name`, from 1.
std::vector<std::int64_t> SearchedLines(const std::string& name, const std::string& term, Folding folding) {
    // Gathers the line numbers while the search runs; the object `lines` is declared together with
    // its class.
    class Lines : public ScanConsumer {
    public:
        std::vector<std::int64_t> numbers;
        bool Matched(const Match& match) override {
            // Only lines holding a ';' are entries.
            if (match.line.find(';') != std::string_view::npos) numbers.push_back(match.lineNumber);
            // Always asks for more, since the comparison needs every match.
            return true;
        }
    } lines;
    SearchRequest request;
    request.sourceFile = name;
    // Only the first field is filled, as in the MatchRule the filter test builds, so both sides
    // look for the same single term.
    request.fields[0] = term;
    request.folding = folding;
    const SearchOutcome outcome = Search(request, lines);
    EXPECT_FALSE(outcome.failure) << outcome.failure.reason;
    return lines.numbers;
}

struct FilterCase {
    const char* name;
    std::string term;  // as the filter field gives it: upper-cased within Windows-1252
    Folding folding;
    // Keeps the comparison from passing on two empty lists where the term should be found.
    bool findsSome;
};

class Filter : public testing::InTempDir, public ::testing::WithParamInterface<FilterCase> {};

TEST_P(Filter, FindsTheEntriesASearchOfTheSameTermFinds) {
    const FilterCase& c = GetParam();
    // Lines without a ';' and lines after the Ctrl-Z hold the terms too: a search finds the
    // former, the filter lists entries only, and neither reads past the end of content.
    const std::string bytes =
        "FRACTURES DU FEMUR\r\n"
        "S720;FRACTURE DU COL DU FEMUR\r\n"
        "S721;Fracture pertrochant\xE9rienne\r\n"
        "S722;FRACTURE SOUS-TROCHANT\xC9RIENNE\r\n"
        "A00;CHOLERA\r\n"
        "\r\n"
        "S729;FRACTURE;FEMUR;PARTIE NON PRECISEE\rZ00;EXAMEN GENERAL\r\n"
        "T93;S\xC9QUELLES DE FRACTURE DU F\xC9MUR\r\n"
        "\x1A"
        "S72X;FRACTURE APRES LA FIN\r\n";
    testing::WriteFile("CIM97.CSV", bytes);
    const MatchRule rule(SearchTerms::FromFields({c.term, "", "", "", "", ""}), c.folding);
    const ReadBase read = ReadBaseEntries("CIM97.CSV");
    ASSERT_EQ(read.errorNumber, 0);
    std::vector<std::int64_t> filtered;
    for (std::size_t index : read.base.MatchingEntries(rule)) filtered.push_back(static_cast<std::int64_t>(index) + 1);
    EXPECT_EQ(filtered, SearchedLines("CIM97.CSV", c.term, c.folding));
    EXPECT_EQ(!filtered.empty(), c.findsSome);
}

// ";" matches all seven entries and none of the other lines. "0;FRAC" is found only in
// "S720;FRACTURE", which shows that a term is looked for in the whole line and not in code and
// label apart.
INSTANTIATE_TEST_SUITE_P(
    Terms, Filter,
    ::testing::Values(FilterCase{"Word", "FRACTURE", Folding::None, true},
                      FilterCase{"Code", "S72", Folding::None, true},
                      FilterCase{"AcrossTheSemicolon", "0;FRAC", Folding::None, true},
                      FilterCase{"AccentedByteForByte", "S\xC9QUELLES", Folding::None, true},
                      FilterCase{"AccentedFolded", "FEMUR", Folding::Accents, true},
                      FilterCase{"AccentsIgnoredFindLowerCase", "PERTROCHANTERIENNE", Folding::Accents, true},
                      FilterCase{"AccentsNotIgnored", "PERTROCHANTERIENNE", Folding::None, false},
                      FilterCase{"AfterTheEndOfContent", "APRES LA FIN", Folding::None, false},
                      FilterCase{"EveryEntry", ";", Folding::None, true}),
    [](const ::testing::TestParamInfo<FilterCase>& param) { return std::string(param.param.name); });

class ReadingABase : public testing::InTempDir {};

TEST_F(ReadingABase, FailuresGiveTheReason) {
    const ReadBase missing = ReadBaseEntries("CIM97.CSV");
    EXPECT_EQ(missing.errorNumber, ENOENT);
    EXPECT_EQ(missing.reason, FrenchReason(ENOENT));
    // A folder bearing a base's name must give an error number and a reason of its own, not an
    // empty base.
    std::filesystem::create_directory("CDAM97.CSV");
    const ReadBase folder = ReadBaseEntries("CDAM97.CSV");
    EXPECT_EQ(folder.errorNumber, EISDIR);
    EXPECT_FALSE(folder.reason.empty());
}

TEST_F(ReadingABase, ALargeBaseIsReadWhole) {
    std::string bytes;
    // Makes lines from "C0;LIBELLE NUMERO 0" to "C49999;LIBELLE NUMERO 49999", 1427780 bytes in
    // all. As no two lines are alike, a part lost, doubled or misplaced would show.
    for (int i = 0; i < 50000; ++i) {
        const std::string number = std::to_string(i);
        bytes.append("C").append(number).append(";LIBELLE NUMERO ").append(number).append("\r\n");
    }
    testing::WriteFile("CIM97.CSV", bytes);
    const ReadBase read = ReadBaseEntries("CIM97.CSV");
    ASSERT_EQ(read.errorNumber, 0);
    // Checked apart from the bytes, which could come back whole even if the lines were split in
    // the wrong places.
    EXPECT_EQ(read.base.Entries().size(), 50000u);
    // Compared whole, without the line-by-line difference of two 1.5 MB texts in a failure.
    EXPECT_TRUE(read.base.Serialise() == bytes);
}

}  // namespace
}  // namespace talvane
