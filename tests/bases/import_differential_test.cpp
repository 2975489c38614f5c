// The import compared with a plain reading of its rules (ImportModel.h): first one small list a
// rule, with the base the rule gives written by hand, then thousands of seeded random lists. Each
// list is imported with its layout given, as by a user who chose it: the layout detection and the
// column guess are heuristics, tried by their own tests.

#include <algorithm>
#include <array>
#include <filesystem>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "EscapedBytes.h"
#include "Import.h"
#include "ImportModel.h"
#include "TempFolder.h"

namespace talvane {
namespace {

using namespace std::string_literals;
using namespace std::string_view_literals;
using testing::EscapedBytes;
using testing::ImportByModel;
using testing::ModelOutcome;

// Relative names: ImportHere writes these files in the working folder, and Compare looks for the
// same names among the files left there.
const std::string kListName = "liste.txt";
const std::string kBaseName = "CIM97.CSV";
// A fixed day, since the day becomes part of the name under which the import keeps an old base.
// Compare can then expect CIM97-2026-12-14.CSV.
const std::string kDay = "2026-12-14";
// One line: no new base has fewer than half of its lines, which an import may ask about.
const std::string kOldBase = "Z99;ANCIENNE BASE\r\n";

// What an import left behind, copied into memory because the next ImportHere empties the folder.
struct Imported {
    ImportOutcome outcome;
    // Kept beside the contents because an empty base would not tell a missing file from a file of
    // no bytes.
    bool baseThere = false;
    std::string base;
    std::vector<std::string> files;  // in the working folder after the import
};

// Imports the list into the working folder, emptied first, over the old base when `oldBase`.
Imported ImportHere(std::string_view list, ImportRequest request, bool oldBase) {
    // Removes whatever the working folder holds, so this must run under a fixture derived from
    // InTempDir. Without it the dated copy of one import would be listed among the files of the
    // next.
    for (const auto& entry : std::filesystem::directory_iterator(".")) std::filesystem::remove_all(entry.path());
    testing::WriteFile(kListName, list);
    if (oldBase) testing::WriteFile(kBaseName, kOldBase);
    // The request is a copy, so the caller's keeps just the layout and the columns, and the same
    // one can serve for the model and for several imports.
    request.sourcePath = kListName;
    request.targetName = kBaseName;
    // The form used by every import here, which is why the bases written by hand in the rule cases
    // are in capitals.
    request.form = LabelForm::Capitals;
    request.day = kDay;
    Imported imported;
    imported.outcome = ImportBase(request);
    // The folder is looked at after the import has returned, so these fields show its final state
    // and not a file still being written.
    imported.baseThere = std::filesystem::exists(kBaseName);
    if (imported.baseThere) imported.base = testing::ReadFile(kBaseName);
    imported.files = testing::FilesHere();
    return imported;
}

// Gives the choices needed to replay a failing list by hand. Columns are numbered from 0, as in
// the request.
std::string LayoutText(const ImportRequest& request) {
    const TextLayout& layout = request.layout;
    std::ostringstream text;
    text << (layout.encoding == TextEncoding::Utf8 ? "UTF-8" : "Windows-1252") << ", separator "
         << EscapedBytes(std::string(1, layout.separator)) << (layout.quoted ? ", quoted" : ", not quoted")
         << (layout.header ? ", header" : ", no header") << ", code column " << request.codeColumn << ", label columns";
    for (const std::size_t column : request.labelColumns) text << ' ' << column;
    return text.str();
}

// What differs between the model's import and the real one: what, and how.
using Disagreements = std::vector<std::pair<std::string, std::string>>;

// Goes through the refusal, the base, the files and the counts without stopping at the first
// difference, so one failure shows all that is wrong with a list. An empty result means agreement.
// Each name is added at most once for a list, which the tally of the random test relies on.
Disagreements Compare(const ModelOutcome& model, const Imported& real, bool oldBase) {
    Disagreements found;
    const ImportOutcome& outcome = real.outcome;
    const bool refused = static_cast<bool>(outcome.failure);
    // A wrong refusal is noted here, but the comparison goes on with what the model expects, so a
    // base written against the model is reported a second time below.
    if (refused != model.refused) {
        found.emplace_back("refusal", model.refused
                                          ? "written, where the model refuses"
                                          : "refused (" + outcome.failure.reason + "), where the model writes");
    }
    // The request carries no progress function, so nothing could have asked the import to stop.
    if (outcome.stopped) found.emplace_back("stopped", "stopped, with no progress to stop it");
    // The folder expected after a base was written over none. The branches below adjust it for a
    // refusal and for an old base.
    std::vector<std::string> files = {kBaseName, kListName};
    if (model.refused) {
        if (!oldBase) files = {kListName};
        const std::string before = oldBase ? kOldBase : "";
        // A refused import must leave things as they were: the old base byte for byte, or still no
        // base. For a missing file real.base is empty, which equals the empty text set just above.
        if (real.baseThere != oldBase || real.base != before)
            found.emplace_back("base", "the base was changed: " + EscapedBytes(real.base));
    } else {
        // A base that replaces another leaves the old one in the folder under a name with the day,
        // so three files are expected.
        if (oldBase) files.push_back("CIM97-" + kDay + ".CSV");
        if (real.base != model.base)
            found.emplace_back("base",
                               "written " + EscapedBytes(real.base) + ", the model " + EscapedBytes(model.base));
    }
    // Vectors compare in order, so this list must be in the order FilesHere gives. Sorted by
    // bytes, CIM97-2026-12-14.CSV comes before CIM97.CSV, as the hyphen is below the dot, and
    // liste.txt is last because small letters follow capitals.
    std::ranges::sort(files);
    if (real.files != files) {
        std::string names;
        for (const std::string& name : real.files) names += " " + name;
        found.emplace_back("files", "the folder holds" + names);
    }
    // Takes 64-bit counts and appends to found through the reference, so every counter is reported
    // in the same words.
    auto count = [&found](const char* name, std::int64_t got, std::int64_t modelled) {
        if (got != modelled) found.emplace_back(name, std::to_string(got) + ", the model " + std::to_string(modelled));
    };
    // The counts are compared for refused imports too: a refusal must still report what was read
    // and why lines fell out.
    count("recordsRead", outcome.recordsRead, model.recordsRead);
    count("linesWritten", outcome.linesWritten, model.linesWritten);
    count("identicalLines", outcome.identicalLines, model.identicalLines);
    count("withoutCode", outcome.withoutCode, model.withoutCode);
    count("unfitCode", outcome.unfitCode, model.unfitCode);
    count("duplicates", outcome.duplicates, model.duplicates);
    count("recordsReadAsWindows1252", outcome.recordsReadAsWindows1252, model.recordsReadAsWindows1252);
    return found;
}

// Starts each difference on a line of its own, so the text can be put directly after a failure
// message.
std::string Described(const Disagreements& found) {
    std::string text;
    for (const auto& [what, how] : found) text += "\n  " + what + ": " + how;
    return text;
}

// ---- One list a rule --------------------------------------------------------------------------

// How a rule's list is read: its encoding, separator, quotes and header.
struct Reading {
    // The line end has no place in this struct because every rule's list may end its records with
    // any of the three.
    TextEncoding encoding;
    char separator;
    bool quoted;
    bool header;
};

constexpr Reading kUtf8{TextEncoding::Utf8, ';', false, false};
constexpr Reading kUtf8Quoted{TextEncoding::Utf8, ';', true, false};
constexpr Reading kUtf8Header{TextEncoding::Utf8, ';', false, true};
constexpr Reading kWindows1252{TextEncoding::Windows1252, ';', false, false};

// Written in the cases in this order. {3, 2, 0, 0, 0} means three records read, two of them
// without a code. The last member has a default, so the cases without identical lines give five
// numbers.
struct Counts {
    std::int64_t recordsRead, withoutCode, unfitCode, duplicates, readAsWindows1252, identicalLines = 0;
};

// A list with its reading and the result the rule calls for, worked out by hand and not taken from
// the model or the import.
struct RuleCase {
    const char* name;
    std::string list;
    Reading reading;
    // Counted from 0 like the code's column. The order matters, as labels are joined in the order
    // given.
    std::vector<std::size_t> labelColumns;  // the code in column 0
    std::string base;                       // empty: refused
    Counts counts;
};

// Shows the case's name in a failure instead of the struct's bytes.
void PrintTo(const RuleCase& c, std::ostream* os) { *os << c.name; }

// Builds the part of the request that the model and the import share. The file names, the form and
// the day are added by ImportHere.
ImportRequest RequestOf(const RuleCase& c) {
    ImportRequest request;
    request.layout.encoding = c.reading.encoding;
    request.layout.separator = c.reading.separator;
    request.layout.quoted = c.reading.quoted;
    request.layout.header = c.reading.header;
    request.codeColumn = 0;
    request.labelColumns = c.labelColumns;
    return request;
}

// Serves both tests below: the first compares the model with the base written by hand, the second
// the import with the model. Only when both pass is the import shown to follow the rule.
class ImportRuleTest : public testing::InTempDir, public ::testing::WithParamInterface<RuleCase> {};

TEST_P(ImportRuleTest, TheModelWritesWhatTheRuleSays) {
    const RuleCase& c = GetParam();
    const ModelOutcome model = ImportByModel(c.list, RequestOf(c));
    // When this flag is set the list holds a character that the model's table lacks, and its base
    // could not be relied on. A rule's list must not contain one.
    EXPECT_FALSE(model.outsideModel);
    // Both sides are escaped so that a failure can be read, since bases hold CR LF and bytes
    // beyond ASCII.
    EXPECT_EQ(EscapedBytes(model.base), EscapedBytes(c.base));
    EXPECT_EQ(model.refused, c.base.empty());
    EXPECT_EQ(model.recordsRead, c.counts.recordsRead);
    // Records without a code, with an unfit code or giving an identical line are not written; a
    // repeated code is, so duplicates are not subtracted. With 5 read, 2 identical and 1
    // duplicate, 3 lines are written. In a base refused for its repeated codes, the count is of
    // the lines there would have been: 3 of 3.
    EXPECT_EQ(model.linesWritten,
              c.counts.recordsRead - c.counts.withoutCode - c.counts.unfitCode - c.counts.identicalLines);
    EXPECT_EQ(model.identicalLines, c.counts.identicalLines);
    EXPECT_EQ(model.withoutCode, c.counts.withoutCode);
    EXPECT_EQ(model.unfitCode, c.counts.unfitCode);
    EXPECT_EQ(model.duplicates, c.counts.duplicates);
    EXPECT_EQ(model.recordsReadAsWindows1252, c.counts.readAsWindows1252);
}

TEST_P(ImportRuleTest, TheImportAgreesWithTheModel) {
    const RuleCase& c = GetParam();
    const ImportRequest request = RequestOf(c);
    const ModelOutcome model = ImportByModel(c.list, request);
    // The model is asked once because its outcome does not depend on an old base; what changes is
    // the folder Compare expects.
    for (const bool oldBase : {false, true}) {
        const Disagreements found = Compare(model, ImportHere(c.list, request, oldBase), oldBase);
        EXPECT_TRUE(found.empty()) << (oldBase ? "over a base" : "no base before") << ", " << LayoutText(request)
                                   << ", list " << EscapedBytes(c.list) << Described(found);
    }
}

// The limit on repeated codes lies between two cases: 1 line of 2 is written, 2 of 3 are refused.
// Identical lines do not count towards it, so 3 of 4 pass. Codes are compared in the form, hence
// a00 repeats A00. A control character is dropped from a label, but U+0085 is white space and
// leaves a space, which gives ABC DE. A Ctrl-Z inside a code makes the code unfit, whereas inside
// a label it just goes. Bases are written in Windows-1252: the euro sign comes out as the byte 80.
INSTANTIATE_TEST_SUITE_P(
    Rules, ImportRuleTest,
    ::testing::Values(
        RuleCase{"ByteOrderMarkSkipped",
                 "\xEF\xBB\xBF"
                 "A00;Chol\xC3\xA9ra\r\n",
                 kUtf8,
                 {1},
                 "A00;CHOLERA\r\n",
                 {1, 0, 0, 0, 0}},
        RuleCase{"EveryLineEndEndsARecord",
                 "A00;Un\r\nA01;Deux\nA02;Trois\rA03;Quatre",
                 kUtf8,
                 {1},
                 "A00;UN\r\nA01;DEUX\r\nA02;TROIS\r\nA03;QUATRE\r\n",
                 {4, 0, 0, 0, 0}},
        RuleCase{"QuotesHoldSeparatorsLineEndsAndDoubledQuotes",
                 "A00;\"Fracture;\r\nferm\xC3\xA9"
                 "e \"\"x\"\"\"-suite\r\nA01;b\r\n",
                 kUtf8Quoted,
                 {1},
                 "A00;FRACTURE; FERMEE \"X\"-SUITE\r\nA01;B\r\n",
                 {2, 0, 0, 0, 0}},
        RuleCase{"AQuoteInsideAFieldIsAByte",
                 "A00;Dit \"x\"\r\n\"A01\";\"b\"\r\n",
                 kUtf8Quoted,
                 {1},
                 "A00;DIT \"X\"\r\nA01;B\r\n",
                 {2, 0, 0, 0, 0}},
        RuleCase{"AQuoteNeverClosedRunsToTheEnd",
                 "A00;\"Chol\xC3\xA9ra\r\nA01;x\r\n",
                 kUtf8Quoted,
                 {1},
                 "A00;CHOLERA A01;X\r\n",
                 {1, 0, 0, 0, 0}},
        RuleCase{"QuotesAreBytesWhenTheLayoutIsNotQuoted",
                 "A00;\"a;b\"\r\n",
                 kUtf8,
                 {1, 2},
                 "A00;\"A B\"\r\n",
                 {1, 0, 0, 0, 0}},
        RuleCase{"EmptyLinesAreNoRecords",
                 "\r\nA00;a\r\n\r\n\n\rA01;b\n\n",
                 kUtf8,
                 {1},
                 "A00;A\r\nA01;B\r\n",
                 {2, 0, 0, 0, 0}},
        RuleCase{
            "LinesOfSpacesOrSeparatorsAreRecords", "A00;a\r\n   \r\n;;\r\n", kUtf8, {1}, "A00;A\r\n", {3, 2, 0, 0, 0}},
        RuleCase{"ALastCtrlZIsNoContent",
                 "A00;a\x1A"
                 "b\r\n\x1A",
                 kUtf8,
                 {1},
                 "A00;AB\r\n",
                 {1, 0, 0, 0, 0}},
        RuleCase{"ARecordNotUtf8IsReadAsWindows1252",
                 "A00;Chol\xC3\xA9ra\r\nA01;Fi\xE8vre\r\n",
                 kUtf8,
                 {1},
                 "A00;CHOLERA\r\nA01;FIEVRE\r\n",
                 {2, 0, 0, 0, 1}},
        RuleCase{"AWindows1252ListIsReadByteByByte",
                 "A00;\xC3\xA9t\xE9\r\n",
                 kWindows1252,
                 {1},
                 "A00;A\xA9TE\r\n",
                 {1, 0, 0, 0, 0}},
        RuleCase{"TheHeaderIsNeitherImportedNorCounted",
                 "Code;Libell\xC3\xA9\r\nA00;a\r\n",
                 kUtf8Header,
                 {1},
                 "A00;A\r\n",
                 {1, 0, 0, 0, 0}},
        RuleCase{"TheHeaderIsTheFirstRecordAfterTheEmptyLines",
                 "\r\n\r\nCode;Libell\xC3\xA9\r\nA00;a\r\n",
                 kUtf8Header,
                 {1},
                 "A00;A\r\n",
                 {1, 0, 0, 0, 0}},
        RuleCase{"AHeaderReadAsWindows1252IsNotCounted",
                 "Code;Libell\xE9\r\nA00;a\r\n",
                 kUtf8Header,
                 {1},
                 "A00;A\r\n",
                 {1, 0, 0, 0, 0}},
        RuleCase{"CodesThatWouldEndACodeOrALineAreRefused",
                 "\"A0;1\";a\r\n\"A0\r1\";b\r\nA\x1A"
                 "0;c\r\nA01;d\r\n",
                 kUtf8Quoted,
                 {1},
                 "A01;D\r\n",
                 {4, 0, 3, 0, 0}},
        RuleCase{"ACodeWithNothingLeftInTheFormIsNoCode",
                 "\xC2\xA0\t ;a\r\n\x01;b\r\nA01;c\r\n",
                 kUtf8,
                 {1},
                 "A01;C\r\n",
                 {3, 2, 0, 0, 0}},
        RuleCase{"LabelColumnsJoinedByOneSpaceEmptyOnesLeftOut",
                 "A00;;x;b\r\nA01;a;x; c \r\nA02\r\n",
                 kUtf8,
                 {1, 3},
                 "A00;B\r\nA01;A C\r\nA02;\r\n",
                 {3, 0, 0, 0, 0}},
        RuleCase{"ARepeatedCodeIsWrittenAndCounted",
                 "A00;a\r\na00;b\r\nB00;c\r\n",
                 kUtf8,
                 {1},
                 "A00;A\r\nA00;B\r\nB00;C\r\n",
                 {3, 0, 0, 1, 0}},
        RuleCase{"ALineIdenticalInTheFormIsNotWrittenAgain",
                 "A00;Ex\xC3\xA9r\xC3\xA8se\r\nA00;EXERESE\r\na00; ex\xC3\xA9r\xC3\xA8se\r\nB00;c\r\nA00;Exerese\r\n",
                 kUtf8,
                 {1},
                 "A00;EXERESE\r\nB00;C\r\n",
                 {5, 0, 0, 0, 0, 3}},
        RuleCase{"ARepeatedCodeAndItsIdenticalLines",
                 "A00;a\r\nA00;b\r\nA00;a\r\nA00;b\r\nB00;c\r\n",
                 kUtf8,
                 {1},
                 "A00;A\r\nA00;B\r\nB00;C\r\n",
                 {5, 0, 0, 1, 0, 2}},
        RuleCase{"IdenticalLinesDoNotCountAsRepeatedCodes",
                 "A00;a\r\nA00;a\r\nA00;a\r\nA00;a\r\n",
                 kUtf8,
                 {1},
                 "A00;A\r\n",
                 {4, 0, 0, 0, 0, 3}},
        RuleCase{"NoLineToWriteIsRefused", ";a\r\n \r\n", kUtf8, {1}, "", {2, 2, 0, 0, 0}},
        RuleCase{"MoreThanHalfRepeatedIsRefused", "A00;a\r\nA00;b\r\nA00;c\r\n", kUtf8, {1}, "", {3, 0, 0, 2, 0}},
        RuleCase{"HalfRepeatedIsWritten", "A00;a\r\nA00;b\r\n", kUtf8, {1}, "A00;A\r\nA00;B\r\n", {2, 0, 0, 1, 0}},
        RuleCase{"WhiteSpaceIsOneSpaceAndNoneAtTheEnds",
                 "A00; a\t\xC2\xA0 b\xE2\x80\xA8"
                 "c\xE3\x80\x80\r\n",
                 kUtf8,
                 {1},
                 "A00;A B C\r\n",
                 {1, 0, 0, 0, 0}},
        RuleCase{"ControlCharactersAreDropped",
                 "A00;a\x01"
                 "b\x7F"
                 "c\xC2\x85"
                 "d\xC2\x9F"
                 "e\r\n",
                 kUtf8,
                 {1},
                 "A00;ABC DE\r\n",
                 {1, 0, 0, 0, 0}},
        RuleCase{"TypographicSignsAsAUserTypesThem",
                 "A00;L\xE2\x80\x99H\xC3\xB4pital \xE2\x80\x9Cx\xE2\x80\x9D \xE2\x80\x93 \xE2\x80\x94 \xE2\x80\xA6 "
                 "m\xC2\xB2 \xC2\xBD\r\n",
                 kUtf8,
                 {1},
                 "A00;L'HOPITAL \"X\" - - ... M2 1/2\r\n",
                 {1, 0, 0, 0, 0}},
        RuleCase{"CapitalsWithoutAccentsAndTheSignsKept",
                 "A00;\xC3\xA9\xC3\x89\xC3\xA8\xC3\xA0\xC5\x93\xC5\x92\xC3\x9F\xC3\xA7 "
                 "\xE2\x82\xAC\xC2\xB0\xC2\xAB\xC2\xBB\xC3\xBE\r\n",
                 kUtf8,
                 {1},
                 "A00;EEEAOEOESSC \x80\xB0\xAB\xBB\xDE\r\n",
                 {1, 0, 0, 0, 0}},
        RuleCase{"BeyondWindows1252TheNearestLettersOrNothing",
                 "A00;\xC5\x91\xC5\x82\xCE\xB1x\xF0\x9F\x98\x80\r\n",
                 kUtf8,
                 {1},
                 "A00;OLX\r\n",
                 {1, 0, 0, 0, 0}}),
    [](const ::testing::TestParamInfo<RuleCase>& rule) { return std::string(rule.param.name); });

// ---- Seeded random lists ----------------------------------------------------------------------

// Each case draws from a generator of its own, seeded with the seed and the case's number, so that
// a case replays alone whatever the others draw.
constexpr std::uint32_t kSeed = 20261214;
// Each case runs one model and one import with real files, so this number sets how long the test
// takes.
constexpr int kCases = 3000;
// Failures beyond this number are not printed in full but still count in the tally at the end.
constexpr std::size_t kFailuresShown = 8;
constexpr std::array<char, 4> kSeparators = {';', '|', '\t', ','};

// A character a list may hold, as UTF-8 and as Windows-1252 (empty where Windows-1252 has no
// such character); a stray byte is the same in both.
struct Symbol {
    // Views and not C strings, because one entry is a zero byte: written with the sv suffix it has
    // length 1, where a plain literal would be cut to nothing.
    std::string_view utf8;
    // An empty view is the mark that makes Text draw another character for a Windows-1252 list. A
    // symbol that encoding does have must therefore not be left empty.
    std::string_view windows1252;
};

// The characters of labels that the label form changes or keeps, beyond ASCII letters and digits;
// the space twice, labels holding it most.
constexpr Symbol kCharacters[] = {
    {" ", " "},         {" ", " "},    {"é", "\xE9"}, {"É", "\xC9"},  {"è", "\xE8"},  {"à", "\xE0"},
    {"œ", "\x9C"},      {"Œ", "\x8C"}, {"ß", "\xDF"}, {"ç", "\xE7"},  {"’", "\x92"},  {"“", "\x93"},
    {"”", "\x94"},      {"–", "\x96"}, {"—", "\x97"}, {"…", "\x85"},  {"²", "\xB2"},  {"½", "\xBD"},
    {"\u00A0", "\xA0"}, {"€", "\x80"}, {"°", "\xB0"}, {"«", "\xAB"},  {"»", "\xBB"},  {"ő", ""},
    {"ł", ""},          {"α", ""},     {"😀", ""},     {"\u202F", ""}, {"\u3000", ""}, {"\u2028", ""},
    {"\u0085", ""},     {"′", ""},     {"−", ""},     {"⁴", ""},      {"₂", ""},      {"ﬁ", ""},
};

// The bytes that split, quote, end or spoil a list.
constexpr Symbol kStructure[] = {
    {"\t", "\t"}, {";", ";"},       {"|", "|"},       {",", ","},       {"\"", "\""},     {"\r", "\r"},
    {"\n", "\n"}, {"\r\n", "\r\n"}, {"\xFF", "\xFF"}, {"\x1A", "\x1A"}, {"\0"sv, "\0"sv},
};

const std::string kLineEnds[] = {"\r\n", "\n", "\r"};

// A random list with the request to import it by, and whether an old base stands in its place
// beforehand.
struct DrawnCase {
    std::string list;
    ImportRequest request;
    bool oldBase = false;
};

// Draw chooses the layout and columns first and keeps them in members, then builds the list record
// by record: Record makes fields from Code and Text and may pass them through Quoted. All of them
// draw from the one generator, so adding, removing or moving a draw changes every list that
// follows from it.
class ListDrawer {
public:
    explicit ListDrawer(int caseNumber) {
        std::seed_seq seed{kSeed, static_cast<std::uint32_t>(caseNumber)};
        random_.seed(seed);
    }

