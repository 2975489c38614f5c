// "talvane cherche": the look-up run as a user runs it, a whole process with no display.

#include <sys/wait.h>

#include <filesystem>
#include <string>
#include <vector>

#include "TestSupport.h"

namespace talvane {
namespace {

// A status of -1 means no normal exit. The tests expect 0, 1 or 2, so it cannot pass for an
// expected result.
struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs the program in the working folder with the arguments (shell-quoted by the caller).
Outcome Talvane(const std::string& arguments) {
    // std::system hands back a status but no text, hence the two files in the working folder. The
    // program's path is quoted so that a space in it does not split the command.
    const std::string command = std::string("'") + TALVANE_PROGRAM + "' " + arguments + " > lookup.out 2> lookup.err";
    const int raw = std::system(command.c_str());
    Outcome run;
    // std::system returns a wait status, not the exit code: on Linux, an exit with 2 comes back as
    // 512, from which WEXITSTATUS takes the 2.
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = testing::ReadFile("lookup.out");
    run.err = testing::ReadFile("lookup.err");
    // Removed at once, so that a test looking at its folder finds only what the program itself
    // left there.
    std::filesystem::remove("lookup.out");
    std::filesystem::remove("lookup.err");
    return run;
}

// One command line and what it must print. status is 0 when something was found, 1 when nothing
// was and 2 when the request was refused.
struct LookupCase {
    const char* name;
    const char* arguments;
    int status;
    const char* out;
};

// GoogleTest finds this overload by the argument's type and shows the case's name instead of the
// bytes of the struct.
void PrintTo(const LookupCase& c, std::ostream* os) { *os << c.name; }

// Written in Windows-1252, where \xC9 is É, with the CR LF line ends of a base. The expected
// counts depend on these lines: five in all, two of them holding FEMUR.
const char* const kBase =
    "S72;FRACTURE DU FEMUR\r\n"
    "S72.0;FRACTURE DU COL DU FEMUR\r\n"
    "S43;LUXATION DE L'EPAULE\r\n"
    "\xC9T;LIBELL\xC9 ACCENTU\xC9\r\n"
    "Z99;AUTRE\r\n";

// The parameter comes in through WithParamInterface because InTempDir already brings the test base
// class. The TEST_F tests below use this fixture too, and must not call GetParam, as they have no
// parameter.
class LookupTest : public testing::InTempDir, public ::testing::WithParamInterface<LookupCase> {};

TEST_P(LookupTest, PrintsTheAnswersAndTellsByItsStatus) {
    testing::WriteFile("CIM97.CSV", kBase);
    // The second base is there for --actes; the cases without that option are answered from
    // CIM97.CSV.
    testing::WriteFile("CDAM97.CSV", "AB001;ACTE\r\n");
    const LookupCase& c = GetParam();
    const Outcome run = Talvane(c.arguments);
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_EQ(run.out, c.out);
    // Holds both ways: a refusal must explain itself on standard error, and an answer, even an
    // empty one, must leave it silent.
    EXPECT_EQ(run.err.empty(), c.status != 2) << run.err;
    EXPECT_FALSE(std::filesystem::exists("OUT.CSV")) << "only --stocker writes the answers";
    EXPECT_EQ(testing::ReadFile("CIM97.CSV"), kBase);
}

// Terms add up: FRACTURE FEMUR COL keeps S72.0 alone, since S72 has no COL. A synonym widens
// instead, so COL with LUXATION gives S72.0 and S43. Labels are shown in lower case but codes are
// not, and accented capitals stay as they are. Three terms are accepted and a fourth is refused.
// In the last case the euro sign exists in Windows-1252 but the check mark does not, which is
// enough to refuse the term.
INSTANTIATE_TEST_SUITE_P(
    Cases, LookupTest,
    ::testing::Values(
        LookupCase{"OneTermLowerCaseTyped", "cherche femur", 0,
                   "S72;fracture du femur\nS72.0;fracture du col du femur\n"},
        LookupCase{"FurtherTermsNarrow", "cherche FRACTURE FEMUR COL", 0, "S72.0;fracture du col du femur\n"},
        LookupCase{"SynonymWidens", "cherche COL --synonyme LUXATION", 0,
                   "S72.0;fracture du col du femur\nS43;luxation de l'epaule\n"},
        LookupCase{"SynonymAlone", "cherche --synonyme EPAULE", 0, "S43;luxation de l'epaule\n"},
        LookupCase{"AccentRaisedAndShownInUtf8", "cherche 'libellé'", 0, "\xC3\x89T;libell\xC3\x89 accentu\xC3\x89\n"},
        LookupCase{"Cp1252Output", "cherche --cp1252 ACCENTU", 0, "\xC9T;libell\xC9 accentu\xC9\n"},
        LookupCase{"RawLinesEndAsInTheBases", "cherche --brut 'S72.0'", 0, "S72.0;FRACTURE DU COL DU FEMUR\r\n"},
        LookupCase{"AccentsIgnoredAsTheWindowCan", "cherche --sans-accents 'fémur' du", 0,
                   "S72;fracture du femur\nS72.0;fracture du col du femur\n"},
        LookupCase{"CountOnly", "cherche --compte FEMUR", 0, "2\n"}, LookupCase{"NothingFound", "cherche ZZZ", 1, ""},
        LookupCase{"CountOfNothing", "cherche --compte ZZZ", 1, "0\n"},
        LookupCase{"ProceduresBase", "cherche --actes ACTE", 0, "AB001;acte\n"},
        LookupCase{"BaseLinesCountedAsTheWindowDoes", "cherche --lignes", 0, "5\n"},
        LookupCase{"NoTerm", "cherche", 2, ""}, LookupCase{"FourTerms", "cherche A B C D", 2, ""},
        LookupCase{"UnknownOption", "cherche --vite A", 2, ""},
        LookupCase{"CharacterNoBaseCanHold", "cherche '\xE2\x82\xAC\xE2\x9C\x93'", 2, ""}),
    [](const auto& param) { return std::string(param.param.name); });

// A term's bytes as searched: strict UTF-8, else Windows-1252 (a Latin-1 terminal).
struct EncodingCase {
    const char* name;
    const char* term;  // bytes as the terminal gives them
    int status;
    const char* out;  // the lines found, as in the base (--brut --cp1252)
    const char* err;  // part of the message, when refused
};

void PrintTo(const EncodingCase& c, std::ostream* os) { *os << c.name; }

class TermEncodingTest : public testing::InTempDir, public ::testing::WithParamInterface<EncodingCase> {};

TEST_P(TermEncodingTest, SearchesTheTermsBytesOrRefusesIt) {
    // The literals are cut before CTURE because C is a hexadecimal digit and would be taken into
    // the \x81 escape. K1 and Q1 are there to catch a lax decoder: \xC0\xBB read as a semicolon
    // would find "1;C" in K1, and \xC1\x81 read as an A would miss Q1.
    testing::WriteFile("CIM97.CSV",
                       "S72;FRACTURE DU F\xC9MUR\r\n"
                       "K1;TYPE 1;C\r\n"
                       "Q1;FR\xC1\x81"
                       "CTURE\r\n"
                       "T1;F\xC3 TRONQUE\r\n");
    const EncodingCase& c = GetParam();
    // Single quotes make the shell pass the bytes untouched, so a term in the table cannot hold a
    // single quote itself. With --brut --cp1252 the output can be compared with the base byte for
    // byte.
    const Outcome run = Talvane(std::string("cherche --brut --cp1252 '") + c.term + "'");
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_EQ(run.out, c.out);
    // An empty err asks for complete silence; searching for it as a part of the message would
    // succeed on any text.
    if (c.err[0] == '\0') {
        EXPECT_EQ(run.err, "");
    } else {
        EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
    }
}

// Sequences that strict UTF-8 rejects are searched as Windows-1252 letters. \xC0\x80 is thus À and
// the euro sign, finds nothing, and the advice gives the term without its accent. \xED\xA0\x80
// would be the surrogate U+D800 and \xF4\x90\x80\x80 would be 0x110000, one past the last code
// point. The check mark is valid UTF-8, so it is not read again as Windows-1252 but refused. In
// the last case the term begins with dashes and reaches the program as an option.
INSTANTIATE_TEST_SUITE_P(Terms, TermEncodingTest,
                         ::testing::Values(EncodingCase{"Utf8", "f\xC3\xA9mur", 0, "S72;FRACTURE DU F\xC9MUR\r\n", ""},
                                           EncodingCase{"Latin1ByteReadAsWindows1252", "f\xE9mur", 0,
                                                        "S72;FRACTURE DU F\xC9MUR\r\n", ""},
                                           EncodingCase{"OverlongLetterIsNotA",
                                                        "FR\xC1\x81"
                                                        "CTURE",
                                                        0,
                                                        "Q1;FR\xC1\x81"
                                                        "CTURE\r\n",
                                                        ""},
                                           EncodingCase{"OverlongSemicolon",
                                                        "1\xC0\xBB"
                                                        "C",
                                                        1, "",
                                                        "essayez 1A\xC2\xBB"
                                                        "C (ou --sans-accents)"},
                                           EncodingCase{"OverlongNul", "\xC0\x80", 1, "", "essayez A\xE2\x82\xAC"},
                                           EncodingCase{"Surrogate", "\xED\xA0\x80", 1, "", "essayez I"},
                                           EncodingCase{"BeyondU10FFFF", "\xF4\x90\x80\x80", 1, "", "essayez O"},
                                           EncodingCase{"TruncatedSequence", "F\xC3", 0, "T1;F\xC3 TRONQUE\r\n", ""},
                                           EncodingCase{"CharacterNoBaseCanHold", "\xE2\x9C\x93", 2, "",
                                                        "le terme « \xE2\x9C\x93 » contient un caractère qu'une base"},
                                           EncodingCase{"UnknownOptionShownEscaped", "--vite\xE9\x01", 2, "",
                                                        "option inconnue « --vite\\xE9\\x01 »"}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(LookupTest, HelpDescribesTheOptions) {
    const Outcome run = Talvane("cherche --aide");
    EXPECT_EQ(run.status, 0);
    for (const char* option :
         {"--base", "--actes", "--synonyme", "--compte", "--lignes", "--cp1252", "--stocker", "--sans-accents"})
        EXPECT_NE(run.out.find(option), std::string::npos) << option;
}

TEST_F(LookupTest, BaseThatCannotBeReadIsNamedWithItsFolderAndReason) {
    const Outcome missing = Talvane("cherche --base NOPE.CSV A");
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.err.find("« NOPE.CSV »"), std::string::npos) << missing.err;
    // The name given is relative, so the message must also tell which folder it was looked for in.
    EXPECT_NE(missing.err.find(std::filesystem::current_path().string()), std::string::npos) << missing.err;
    EXPECT_NE(missing.err.find("fichier ou dossier introuvable"), std::string::npos) << missing.err;

    // The shell passes '' as an empty argument: the option has its value, but the value names no
    // file.
    const Outcome unnamed = Talvane("cherche --base '' A");
    EXPECT_EQ(unnamed.status, 2);
    EXPECT_NE(unnamed.err.find("--base attend un nom de fichier"), std::string::npos) << unnamed.err;

    // A working folder removed under the look-up: no folder to name.
    std::filesystem::create_directory("gone");
    // The shell enters the folder, removes it from under itself, then starts the program there.
    // Standard error goes to the parent folder, since no file can be created in a removed one.
    const int removed = std::system(
        ("cd gone && rmdir ../gone && '" + std::string(TALVANE_PROGRAM) + "' cherche A 2> ../lookup.err").c_str());
    EXPECT_EQ(WEXITSTATUS(removed), 2);
    EXPECT_NE(testing::ReadFile("lookup.err").find("(dossier courant introuvable)"), std::string::npos)
        << testing::ReadFile("lookup.err");

    // On Linux a folder can be opened for reading and only the read fails, so this case differs
    // from the missing file.
    std::filesystem::create_directory("DIR.CSV");
    const Outcome directory = Talvane("cherche --base DIR.CSV --lignes");
    EXPECT_EQ(directory.status, 2);
    EXPECT_NE(directory.err.find("c'est un dossier"), std::string::npos) << directory.err;
}

TEST_F(LookupTest, StoredAnswersAreTheWindowsOwn) {
    const std::string base = testing::ReadFile(std::string(TALVANE_DEMO_DIR) + "/CIM97.CSV");
    testing::WriteFile("CIM97.CSV", base);
    const Outcome run = Talvane("cherche --stocker FRACTURE --synonyme LUXATION");
    EXPECT_EQ(run.status, 0) << run.err;
    // Kept in memory now, because the search run below inside the test stores its answers under
    // the same name.
    const std::string stored = testing::ReadFile("OUT.CSV");

    SearchState state;
    state.CurrentSourceFile = "CIM97.CSV";
    testing::RecordingSink sink;
    // The same request as the command line: FRACTURE in the first place as the term, LUXATION in
    // the fourth as its synonym.
    testing::RunSearch(state, {"FRACTURE", "", "", "LUXATION", "", ""}, sink);
    EXPECT_EQ(sink.calls.back(), "finish 160");
    EXPECT_EQ(testing::ReadFile("OUT.CSV"), stored);
    EXPECT_EQ(testing::ReadFile("CIM97.CSV"), base);

    // Over the previous answers, as in the window, nothing is stored.
    const Outcome narrowed = Talvane("cherche --stocker --base OUT.CSV --compte COL");
    // Status 0 tells that COL was found, so OUT.CSV stays unchanged although there were answers to
    // store.
    EXPECT_EQ(narrowed.status, 0) << narrowed.err;
    EXPECT_EQ(testing::ReadFile("OUT.CSV"), stored);
    // Nor over a file of that name elsewhere; the look-up says so.
    std::filesystem::create_directory("ailleurs");
    testing::WriteFile("ailleurs/OUT.CSV", "K1;COL\r\n");
    const Outcome elsewhere = Talvane("cherche --stocker --base ailleurs/OUT.CSV COL");
    // Leaving the answers unstored is a notice, not a failure: they are still printed and the
    // status stays 0, with a message on standard error.
    EXPECT_EQ(elsewhere.status, 0) << elsewhere.err;
    EXPECT_EQ(elsewhere.out, "K1;col\n");
    EXPECT_NE(elsewhere.err.find("« ailleurs/OUT.CSV » porte le nom des réponses : elles ne sont pas enregistrées"),
              std::string::npos)
        << elsewhere.err;
    EXPECT_EQ(testing::ReadFile("ailleurs/OUT.CSV"), "K1;COL\r\n");
    EXPECT_EQ(testing::ReadFile("OUT.CSV"), stored);
}

// Nothing found with an accented term: standard error says why, as the window does.
TEST_F(LookupTest, NothingFoundWithAccentsSuggestsTheTermsWithout) {
    testing::WriteFile("CIM97.CSV", kBase);
    const Outcome run = Talvane("cherche 'épaule' 'luxation'");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    // Compared whole: only the accented term is named, raised and without its accent, and luxation
    // is left out of the advice.
    EXPECT_EQ(run.err, "talvane cherche : les bases sont écrites sans accents : essayez EPAULE (ou --sans-accents).\n");
    EXPECT_EQ(Talvane("cherche --sans-accents 'épaule' 'luxation'").out, "S43;luxation de l'epaule\n");
    EXPECT_EQ(Talvane("cherche ZZZ").err, "") << "no accent, no advice";
}

}  // namespace
}  // namespace talvane
