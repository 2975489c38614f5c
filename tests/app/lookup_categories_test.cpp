// "talvane cherche --categorie": the line of the answers' category above each run of them, in
// the answers' own form, the answers themselves as without the option.

#include <filesystem>
#include <string>

#include "LookupProcess.h"

namespace talvane {
namespace {

using testing::Outcome;
using testing::Talvane;

// A category with codes below it (S42), a run broken by an answer without category (T14), a
// sub-code that is itself a category (S72.0 above S72.00), a category after its codes in the
// base's order (S72), and a code whose category the base does not hold (X59.0).
const char* const kBase =
    "S42;FRACTURE DE L'\xC9PAULE ET DU BRAS\r\n"
    "S42.0;FRACTURE DE LA CLAVICULE\r\n"
    "S42.1;FRACTURE DE L'OMOPLATE\r\n"
    "T14;FRACTURE D'UNE PARTIE DU CORPS\r\n"
    "S42.2;FRACTURE DE L'EXTREMITE SUPERIEURE DE L'HUMERUS\r\n"
    "S72.0;FRACTURE DU COL DU FEMUR\r\n"
    "S72.00;FRACTURE DU COL DU FEMUR, FERMEE\r\n"
    "S72.1;FRACTURE PERTROCHANTERIENNE\r\n"
    "Z04.1;EXAMEN APRES UN ACCIDENT\r\n"
    "S72;FRACTURE DU FEMUR\r\n"
    "X59.0;FRACTURE PAR EXPOSITION A UN FACTEUR\r\n";

// name ends the test's name, arguments follow "cherche --categorie " on the command line, and out
// is the whole standard output expected, compared byte for byte, line ends included.
struct CategoryCase {
    const char* name;
    const char* arguments;
    const char* out;
};

// gtest finds this function through the type's namespace and so shows a case by its name; without
// it a failure would print the bytes of three pointers.
void PrintTo(const CategoryCase& c, std::ostream* os) { *os << c.name; }

// Serves both the table of cases (TEST_P) and the single tests (TEST_F) below; the latter must not
// call GetParam(), which has no value outside a parameterised test.
class CategoryTest : public testing::InTempDir, public ::testing::WithParamInterface<CategoryCase> {};

// The output without the category lines, which start with "# ".
std::string WithoutCategories(const std::string& out) {
    std::string answers;
    // The step is at the end of the body: at goes from the start of one line to the start of the
    // next. An empty output gives no turn and an empty result.
    for (std::size_t at = 0; at < out.size();) {
        // end is one past the LF, so a slice keeps its own line end, CR included; a last line
        // without LF runs to the end of the text. For "# A\nB\n" the slices are 0 to 4, dropped,
        // and 4 to 6, kept.
        const std::size_t end = out.find('\n', at) == std::string::npos ? out.size() : out.find('\n', at) + 1;
        if (!out.substr(at, end - at).starts_with("# ")) answers += out.substr(at, end - at);
        at = end;
    }
    return answers;
}

// Each case is run twice over the same base. The first run is held against the literal text, the
// second against the first with its "# " lines taken out, so a changed, lost or reordered answer
// shows even where the literal was updated with it.
TEST_P(CategoryTest, WritesEachRunsCategoryAboveItAndTheAnswersAsWithoutTheOption) {
    testing::WriteFile("CIM97.CSV", kBase);
    const CategoryCase& c = GetParam();
    const Outcome run = Talvane(std::string("cherche --categorie ") + c.arguments);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, c.out);
    const Outcome plain = Talvane(std::string("cherche ") + c.arguments);
    EXPECT_EQ(WithoutCategories(run.out), plain.out);
}

// In "Runs", S42.0 opens a run and gets the line of S42, S42.1 shares it, T14 breaks the run, so
// S42.2 gets the line again. S72.0 is then the category written above S72.00, and S72.1 goes under
// S72, which the base holds two lines further down. X59.0 has no line, the base having no X59. The
// other cases show that the category line follows the answers' form: CR LF and capitals with
// --brut, the single byte C9 with --cp1252.
INSTANTIATE_TEST_SUITE_P(Forms, CategoryTest,
                         ::testing::Values(CategoryCase{"Runs", "FRACTURE",
                                                        "S42;fracture de l'\xC3\x89paule et du bras\n"
                                                        "# S42;fracture de l'\xC3\x89paule et du bras\n"
                                                        "S42.0;fracture de la clavicule\n"
                                                        "S42.1;fracture de l'omoplate\n"
                                                        "T14;fracture d'une partie du corps\n"
                                                        "# S42;fracture de l'\xC3\x89paule et du bras\n"
                                                        "S42.2;fracture de l'extremite superieure de l'humerus\n"
                                                        "S72.0;fracture du col du femur\n"
                                                        "# S72.0;fracture du col du femur\n"
                                                        "S72.00;fracture du col du femur, fermee\n"
                                                        "# S72;fracture du femur\n"
                                                        "S72.1;fracture pertrochanterienne\n"
                                                        "S72;fracture du femur\n"
                                                        "X59.0;fracture par exposition a un facteur\n"},
                                           CategoryCase{"OneLineForARunWhoseCategoryIsNoAnswer",
                                                        "CLAVICULE --synonyme OMOPLATE",
                                                        "# S42;fracture de l'\xC3\x89paule et du bras\n"
                                                        "S42.0;fracture de la clavicule\n"
                                                        "S42.1;fracture de l'omoplate\n"},
                                           CategoryCase{"Cp1252", "--cp1252 CLAVICULE",
                                                        "# S42;fracture de l'\xC9paule et du bras\n"
                                                        "S42.0;fracture de la clavicule\n"},
                                           CategoryCase{"RawLines", "--brut CLAVICULE --synonyme PERTRO",
                                                        "# S42;FRACTURE DE L'\xC3\x89PAULE ET DU BRAS\r\n"
                                                        "S42.0;FRACTURE DE LA CLAVICULE\r\n"
                                                        "# S72;FRACTURE DU FEMUR\r\n"
                                                        "S72.1;FRACTURE PERTROCHANTERIENNE\r\n"},
                                           CategoryCase{"RawLinesInCp1252", "--brut --cp1252 OMOPLATE",
                                                        "# S42;FRACTURE DE L'\xC9PAULE ET DU BRAS\r\n"
                                                        "S42.1;FRACTURE DE L'OMOPLATE\r\n"},
                                           CategoryCase{"NoCategoryNoLine", "--brut EXPOSITION",
                                                        "X59.0;FRACTURE PAR EXPOSITION A UN FACTEUR\r\n"}),
                         [](const auto& param) { return std::string(param.param.name); });

// The category lines go to standard output and not to OUT.CSV, which holds the raw lines in
// capitals with CR LF. Neither S42 nor S72 contains CLAVICULE or PERTRO, so their presence in the
// file could not come from the search itself.
TEST_F(CategoryTest, StoredAnswersAreTheAnswersAlone) {
    testing::WriteFile("CIM97.CSV", kBase);
    const Outcome run = Talvane("cherche --categorie --stocker CLAVICULE --synonyme PERTRO");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out,
              "# S42;fracture de l'\xC3\x89paule et du bras\nS42.0;fracture de la clavicule\n"
              "# S72;fracture du femur\nS72.1;fracture pertrochanterienne\n");
    EXPECT_EQ(testing::ReadFile("OUT.CSV"), "S42.0;FRACTURE DE LA CLAVICULE\r\nS72.1;FRACTURE PERTROCHANTERIENNE\r\n");
}