    // May be called again on the same drawer: the generator goes on from where it stood, so the
    // second list is another one but just as repeatable.
    DrawnCase Draw() {
        DrawnCase drawn;
        TextLayout& layout = drawn.request.layout;
        layout.encoding = Chance(70) ? TextEncoding::Utf8 : TextEncoding::Windows1252;
        layout.separator = kSeparators[Pick(kSeparators.size())];
        layout.quoted = Chance(50);
        layout.header = Chance(25);
        // Pick(3) may give 0 as well, so the code is in the first column in about 80 lists of 100.
        drawn.request.codeColumn = Chance(70) ? 0 : Pick(3);
        // Usually the column after the code. Otherwise any of the first four, which may be the
        // code's own column or one that many records lack.
        drawn.request.labelColumns = {Chance(70) ? drawn.request.codeColumn + 1 : Pick(4)};
        // The second label column may be the same as the first or stand before it; the import and
        // the model must agree on such requests too.
        if (Chance(40)) drawn.request.labelColumns.push_back(Pick(5));
        drawn.oldBase = Chance(50);
        // Record, Quoted, Code and Text take no layout argument, so these members must be set
        // before the first record is drawn.
        separator_ = layout.separator;
        quoted_ = layout.quoted;
        codeColumn_ = drawn.request.codeColumn;
        // Enough fields for a full record to reach the furthest column used: a code in 0 and
        // labels in 1 and 3 give 4.
        columns_ = std::max(codeColumn_, *std::ranges::max_element(drawn.request.labelColumns)) + 1;
        // Drops the codes of an earlier list, so a second Draw repeats codes from its own list
        // alone.
        codes_.clear();

        const bool utf8 = layout.encoding == TextEncoding::Utf8;
        // Now and then no record at all, otherwise 1 to 10. A short list makes repeated codes
        // weigh enough to reach the refusal.
        const std::size_t records = Chance(5) ? 0 : 1 + Pick(10);
        // A UTF-8 list may hold one record written in Windows-1252, as when lists are put together.
        const std::size_t windows1252Record = utf8 && Chance(25) ? Pick(records + 1) : records + 1;
        // One line end for the whole list, unless mixedLineEnds is set, when each is drawn afresh.
        const std::string& lineEnd = kLineEnds[Pick(3)];
        const bool mixedLineEnds = Chance(30);

        std::string& list = drawn.list;
        // The three bytes are a byte order mark in UTF-8. Now and then a Windows-1252 list begins
        // with them too.
        if (Chance(utf8 ? 25 : 5)) list += "\xEF\xBB\xBF";
        if (Chance(10)) list += lineEnd;
        std::vector<std::string> drawnRecords;
        for (std::size_t r = 0; r < records; ++r) {
            const bool last = r + 1 == records;
            // Now and then an earlier record again, as a workbook gives an act's rows.
            const bool again = !drawnRecords.empty() && Chance(15);
            // The first flag chooses the bytes a record is written in, the second adds a byte that
            // spoils it as UTF-8. The second is never set for a Windows-1252 list, whose
            // windows1252Record is equal to records and so matches no index; the same value means
            // none in a UTF-8 list.
            drawnRecords.push_back(again ? drawnRecords[Pick(drawnRecords.size())]
                                         : Record(!utf8 || r == windows1252Record, r == windows1252Record));
            list += drawnRecords.back();
            if (last && quoted_ && Chance(8)) list += "\"" + Text(!utf8, 6);  // a quote never closed
            // The last record is left without a line end in about 30 lists of 100, so the end of
            // the file has to close it.
            if (!last || Chance(70)) list += mixedLineEnds ? kLineEnds[Pick(3)] : lineEnd;
            if (Chance(8)) list += mixedLineEnds ? kLineEnds[Pick(3)] : lineEnd;  // an empty line
        }
        // Put after everything else, because a Ctrl-Z is passed over only as the very last byte of
        // a list.
        if (Chance(10)) list += "\x1A";
        return drawn;
    }

private:
    // Gives 0 to n - 1, each as likely. n must be at least 1, since n - 1 would wrap round at 0;
    // that is why the callers check that a vector is not empty before picking from it. The
    // standard leaves the algorithm of this distribution to the library, so a case number replays
    // the same list with the same standard library.
    std::size_t Pick(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random_); }
    // Pick(100) gives 0 to 99, so Chance(70) holds for the 70 values below 70.
    bool Chance(int percent) { return static_cast<int>(Pick(100)) < percent; }

