/*
 * Checks the sheet reader in two ways: against fixture workbooks of three formats, whose content
 * must come out exactly, and against broken or unsuitable files, each of which must be refused
 * with its own sentence. The good cases go through one helper that opens a sheet, reads it to the
 * end and copies all it learns, so that whole tables can be compared at once. The refusals drive
 * the reader directly, because they also check how it behaves after an opening that failed. The
 * expected tables are shared by the tests on default and chosen sheets.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "SheetReader.h"
#include "TempFolder.h"
#include "WorkbookWriting.h"

namespace talvane {
namespace {

using testing::InTempDir;
using Records = std::vector<std::vector<std::string>>;

const std::string kFixtures = TALVANE_IMPORT_FIXTURES;

std::string Fixture(const std::string& name) { return kFixtures + "/" + name; }

// What one reading gives, in values that outlive the reader. records and rowNumbers grow together,
// so the same index in both is the same row. sheetNumber counts from 1 and stays 0 when the
// opening was refused.
struct ReadSheet {
    Records records;
    std::vector<std::uint64_t> rowNumbers;
    std::size_t sheetNumber = 0;
    std::string sheetName;
    SheetFailure failure;
};

ReadSheet Read(const std::string& path, const SheetChoice& choice = {}) {
    ReadSheet read;
    SheetReader reader;
    if (!reader.Open(path, choice)) {
        read.failure = reader.Failure();
        return read;
    }
    read.sheetNumber = reader.SheetNumber();
    read.sheetName = reader.SheetName();
    std::vector<std::string_view> fields;
    while (reader.Next(fields)) {
        // The views own no text and the reader dies with this function, so each record is copied
        // into strings of its own.
        read.records.emplace_back(fields.begin(), fields.end());
        read.rowNumbers.push_back(reader.RowNumber());
    }
    // Asked again after the loop: Next returns false at the end of the sheet and on a failure
    // alike, and only this tells a whole reading from one cut short.
    read.failure = reader.Failure();
    return read;
}

// The list every fixture holds, as its records must read: a code with leading zeros stored as a
// number, a multi-line label, a chapter row merged over the columns, cells left empty, a blank row.
const Records kActs = {
    {"Code", "Extension PMSI", "Libellé", "Activité", "Phase", "Tarif (€)"},
    {"01.01.01.01 Ponction du crâne"},
    {"AAFA001", "01", "Exérèse de lésion du cerveau,\npar craniotomie", "1", "0", "523,43"},
    {"YYYY010", "00", "Supplément pour anesthésie générale", "1", "0", "12"},
    {"EBLA003", "", "Pose d'un cathéter veineux central", "", "", "42,5"},
    {"HHFA016", "02", "Appendicectomie, par abord de la fosse iliaque", "4", "0"},
};

// In an .xls the number format is out of reach (FreeXL gives none): the zeros it shows are lost.
Records ActsWithoutFormattedZeros() {
    // Starts from the shared list so that only the three cells shown with a leading zero differ:
    // "01" becomes "1", "00" becomes "0" and "02" becomes "2". The EBLA003 row has that cell empty
    // and needs no change.
    Records acts = kActs;
    acts[2][1] = "1";
    acts[3][1] = "0";
    acts[5][1] = "2";
    return acts;
}

const Records kPresentation = {
    {"CCAM descriptive à usage PMSI (exemple)"},
    {"Lignes inventées pour les essais"},
    {"La liste des actes est sur l'onglet suivant."},
};

struct FixtureCase {
    std::string file;
    std::vector<std::string> sheets;
    std::size_t listSheet;  // the sheet chosen by default, from 1
    Records acts;
    std::vector<std::uint64_t> rowNumbers;
};

// Six records numbered up to 7: the blank row 5, between YYYY010 and EBLA003, gives no record but
// still counts in the numbering.
const std::vector<std::uint64_t> kRowsAsWritten = {1, 2, 3, 4, 6, 7};

TEST(SheetReader, EachFixtureReadsItsSheetsAndTheListsRowsExactly) {
    const std::vector<FixtureCase> cases = {
        {"classeur-chaines-partagees.xlsx", {"Présentation", "Actes", "Notes"}, 2, kActs, kRowsAsWritten},
        {"classeur-chaines-en-ligne.xlsx", {"Actes"}, 1, kActs, kRowsAsWritten},
        // Without positions the blank row is not written: the rows follow one another.
        {"classeur-sans-positions.xlsx", {"Actes"}, 1, kActs, {1, 2, 3, 4, 5, 6}},
        {"classeur.ods", {"Présentation", "Actes"}, 2, kActs, kRowsAsWritten},
        {"classeur.xls", {"Présentation", "Actes"}, 2, ActsWithoutFormattedZeros(), kRowsAsWritten},
    };
    for (const FixtureCase& c : cases) {
        SCOPED_TRACE(c.file);
        // The list names the empty sheets too: "Notes" is expected here, though choosing it is
        // refused further down.
        const SheetList list = ListSheets(Fixture(c.file));
        EXPECT_FALSE(list.failure) << list.failure.reason;
        EXPECT_EQ(list.names, c.sheets);

        const ReadSheet byDefault = Read(Fixture(c.file));
        // An ASSERT leaves the whole test, not just this turn of the loop, so the fixtures after a
        // failing one are not tried.
        ASSERT_FALSE(byDefault.failure) << byDefault.failure.reason;
        EXPECT_EQ(byDefault.sheetNumber, c.listSheet);
        EXPECT_EQ(byDefault.sheetName, "Actes");
        // Compares the width of the records as well: EBLA003 keeps its empty inner cells as empty
        // fields, while HHFA016 stops at five fields, without its empty price, and the chapter row
        // at one.
        EXPECT_EQ(byDefault.records, c.acts);
        EXPECT_EQ(byDefault.rowNumbers, c.rowNumbers);
    }
}

TEST(SheetReader, ASheetIsChosenByNumberOrByName) {
    // sheetNumber and sheetName are what is asked for, number is the sheet that must be opened. A
    // sheetNumber of 0 leaves the choice to the name.
    struct Case {
        std::string file;
        std::size_t sheetNumber;
        std::string sheetName;
        std::size_t number;
        Records records;
    };
    const std::vector<Case> cases = {
        {"classeur-chaines-partagees.xlsx", 1, "", 1, kPresentation},
        {"classeur-chaines-partagees.xlsx", 0, "Présentation", 1, kPresentation},
        {"classeur-chaines-partagees.xlsx", 0, "Actes", 2, kActs},
        {"classeur.ods", 1, "", 1, kPresentation},
        {"classeur.ods", 0, "Actes", 2, kActs},
        {"classeur.xls", 0, "Présentation", 1, kPresentation},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file + " " + std::to_string(c.sheetNumber) + " " + c.sheetName);
        const ReadSheet read = Read(Fixture(c.file), SheetChoice{c.sheetNumber, c.sheetName});
        ASSERT_FALSE(read.failure) << read.failure.reason;
        EXPECT_EQ(read.sheetNumber, c.number);
        EXPECT_EQ(read.records, c.records);
    }
}

class SheetRefusals : public InTempDir {};

TEST_F(SheetRefusals, EachGivesItsReasonAndNamesTheFile) {
    // The extension alone does not make a workbook: this is plain CSV text under an .xlsx name.
    testing::WriteFile("liste.xlsx", "CODE;LIBELLE\r\nA00;Choléra\r\n");
    testing::WriteFile("vide.ods", "");
    std::filesystem::create_directory("dossier.xlsx");
    const std::string whole = testing::ReadFile(Fixture("classeur-chaines-partagees.xlsx"));
    // A ZIP archive keeps its directory at its end, so half a file still begins like an archive
    // but has lost the list of its parts. It must be called damaged, not taken for something other
    // than a workbook.
    testing::WriteFile("coupe.xlsx", whole.substr(0, whole.size() / 2));
    testing::WriteZip("texte.zip", {{"word/document.xml", "<document/>"}});
    // The cell is still open when the row closes, which is not well-formed XML.
    testing::WriteZip("xml-casse.xlsx", testing::XlsxParts("Actes", "<row r=\"1\"><c r=\"A1\"><v>1</v></row>"));
    // The cell asks for shared string 7 when the table holds a single one, at index 0.
    testing::WriteZip("renvoi.xlsx",
                      testing::XlsxParts("Actes", "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>7</v></c></row>", {"AAFA001"}));
    // A cell is present but has no value: the sheet must count as empty all the same.
    testing::WriteZip("sans-texte.xlsx", testing::XlsxParts("Actes", "<row r=\"1\"><c r=\"A1\"/></row>"));

    struct Case {
        std::string path;
        std::size_t sheetNumber;
        std::string sheetName;
        int errorNumber;
        std::string reason;
    };
    const std::string shared = Fixture("classeur-chaines-partagees.xlsx");
    // Only the first two cases carry an errno, as the system itself reports them. The others are
    // judged on the content or on the choice of sheet, and their error number must be 0.
    const std::vector<Case> cases = {
        {"absent.xlsx", 0, "", ENOENT, "fichier ou dossier introuvable"},
        {"dossier.xlsx", 0, "", EISDIR, "c'est un dossier, pas un fichier"},
        {"vide.ods", 0, "", 0, "le fichier est vide"},
        {"liste.xlsx", 0, "", 0, "ce n'est pas un classeur (.xlsx, .ods ou .xls)"},
        {"texte.zip", 0, "", 0, "ce n'est pas un classeur (.xlsx, .ods ou .xls)"},
        {"coupe.xlsx", 0, "", 0, "l'archive du classeur est endommagée"},
        {"xml-casse.xlsx", 0, "", 0,
         "le classeur est endommagé (« xl/worksheets/sheet1.xml » n'est pas du XML valide, ligne 1)"},
        {"renvoi.xlsx", 0, "", 0, "le classeur est endommagé (une cellule renvoie à un texte qui n'existe pas)"},
        {"sans-texte.xlsx", 0, "", 0, "la feuille « Actes » est vide"},
        {Fixture("classeur-chiffre.xlsx"), 0, "", 0,
         "le classeur est protégé par un mot de passe : enregistrez-le sans mot de passe"},
        {Fixture("classeur-chiffre.ods"), 0, "", 0,
         "le classeur est protégé par un mot de passe : enregistrez-le sans mot de passe"},
        {shared, 4, "", 0, "le classeur n'a pas de feuille n° 4 (il en a 3)"},
        {shared, 0, "Tarifs", 0, "le classeur n'a pas de feuille nommée « Tarifs »"},
        {shared, 3, "", 0, "la feuille « Notes » est vide"},
        {Fixture("classeur.xls"), 3, "", 0, "le classeur n'a pas de feuille n° 3 (il en a 2)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        SheetReader reader;
        EXPECT_FALSE(reader.Open(c.path, SheetChoice{c.sheetNumber, c.sheetName}));
        const SheetFailure& failure = reader.Failure();
        // The name comes back as it was given, folder included, which the cases taken from the
        // fixtures folder show.
        EXPECT_EQ(failure.fileName, c.path);
        EXPECT_EQ(failure.errorNumber, c.errorNumber);
        EXPECT_EQ(failure.reason, c.reason);
        std::vector<std::string_view> fields;
        // After a refused opening, Next must still be callable, and give no row and no field.
        EXPECT_FALSE(reader.Next(fields));
        EXPECT_TRUE(fields.empty());
    }
}

}  // namespace
}  // namespace talvane