TEST_F(CategoryTest, NothingFoundIsToldAsWithoutTheOption) {
    testing::WriteFile("CIM97.CSV", kBase);
    const Outcome run = Talvane("cherche --categorie CLAVICULLE");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    // The command suggested does not repeat --categorie.
    EXPECT_EQ(run.err, "talvane cherche : essayez : talvane cherche CLAVICULE (orthographe de la base)\n");
}

// Both options are tried with a term the base holds, so an empty output cannot mean that nothing
// was found. The message is compared whole and must name the option that was given.
TEST_F(CategoryTest, IsRefusedWithTheCountsThatWriteNoAnswer) {
    testing::WriteFile("CIM97.CSV", kBase);
    for (const char* other : {"--compte", "--lignes"}) {
        const Outcome run = Talvane(std::string("cherche --categorie ") + other + " FRACTURE");
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, std::string("talvane cherche : --categorie écrit la catégorie au-dessus des réponses : elle "
                                       "ne va pas avec ") +
                               other + ", qui n'écrit pas de réponse.\n");
    }
}

// No base is written here. The two messages are compared with each other, both runs being made in
// the same folder, because such a message names that folder, which is not fixed text.
TEST_F(CategoryTest, ABaseThatCannotBeOpenedIsToldAsWithoutTheOption) {
    const Outcome with = Talvane("cherche --categorie --base NOPE.CSV FRACTURE");
    const Outcome without = Talvane("cherche --base NOPE.CSV FRACTURE");
    EXPECT_EQ(with.status, 2);
    EXPECT_EQ(with.err, without.err);
}

// A reader that stops early ends the look-up as without the option: by SIGPIPE, without a word,
// what it read being the output's start.
TEST_F(CategoryTest, AReaderThatStopsEarlyEndsItQuietly) {
    std::string base;
    for (int i = 0; i < 4000; ++i) {
        // 10 + i % 90 stays between 10 and 99, so a code has one letter and two digits: A10 for 0,
        // A99 for 89, A10 again for 90.
        const std::string category = std::string(1, 'A').append(std::to_string(10 + i % 90));
        base.append(category).append(";FRACTURE DE CATEGORIE ").append(std::to_string(i)).append("\r\n");
        for (int k = 0; k < 5; ++k)
            base.append(category).append(".").append(std::to_string(k)).append(";FRACTURE DE SOUS-CODE\r\n");
    }
    // 24,000 lines, each an answer, print several hundred kilobytes, far more than a Linux pipe
    // holds by default (64 KiB): the look-up is still writing when head has gone.
    testing::WriteFile("CIM97.CSV", base);
    // std::system runs sh, and PIPESTATUS belongs to bash, hence the inner bash. The backslash
    // before the dollar keeps sh from expanding the variable itself. Element 0 is the look-up's
    // status, which the pipeline's own status, that of head, would hide; it has to be read
    // straight after the pipeline.
    const std::string command = std::string("bash -c \"'") + TALVANE_PROGRAM +
                                "' cherche --categorie FRACTURE 2> lookup.err | head -n 3 > lookup.out; "
                                "echo \\${PIPESTATUS[0]} > lookup.status\"";
    // This 0 is the status of the closing echo and says nothing of the look-up.
    ASSERT_EQ(std::system(command.c_str()), 0);
    // 128 + 13: the shell's way of telling that a process was ended by signal 13, SIGPIPE.
    EXPECT_EQ(testing::ReadFile("lookup.status"), "141\n");
    EXPECT_EQ(testing::ReadFile("lookup.err"), "");
    EXPECT_EQ(testing::ReadFile("lookup.out"),
              "A10;fracture de categorie 0\n# A10;fracture de categorie 0\nA10.0;fracture de sous-code\n");
}

}  // namespace
}  // namespace talvane