    // Begins with two kinds of record that have no usable content, a line of spaces and a line of
    // separators. These return early, without the byte forceNonAscii asks for.
    std::string Record(bool windows1252, bool forceNonAscii) {
        if (Chance(5)) return std::string(1 + Pick(4), ' ');
        if (Chance(5)) return std::string(1 + Pick(4), separator_);
        std::size_t fields = columns_;
        // Adds 0 to 2 fields beyond those the request uses, which must make no difference to the
        // result.
        if (Chance(20)) fields += Pick(3);
        // Replaces the count by 1 to columns_, so a record may stop before its label or even
        // before its code.
        if (Chance(15)) fields = 1 + Pick(columns_);
        std::string record;
        for (std::size_t f = 0; f < fields; ++f) {
            if (f > 0) record.push_back(separator_);
            std::string text = f == codeColumn_ ? Code(windows1252) : Text(windows1252, 10);
            // Also done when the layout is not quoted: the quotes are then plain bytes, and a
            // separator inside them splits the field.
            if (Chance(20)) text = Quoted(text, windows1252);
            record += text;
        }
        // E9 opens a sequence of three bytes in UTF-8. What can follow here, a line end, a quote,
        // a Ctrl-Z or the end of the list, cannot continue it, so the record is sure to be read as
        // Windows-1252.
        if (forceNonAscii) record += "\xE9";  // an é that no UTF-8 reading can take
        return record;
    }

