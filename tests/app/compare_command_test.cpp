// "talvane compare": what changed from one base to the next, told on the terminal by a whole
// process with no display, and its exit status.

#include <sys/stat.h>
#include <sys/wait.h>

#include <string>

#include "TempFolder.h"

namespace talvane {
namespace {

struct Finished {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs the program in the working folder with the arguments (shell-quoted by the caller).
Finished Talvane(const std::string& arguments) {
    const std::string command = std::string("'") + TALVANE_PROGRAM + "' " + arguments + " > run.out 2> run.err";
    const int raw = std::system(command.c_str());
    Finished run;
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = testing::ReadFile("run.out");
    run.err = testing::ReadFile("run.err");
    std::filesystem::remove("run.out");
    std::filesystem::remove("run.err");
    return run;
}

constexpr const char* kOld = "A00;CHOLERA\r\nA01;FIEVRE TYPHOIDE\r\nB15;HEPATITE AIGUE A\r\n";

struct CompareCase {
    const char* name;
    std::string newBase;    // the bytes of NOUVELLE.CSV; ANCIENNE.CSV holds kOld
    std::string arguments;  // after "compare"
    int status;
    std::string out;
};

void PrintTo(const CompareCase& c, std::ostream* os) { *os << c.name; }

class CompareCommandTest : public testing::InTempDir, public ::testing::WithParamInterface<CompareCase> {};

TEST_P(CompareCommandTest, WritesTheChangesAndTellsByItsStatus) {
    const CompareCase& c = GetParam();
    testing::WriteFile("ANCIENNE.CSV", kOld);
    testing::WriteFile("NOUVELLE.CSV", c.newBase);
    const Finished run = Talvane("compare " + c.arguments);
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, c.out);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CompareCommandTest,
    ::testing::Values(
        // Windows-1252 written in UTF-8, a control character as \xHH, the labels as in the base.
        CompareCase{"EveryKindOfChange", "A00;CHOL\xC9RA\r\nA02;SALMONELLOSE\tSAI\r\nB15;HEPATITE AIGUE A\r\n",
                    "ANCIENNE.CSV NOUVELLE.CSV", 0,
                    "~ A00;CHOLERA\n  A00;CHOLÉRA\n+ A02;SALMONELLOSE\\x09SAI\n- A01;FIEVRE TYPHOIDE\n"},
        CompareCase{"CountsOnly", "A00;CHOLERA SAI\r\nA02;SALMONELLOSE\r\nA03;SHIGELLOSE\r\n",
                    "--compte ANCIENNE.CSV NOUVELLE.CSV", 0, "nouveaux : 2\nsupprimés : 2\nlibellés modifiés : 1\n"},
        // Reordered, other line ends, a line without ';': the same entries.
        CompareCase{"SameEntries", "* 2026\r\nB15;HEPATITE AIGUE A\rA00;CHOLERA\r\nA01;FIEVRE TYPHOIDE",
                    "ANCIENNE.CSV NOUVELLE.CSV", 1, ""},
        CompareCase{"SameCounted", kOld, "--compte ANCIENNE.CSV NOUVELLE.CSV", 1,
                    "nouveaux : 0\nsupprimés : 0\nlibellés modifiés : 0\n"},
        CompareCase{"NamesAfterDoubleDash", "A00;CHOLERA\r\n", "-- ANCIENNE.CSV NOUVELLE.CSV", 0,
                    "- A01;FIEVRE TYPHOIDE\n- B15;HEPATITE AIGUE A\n"}),
    [](const auto& param) { return std::string(param.param.name); });

struct RefusalCase {
    const char* name;
    std::string arguments;  // after "compare"; ANCIENNE.CSV is a base, DOSSIER a folder, BINAIRE.CSV holds NUL
    std::string err;        // the whole of standard error; HERE stands for the test's folder
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class CompareCommandRefusals : public testing::InTempDir, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(CompareCommandRefusals, SaysWhyInFrenchAndFails) {
    const RefusalCase& c = GetParam();
    testing::WriteFile("ANCIENNE.CSV", kOld);
    testing::WriteFile("BINAIRE.CSV", std::string("A00;\0\0\0\r\n", 9));
    ASSERT_EQ(::mkdir("DOSSIER", 0755), 0);
    const Finished run = Talvane("compare " + c.arguments);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    std::string err = c.err;
    if (const std::size_t at = err.find("HERE"); at != std::string::npos)
        err.replace(at, 4, std::filesystem::current_path().string());
    EXPECT_EQ(run.err, err);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CompareCommandRefusals,
    ::testing::Values(
        RefusalCase{"Missing", "ANCIENNE.CSV ABSENTE.CSV",
                    "talvane compare : impossible de lire « ABSENTE.CSV » (dossier HERE) : fichier ou dossier "
                    "introuvable.\n"},
        RefusalCase{"AFolder", "DOSSIER ANCIENNE.CSV",
                    "talvane compare : impossible de lire « DOSSIER » (dossier HERE) : c'est un dossier, pas un "
                    "fichier.\n"},
        RefusalCase{"Binary", "ANCIENNE.CSV BINAIRE.CSV",
                    "talvane compare : impossible de comparer « BINAIRE.CSV » (dossier HERE) : il contient des "
                    "octets nuls : ce n'est pas une base de codes, mais un fichier binaire.\n"},
        RefusalCase{"OneBase", "ANCIENNE.CSV",
                    "talvane compare : il faut deux bases : l'ancienne, puis la nouvelle. Voir « talvane compare "
                    "--aide ».\n"},
        RefusalCase{"UnknownOption", "--tout ANCIENNE.CSV ANCIENNE.CSV",
                    "talvane compare : option inconnue « --tout ». Voir « talvane compare --aide ».\n"}),
    [](const auto& param) { return std::string(param.param.name); });

class CompareCommandFolder : public testing::InTempDir {};

// The bases are read in the working folder that --dossier chooses, as the look-up reads its base.
TEST_F(CompareCommandFolder, BasesReadInTheWorkingFolder) {
    std::filesystem::create_directory("bases");
    testing::WriteFile("bases/CIM97-2026-12-14.CSV", kOld);
    testing::WriteFile("bases/CIM97.CSV", std::string(kOld) + "Z99;NOUVEAU\r\n");
    const Finished run = Talvane("--dossier bases compare CIM97-2026-12-14.CSV CIM97.CSV");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "+ Z99;NOUVEAU\n");
}

}  // namespace
}  // namespace talvane
