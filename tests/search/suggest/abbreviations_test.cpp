/*
 * Checks how an Abbreviations list turns lines of abbreviation;form into upper-case Windows-1252
 * forms, which lines it drops, and how further content adds to what is there. The content tests
 * pass bytes straight to AddContent, while the file tests write files under relative names and
 * load them with AddFile. A missing file counts as success with nothing added, whereas a folder or
 * an oversized file fails with a reason. The last test checks where the files are looked for, and
 * changes an environment variable of the whole process while it runs.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Abbreviations.h"
#include "TempFolder.h"

namespace talvane {
namespace {

using Forms = std::vector<std::string>;

TEST(AbbreviationsTest, LinesOfAList) {
    Abbreviations list;
    // The encoding is settled line by line: C8 followed by S is not valid UTF-8, so that line is
    // taken as Windows-1252, while C3 A9 becomes E9 and then C9 in upper case. The literal is cut
    // before "bral" because a hex escape swallows every hex digit after it, and b is one.
    list.AddContent(
        "\xEF\xBB\xBF# Liste du service\r\n"
        "AVC;accident vasculaire c\xC3\xA9r\xC3\xA9"
        "bral\r\n"                              // UTF-8
        " idm ; Infarctus du myocarde \n"       // LF, blanks, lower case
        "PTH;PROTH\xC8SE TOTALE DE HANCHE\r\n"  // Windows-1252
        "PTH;PROTHESE TOTALE COXOFEMORALE\r\n"
        "PTH;PROTH\xC8SE TOTALE DE HANCHE\r\n"  // twice: once
        "\r\n"
        "  # commentaire\r\n"
        "SANS POINT-VIRGULE\r\n"
        ";FORME SANS ABREVIATION\r\n"
        "ABREVIATION SANS FORME;\r\n"
        "XYZ;\xE2\x82\xAC\xF0\x9F\x98\x80 HORS DU JEU\r\n");  // a character Windows-1252 lacks
    EXPECT_EQ(list.FormsOf("AVC"), Forms{"ACCIDENT VASCULAIRE C\xC9R\xC9"
                                         "BRAL"});
    EXPECT_EQ(list.FormsOf("IDM"), Forms{"INFARCTUS DU MYOCARDE"});
    // The abbreviation asked for is trimmed and upper-cased like those of the list.
    EXPECT_EQ(list.FormsOf(" idm "), Forms{"INFARCTUS DU MYOCARDE"});
    // Forms keep the order of their first appearance. The parentheses keep the macro from
    // splitting its arguments at the comma inside the braces.
    EXPECT_EQ(list.FormsOf("PTH"), (Forms{"PROTH\xC8SE TOTALE DE HANCHE", "PROTHESE TOTALE COXOFEMORALE"}));
    // One character that cannot be converted drops the whole line, not just that character.
    EXPECT_TRUE(list.FormsOf("XYZ").empty());
    EXPECT_TRUE(list.FormsOf("SANS POINT-VIRGULE").empty());
    EXPECT_TRUE(list.FormsOf("").empty());
    EXPECT_TRUE(list.FormsOf("ABREVIATION SANS FORME").empty());
    EXPECT_TRUE(list.FormsOf("BPCO").empty());
}

TEST(AbbreviationsTest, TheStarterListSpellsOutTheCommonOnes) {
    const Abbreviations starter = Abbreviations::Starter();
    // A lower bound, so the starter list can grow without touching this test.
    EXPECT_GE(starter.Size(), 120U);
    for (const char* abbreviation :
         {"AVC", "AIT", "IDM", "SCA",  "BPCO", "HTA", "IRC", "IRA", "ICC", "EP",  "TVP", "FA",   "DT1",  "DT2", "PTH",
          "PTG", "PTE", "RGO", "MICI", "SEP",  "VIH", "IST", "IVG", "IMG", "ACR", "OAP", "HTAP", "SDRA", "BAV"}) {
        EXPECT_FALSE(starter.FormsOf(abbreviation).empty()) << abbreviation;
    }
    EXPECT_EQ(starter.FormsOf("IDM").front(), "INFARCTUS DU MYOCARDE");
    EXPECT_EQ(starter.FormsOf("PTH"), (Forms{"PROTH\xC8SE TOTALE DE HANCHE", "PROTH\xC8SE TOTALE COXOF\xC9MORALE",
                                             "ARTHROPLASTIE TOTALE DE HANCHE"}));
}

class AbbreviationFileTest : public testing::InTempDir {};

TEST_F(AbbreviationFileTest, FilesAddAfterTheStarterList) {
    testing::WriteFile("ABREVIATIONS.CSV", "# du service\r\nFESF;FRACTURE DU COL\r\nAVC;ICTUS\r\n");
    Abbreviations list = Abbreviations::Starter();
    const std::size_t before = list.Size();
    std::string reason;
    // A missing file would also return true, so it is the size below that proves the file was
    // read.
    ASSERT_TRUE(list.AddFile("ABREVIATIONS.CSV", reason)) << reason;
    // Size counts forms, not abbreviations: AVC is already in the starter list, yet its new form
    // adds one, as does FESF.
    EXPECT_EQ(list.Size(), before + 2);
    const Forms avc = list.FormsOf("AVC");
    EXPECT_EQ(avc.back(), "ICTUS");  // after the starter's own forms
    EXPECT_EQ(list.FormsOf("FESF").back(), "FRACTURE DU COL");
}

TEST_F(AbbreviationFileTest, AMissingFileIsNoError) {
    Abbreviations list;
    std::string reason;
    EXPECT_TRUE(list.AddFile("ABREVIATIONS.CSV", reason));
    // A missing parent folder is treated like a missing file.
    EXPECT_TRUE(list.AddFile("ABSENT/ABREVIATIONS.CSV", reason));
    EXPECT_EQ(list.Size(), 0U);
    EXPECT_TRUE(reason.empty());
}

TEST_F(AbbreviationFileTest, FilesThatCannotBeReadSayWhy) {
    // A folder bearing the list's name exists but cannot be read, so it must not pass for a
    // missing file.
    std::filesystem::create_directory("ABREVIATIONS.CSV");
    // One byte over the limit: 4 << 20 is 4194304, and the file holds 4194305.
    testing::WriteFile("ENORME.CSV", std::string((std::size_t{4} << 20) + 1, 'A'));
    struct Case {
        const char* file;
        const char* reason;
    };
    for (const Case c : {
             Case{"ABREVIATIONS.CSV",
                  "impossible de lire la liste d'abréviations « ABREVIATIONS.CSV » : c'est un dossier, pas un fichier"},
             Case{"ENORME.CSV",
                  "la liste d'abréviations « ENORME.CSV » est trop grande pour en être une (plus de 4 Mio)"},
         }) {
        Abbreviations list;
        std::string reason;
        EXPECT_FALSE(list.AddFile(c.file, reason)) << c.file;
        EXPECT_EQ(reason, c.reason);
        EXPECT_EQ(list.Size(), 0U);
    }
}

TEST_F(AbbreviationFileTest, BinaryContentAddsNothingWrong) {
    std::string binary;
    // 7919 is odd, so each run of 256 steps yields every byte value once, line ends, semicolons
    // and NUL included.
    for (int i = 0; i < 4096; ++i) binary += static_cast<char>((i * 7919) % 256);
    // The leading line end closes the noise, so that AVC starts a line of its own. The NUL is
    // appended as a char because inside a literal it would end the C string.
    testing::WriteFile("BINAIRE.CSV", binary + "\r\nAVC;" + std::string(5000, 'X') + "\r\nOK;BON" + '\0' + "NUL\r\n");
    Abbreviations list;
    std::string reason;
    EXPECT_TRUE(list.AddFile("BINAIRE.CSV", reason));
    EXPECT_TRUE(list.FormsOf("AVC").empty());  // a line too long for a form
    EXPECT_TRUE(list.FormsOf("OK").empty());   // a NUL byte
}

TEST(AbbreviationFilesTest, UsersFolderThenWorkingFolder) {
    const char* saved = std::getenv("XDG_CONFIG_HOME");
    // Copied before setenv, which may invalidate the text getenv points to.
    const std::string previous = saved ? saved : "";
    ::setenv("XDG_CONFIG_HOME", "/tmp/config", 1);
    EXPECT_EQ(AbbreviationFiles("/srv/bases"),
              (Forms{"/tmp/config/talvane/ABREVIATIONS.CSV", "/srv/bases/ABREVIATIONS.CSV"}));
    ::setenv("XDG_CONFIG_HOME", "", 1);
    const char* home = std::getenv("HOME");
    // An empty XDG_CONFIG_HOME counts as unset, which leads back to .config under HOME.
    EXPECT_EQ(AbbreviationFiles("").front(), std::string(home ? home : "") + "/.config/talvane/ABREVIATIONS.CSV");
    // With no folder given, the name stays bare, without a leading slash, and so relative to the
    // working folder.
    EXPECT_EQ(AbbreviationFiles("").back(), "ABREVIATIONS.CSV");
    // Unset and empty are told apart when restoring. The checks above are EXPECT, not ASSERT, so a
    // failure still reaches this point.
    if (saved)
        ::setenv("XDG_CONFIG_HOME", previous.c_str(), 1);
    else
        ::unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
}  // namespace talvane