    // A field in quotes, the quotes inside doubled (now and then not, which ends it early), and
    // now and then bytes after the closing quote.
    std::string Quoted(const std::string& text, bool windows1252) {
        std::string quoted = "\"";
        for (const char c : text) {
            quoted.push_back(c);
            // A quote inside is left single in about 15 of 100, so a"b becomes "a""b" most times
            // and "a"b" otherwise.
            if (c == '"' && Chance(85)) quoted.push_back('"');
        }
        quoted.push_back('"');
        if (Chance(20)) quoted += Text(windows1252, 3);
        return quoted;
    }

    // A code: a new one, one met before (written again as it was or otherwise), or anything.
    std::string Code(bool windows1252) {
        // Any text in the code's place, separators, quotes and line ends included, to reach the
        // unfit codes.
        if (Chance(10)) return Text(windows1252, 6);
        // Zero, one or two spaces, which leave no code in the form.
        if (Chance(5)) return std::string(Pick(3), ' ');
        std::string code;
        if (!codes_.empty() && Chance(30)) {
            code = codes_[Pick(codes_.size())];
            // Setting bit 0x20 turns A, 41 in hexadecimal, into a, 61. Digits and the dot have
            // that bit already and stay as they are. This holds because codes_ has nothing but
            // ASCII capitals, digits and dots.
            if (Chance(30)) std::ranges::transform(code, code.begin(), [](char c) { return c | 0x20; });
            // White space at the ends goes in the form, so this is still the same code as before.
            if (Chance(20)) code = " " + code + "\t";
        } else {
            // A letter and a number from 10 to 99, such as B42, then sometimes a dot and one more
            // digit.
            code = std::string(1, static_cast<char>('A' + Pick(26))) + std::to_string(10 + Pick(90));
            if (Chance(20)) code += "." + std::to_string(Pick(10));
            // Stored before the accented letter below may be added, so the codes kept stay in
            // ASCII and can be used again in a record of either encoding.
            codes_.push_back(code);
        }
        if (Chance(5)) code += windows1252 ? "\xC9" : "É";
        return code;
    }

