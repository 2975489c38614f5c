// "talvane cherche" after a look-up that found nothing: the queries to try, each a whole command
// on standard error that, run, finds the entries meant; nothing more when something is found.

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "LookupProcess.h"

namespace talvane {
namespace {

using testing::Outcome;
using testing::Talvane;

// Codes written with a dot (the demo's form), an acts base, and one written without (the
// published lists' form); the words are those of real labels.
const char* const kDiagnostics =
    "I64;ACCIDENT VASCULAIRE CEREBRAL, NON PRECISE\r\n"
    "K35.8;APPENDICITE AIGUE, AUTRE ET SAI\r\n"
    "S42;FRACTURE DE L'EPAULE ET DU BRAS\r\n"
    "S42.0;FRACTURE DE LA CLAVICULE\r\n"
    "S72;FRACTURE DU FEMUR\r\n"
    "S72.0;FRACTURE DU COL DU FEMUR\r\n"
    "S72.1;FRACTURE PERTROCHANTERIENNE\r\n";
const char* const kProcedures = "HHFA016;APPENDICECTOMIE PAR LAPAROTOMIE\r\n";
// The same femur entries as above, their codes without the dot. Each form of a code is thus absent
// from one of the two bases, which the cases on the dot need in order to find nothing at first.
const char* const kUndotted =
    "S72;FRACTURE DU FEMUR\r\n"
    "S720;FRACTURE DU COL DU FEMUR\r\n"
    "S721;FRACTURE PERTROCHANTERIENNE\r\n";
// The working folder's own abbreviations, after the program's.
const char* const kAbbreviations =
    "# celles du service\r\n"
    "FCLAV;FRACTURE DE LA CLAVICULE\r\n";

// The start of a suggestion line, used both to build expected messages and to pick the commands
// out of standard error; a change of the program's wording has to be followed here and in the
// literal texts below.
constexpr const char* kTry = "talvane cherche : essayez : ";

// Each test in a fresh folder, the user's configuration folder in it: the user's own
// abbreviations never take part.
class SuggestionTest : public testing::InTempDir {
protected:
    // The base class comes first: the configuration path and the relative file names below are
    // taken from the current folder, which must already be the test's own.
    void SetUp() override {
        testing::InTempDir::SetUp();
        const char* previous = std::getenv("XDG_CONFIG_HOME");
        // Copied before setenv, which may invalidate the pointer getenv gave. An unset variable is
        // kept as nullopt, apart from one set to an empty text, so that TearDown can restore
        // either state.
        previousConfig_ = previous ? std::optional<std::string>(previous) : std::nullopt;
        ::setenv("XDG_CONFIG_HOME", (std::filesystem::current_path() / "config").c_str(), 1);
        // The same files go into the test's folder and into pmsi below it, so that a case with
        // "--dossier pmsi" finds its bases there, and "pmsi" can also stand for a base that is a
        // folder.
        for (const char* folder : {".", "pmsi"}) {
            std::filesystem::create_directories(folder);
            const std::string at = std::string(folder) + "/";
            testing::WriteFile(at + "CIM97.CSV", kDiagnostics);
            testing::WriteFile(at + "CDAM97.CSV", kProcedures);
            testing::WriteFile(at + "PMSI.CSV", kUndotted);
            // The space in the name forces quotes in the command suggested; without them the shell
            // would cut the name in two when it is pasted.
            testing::WriteFile(at + "MA BASE.CSV", kDiagnostics);
            testing::WriteFile(at + "ABREVIATIONS.CSV", kAbbreviations);
        }
    }
    // The environment belongs to the whole test process, so a value left behind would reach the
    // tests that follow and the programs they start.
    void TearDown() override {
        if (previousConfig_)
            ::setenv("XDG_CONFIG_HOME", previousConfig_->c_str(), 1);
        else
            ::unsetenv("XDG_CONFIG_HOME");
        testing::InTempDir::TearDown();
    }

private:
    std::optional<std::string> previousConfig_;
};

// The commands suggested on standard error, in order.
std::vector<std::string> SuggestedCommands(const std::string& err) {
    std::vector<std::string> commands;
    // Searching again from at + 1 steps past the match just handled. The advice on accents ("... :
    // essayez FEMUR ...") lacks the colon after "essayez", so it does not match kTry and is not
    // taken for a command.
    for (std::size_t at = err.find(kTry); at != std::string::npos; at = err.find(kTry, at + 1)) {
        const std::size_t start = at + std::string_view(kTry).size();
        const std::size_t end = err.find('\n', start);
        // Without a closing LF end is npos, and substr then cuts at the end of the text.
        const std::string line = err.substr(start, end - start);
        // The reason in parentheses closes the line, so the cut is at the last " (": "talvane
        // cherche S72.0 (le code ...)" gives "talvane cherche S72.0". The reason itself must
        // therefore not contain a space followed by an opening parenthesis.
        commands.push_back(line.substr(0, line.rfind(" (")));
    }
    return commands;
}

// Runs a suggested command as the user pastes it, this build's program for "talvane".
Outcome RunPasted(const std::string& command) {
    // A failed check does not stop here, and the substr below throws if the command is shorter
    // than the eight characters of "talvane ".
    EXPECT_TRUE(command.starts_with("talvane ")) << command;
    // Talvane() takes the arguments alone: "talvane cherche S72.0" becomes "cherche S72.0". Quotes
    // in the command are passed on as they are, so a wrongly quoted suggestion fails when run.
    return Talvane(command.substr(std::string_view("talvane ").size()));
}

// A look-up that finds nothing, with what it must say and what its advice must lead to. A case
// without any suggestion leaves found empty, which the test checks against the commands it read.
struct NothingFoundCase {
    const char* name;
    const char* arguments;  // after the program's name, shell-quoted
    const char* out;        // standard output: --compte's count, else nothing
    const char* err;        // the whole of standard error
    const char* found;      // what the first command suggested prints
};

void PrintTo(const NothingFoundCase& c, std::ostream* os) { *os << c.name; }

// The fixture's private configuration folder matters here: standard error is compared whole, and
// an abbreviation from the list of whoever runs the tests could add a line to it.
class NothingFoundTest : public SuggestionTest, public ::testing::WithParamInterface<NothingFoundCase> {};

// Runs the look-up, reads the commands from its standard error, then runs each of them in the same
// folder, so a suggestion has to work and not merely look right.
TEST_P(NothingFoundTest, SuggestsCommandsThatFindTheEntriesMeant) {
    const NothingFoundCase& c = GetParam();
    const Outcome run = Talvane(c.arguments);
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, c.err);
    const std::vector<std::string> commands = SuggestedCommands(run.err);
    // Each command suggested must succeed in silence: status 0 means that it found something, and
    // an empty standard error that it led to no further suggestion.
    for (std::size_t i = 0; i < commands.size(); ++i) {
        SCOPED_TRACE(commands[i]);
        const Outcome pasted = RunPasted(commands[i]);
        EXPECT_EQ(pasted.status, 0) << pasted.err;
        EXPECT_EQ(pasted.err, "");
        // The table holds the output of the first command alone; a second one, as in
        // "AccentsIgnoredRepeated", has to find something, whatever it is.
        if (i == 0) {
            EXPECT_EQ(pasted.out, c.found);
        }
    }
    // Ties the two halves of a case together: commands without an expected output, or an output
    // without a command, fail here. It also keeps the loop above from passing because no command
    // was recognised.
    EXPECT_EQ(commands.empty(), c.found[0] == '\0');
    EXPECT_FALSE(std::filesystem::exists("OUT.CSV")) << "a suggestion is tried without storing anything";
}

// "AVC" alone may become three separate terms, but beside "precise" they would make four, which
// the look-up refuses, so the expansion is quoted as one term. In the same way "FRACTURE DE LA
// CLAVICULE" is suggested as two terms, without DE and LA. "ZZZ --synonyme CLAVICULLE" keeps ZZZ,
// since a synonym widens the look-up and one side that matches is enough. In the last case both
// terms occur in the base, TROCHANTERIENNE inside a longer word, but in no common entry: there is
// no spelling to correct.
INSTANTIATE_TEST_SUITE_P(
    Queries, NothingFoundTest,
    ::testing::Values(
        NothingFoundCase{"MisspeltWord", "cherche FRACTRUE", "",
                         "talvane cherche : essayez : talvane cherche FRACTURE (orthographe de la base)\n",
                         "S42;fracture de l'epaule et du bras\nS42.0;fracture de la clavicule\n"
                         "S72;fracture du femur\nS72.0;fracture du col du femur\nS72.1;fracture pertrochanterienne\n"},
        NothingFoundCase{"MisspeltWordInsideAQuotedTerm", "cherche 'fractrue du col'", "",
                         "talvane cherche : essayez : talvane cherche 'FRACTURE DU COL' (orthographe de la base)\n",
                         "S72.0;fracture du col du femur\n"},
        NothingFoundCase{"CodeWithTheDotTheBaseWrites", "cherche S720", "",
                         "talvane cherche : essayez : talvane cherche S72.0 (le code s'écrit avec un point dans la "
                         "base)\n",
                         "S72.0;fracture du col du femur\n"},
        NothingFoundCase{"CodeWithoutTheDotInABaseOfThatForm", "cherche --base PMSI.CSV S72.0", "",
                         "talvane cherche : essayez : talvane cherche --base PMSI.CSV S720 (le code s'écrit sans "
                         "point dans la base)\n",
                         "S720;fracture du col du femur\n"},
        NothingFoundCase{"Plural", "cherche FRACTURES CLAVICULE", "",
                         "talvane cherche : essayez : talvane cherche FRACTURE CLAVICULE (au singulier)\n",
                         "S42.0;fracture de la clavicule\n"},
        NothingFoundCase{"ProgramsAbbreviation", "cherche AVC", "",
                         "talvane cherche : essayez : talvane cherche ACCIDENT VASCULAIRE CEREBRAL (AVC : accident "
                         "vasculaire cérébral)\n",
                         "I64;accident vasculaire cerebral, non precise\n"},
        NothingFoundCase{"AbbreviationBesideAnotherTermKeptAsOneTerm", "cherche avc precise", "",
                         "talvane cherche : essayez : talvane cherche 'ACCIDENT VASCULAIRE CEREBRAL' PRECISE (AVC : "
                         "accident vasculaire cérébral)\n",
                         "I64;accident vasculaire cerebral, non precise\n"},
        NothingFoundCase{"WorkingFoldersAbbreviation", "cherche fclav", "",
                         "talvane cherche : essayez : talvane cherche FRACTURE CLAVICULE (FCLAV : fracture de la "
                         "clavicule)\n",
                         "S42.0;fracture de la clavicule\n"},
        NothingFoundCase{"SynonymRepeated", "cherche ZZZ --synonyme CLAVICULLE", "",
                         "talvane cherche : essayez : talvane cherche ZZZ --synonyme CLAVICULE (orthographe de la "
                         "base)\n",
                         "S42.0;fracture de la clavicule\n"},
        NothingFoundCase{"AccentsIgnoredRepeated", "cherche --sans-accents 'fractrue' 'fémur'", "",
                         "talvane cherche : essayez : talvane cherche --sans-accents FRACTURE FEMUR (orthographe de "
                         "la base)\n"
                         "talvane cherche : essayez : talvane cherche --sans-accents FRACTURE F\xC3\x89MUR "
                         "(orthographe de la base)\n",
                         "S72;fracture du femur\nS72.0;fracture du col du femur\n"},
        NothingFoundCase{"ProceduresBaseRepeated", "cherche --actes APENDICECTOMIE", "",
                         "talvane cherche : essayez : talvane cherche --actes APPENDICECTOMIE (orthographe de la "
                         "base)\n",
                         "HHFA016;appendicectomie par laparotomie\n"},
        NothingFoundCase{"BaseNameQuoted", "cherche --base 'MA BASE.CSV' FRACTRUE PERTROCHANTERIENNE", "",
                         "talvane cherche : essayez : talvane cherche --base 'MA BASE.CSV' FRACTURE "
                         "PERTROCHANTERIENNE (orthographe de la base)\n",
                         "S72.1;fracture pertrochanterienne\n"},
        NothingFoundCase{"WorkingFolderRepeated", "--dossier pmsi cherche --base PMSI.CSV S72.0", "",
                         "talvane cherche : essayez : talvane --dossier pmsi cherche --base PMSI.CSV S720 (le code "
                         "s'écrit sans point dans la base)\n",
                         "S720;fracture du col du femur\n"},
        NothingFoundCase{"AfterTheAccentsLine", "cherche 'fémur' col", "",
                         "talvane cherche : les bases sont écrites sans accents : essayez FEMUR (ou --sans-accents).\n"
                         "talvane cherche : essayez : talvane cherche FEMUR COL (orthographe de la base)\n",
                         "S72.0;fracture du col du femur\n"},
        NothingFoundCase{"CountOfNothing", "cherche --compte FRACTRUE", "0\n",
                         "talvane cherche : essayez : talvane cherche FRACTURE (orthographe de la base)\n",
                         "S42;fracture de l'epaule et du bras\nS42.0;fracture de la clavicule\n"
                         "S72;fracture du femur\nS72.0;fracture du col du femur\nS72.1;fracture pertrochanterienne\n"},
        NothingFoundCase{"NothingToSuggest", "cherche ZZZ", "", "", ""},
        NothingFoundCase{"PartOfAWordIsNoMisspelling", "cherche TROCHANTERIENNE CLAVICULE", "", "", ""}),
    [](const auto& param) { return std::string(param.param.name); });

// A look-up that finds something, fails, or counts a base's lines says no more than before: the
// abbreviations are not even read (an unreadable file would be named).
struct QuietCase {
    const char* name;
    const char* arguments;
    // 0 or 2. A status of 1, nothing found, is the one that calls for suggestions and has its
    // cases above.
    int status;
};

void PrintTo(const QuietCase& c, std::ostream* os) { *os << c.name; }

class QuietTest : public SuggestionTest, public ::testing::WithParamInterface<QuietCase> {};

TEST_P(QuietTest, SuggestsNothing) {
    // A folder in place of the list cannot be read as a file, so a look-up that tried would name
    // it on standard error. The file has to go first, as a folder cannot be created under a name
    // already taken by a file.
    std::filesystem::remove("ABREVIATIONS.CSV");
    std::filesystem::create_directory("ABREVIATIONS.CSV");
    const Outcome run = Talvane(GetParam().arguments);
    EXPECT_EQ(run.status, GetParam().status) << run.err;
    if (run.status == 2) {
        // A look-up that fails gives its own message, one line, and stops there: neither advice
        // nor a word on the abbreviations may follow.
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_EQ(run.err.find("essayez"), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find("abréviations"), std::string::npos) << run.err;
    } else {
        EXPECT_EQ(run.err, "");
    }
}

// The two failing cases search FRACTRUE, which draws a suggestion over a readable base; here the
// failure must come first and leave no room for one.
INSTANTIATE_TEST_SUITE_P(Runs, QuietTest,
                         ::testing::Values(QuietCase{"Found", "cherche FRACTURE", 0},
                                           QuietCase{"CodeFound", "cherche S72.0", 0},
                                           QuietCase{"Counted", "cherche --compte FRACTURE", 0},
                                           QuietCase{"FoundWithCategories", "cherche --categorie FEMUR", 0},
                                           QuietCase{"BaseLines", "cherche --lignes", 0},
                                           QuietCase{"BaseMissing", "cherche --base NOPE.CSV FRACTRUE", 2},
                                           QuietCase{"BaseIsAFolder", "cherche --base pmsi FRACTRUE", 2}),
                         [](const auto& param) { return std::string(param.param.name); });

// A list of abbreviations that cannot be read is named, the user's and the working folder's
// alike, each on a line of its own; the suggestions are made without it.
TEST_F(SuggestionTest, AnUnreadableAbbreviationsFileIsNamedAndTheSuggestionsStillGiven) {
    // The messages give full paths, so the expected text is built from the current folder, where
    // SetUp also put the configuration folder.
    const std::string here = std::filesystem::current_path().string();
    std::filesystem::remove("ABREVIATIONS.CSV");
    std::filesystem::create_directory("ABREVIATIONS.CSV");
    // Creates the parent folders too, the last name being a folder where the user's list would be
    // a file.
    std::filesystem::create_directories("config/talvane/ABREVIATIONS.CSV");
    const Outcome run = Talvane("cherche FRACTRUE");
    // Still the status of a look-up that found nothing: an unreadable list is reported but does
    // not turn the run into a failure, which would be 2.
    EXPECT_EQ(run.status, 1);
    // The user's list is named before the working folder's, in the order in which their
    // abbreviations are suggested, and the suggestion comes after both.
    EXPECT_EQ(run.err, "talvane cherche : impossible de lire la liste d'abréviations « " + here +
                           "/config/talvane/ABREVIATIONS.CSV » : c'est un dossier, pas un fichier.\n"
                           "talvane cherche : impossible de lire la liste d'abréviations « " +
                           here +
                           "/ABREVIATIONS.CSV » : c'est un dossier, pas un fichier.\n"
                           "talvane cherche : essayez : talvane cherche FRACTURE (orthographe de la base)\n");

    // The program's own abbreviations are still known.
    EXPECT_NE(Talvane("cherche AVC").err.find(std::string(kTry) + "talvane cherche ACCIDENT VASCULAIRE CEREBRAL"),
              std::string::npos);
}

// The user's own list comes before the working folder's, both after the program's.
TEST_F(SuggestionTest, TheUsersAbbreviationsComeBeforeTheWorkingFolders) {
    // SetUp sets the variable but creates no configuration folder, so in the other tests, the
    // unreadable one apart, the user has no list.
    std::filesystem::create_directories("config/talvane");
    // This list ends its lines with LF and writes its accent in UTF-8, where the working folder's
    // has CR LF; both are to be read. PTR is in this list alone, FCLAV in both with different
    // meanings.
    testing::WriteFile("config/talvane/ABREVIATIONS.CSV",
                       "PTR;PERTROCHANTERIENNE\nFCLAV;FRACTURE DE L'\xC3\x89PAULE\n");
    // Typed in lower case, the abbreviation is still recognised and is told in capitals.
    const Outcome alone = Talvane("cherche ptr");
    EXPECT_EQ(alone.status, 1);
    EXPECT_EQ(alone.err, std::string(kTry) + "talvane cherche PERTROCHANTERIENNE (PTR : pertrochanterienne)\n");
    const Outcome both = Talvane("cherche FCLAV");
    EXPECT_EQ(both.status, 1);
    // Two meanings give two lines, the user's first. The accent stays in the explanation and is
    // dropped from the query, since the base writes EPAULE.
    EXPECT_EQ(both.err, std::string(kTry) + "talvane cherche FRACTURE EPAULE (FCLAV : fracture de l'épaule)\n" + kTry +
                            "talvane cherche FRACTURE CLAVICULE (FCLAV : fracture de la clavicule)\n");
}

}  // namespace
}  // namespace talvane