    // Mostly letters and digits, then the characters of labels, now and then a byte of the
    // list's structure.
    std::string Text(bool windows1252, std::size_t most) {
        std::string text;
        // The length counts characters, from none to `most`; in UTF-8 the text may take more bytes
        // than that.
        for (std::size_t length = Pick(most + 1); length > 0; --length) {
            // Drawn once for each character: 0 to 69 is a letter or digit, 70 to 92 a character of
            // labels, 93 to 99 a byte of structure.
            const std::size_t kind = Pick(100);
            if (kind < 70) {
                static constexpr std::string_view kLettersAndDigits =
                    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
                text.push_back(kLettersAndDigits[Pick(kLettersAndDigits.size())]);
                continue;
            }
            const Symbol* symbol = nullptr;
            // Draws again while Windows-1252 lacks the character. It comes to an end because both
            // tables hold symbols that encoding has.
            do {
                symbol =
                    kind < 93 ? &kCharacters[Pick(std::size(kCharacters))] : &kStructure[Pick(std::size(kStructure))];
            } while (windows1252 && symbol->windows1252.empty());
            text += windows1252 ? symbol->windows1252 : symbol->utf8;
        }
        return text;
    }

    // The one source of chance for a case; seeded in the constructor and not again by Draw.
    std::mt19937 random_;
    char separator_ = ';';
    bool quoted_ = false;
    std::size_t codeColumn_ = 0;
    std::size_t columns_ = 1;
    // The distinct draws of codes so far in this list, which Code picks from to make repeated
    // codes.
    std::vector<std::string> codes_;
};

class ImportDifferentialTest : public testing::InTempDir {};

// Gives each list to the model and then to the import, and goes on after a disagreement, so that
// the tally covers all the cases.
TEST_F(ImportDifferentialTest, SeededListsImportAsTheModelSays) {
    std::map<std::string, int> disagreeing;  // lists, by what disagrees
    int failures = 0, outsideModel = 0;
    for (int caseNumber = 0; caseNumber < kCases; ++caseNumber) {
        // A new drawer for each number: the lists of one case do not depend on how much the cases
        // before it drew.
        ListDrawer drawer(caseNumber);
        DrawnCase drawn = drawer.Draw();
        ModelOutcome model = ImportByModel(drawn.list, drawn.request);
        // A Windows-1252 record may by chance read as UTF-8 characters the model's table does not
        // hold: such a list is drawn again, from the same case's generator.
        while (model.outsideModel) {
            // Counts lists and not cases, since one case may have to be drawn again more than
            // once.
            ++outsideModel;
            drawn = drawer.Draw();
            model = ImportByModel(drawn.list, drawn.request);
        }
        const Disagreements found = Compare(model, ImportHere(drawn.list, drawn.request, drawn.oldBase), drawn.oldBase);
        if (found.empty()) continue;
        // Compare names a difference once for a list, so each figure in the map is a number of
        // lists.
        for (const auto& difference : found) ++disagreeing[difference.first];
        // failures counts every disagreeing list; the comparison just keeps the full report to the
        // first eight.
        if (++failures <= static_cast<int>(kFailuresShown)) {
            ADD_FAILURE() << "seed " << kSeed << ", case " << caseNumber << ": " << LayoutText(drawn.request)
                          << (drawn.oldBase ? ", over a base" : ", no base before") << "\n  list "
                          << EscapedBytes(drawn.list) << Described(found);
        }
    }
    std::string tally;
    for (const auto& [what, lists] : disagreeing) tally += " " + what + " " + std::to_string(lists) + ";";
    // Fails the test with totals by kind of difference, which also covers the lists not printed
    // above.
    EXPECT_EQ(failures, 0) << "lists disagreeing with the model, by what disagrees:" << tally;
    // Fewer than 150 redraws for 3000 cases. More would mean that the table had fallen behind the
    // characters being drawn, and that the lists compared were a narrower choice than intended.
    EXPECT_LT(outsideModel, kCases / 20) << "lists drawn again for want of a character in the model's table";
}

}  // namespace
}  // namespace talvane
