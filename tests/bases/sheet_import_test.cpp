// Workbooks imported as lists: found, previewed and read through the same record source as a
// delimited list, so that the same rows give the same base; the CCAM as the ATIH publishes it,
// imported with nothing chosen by hand.

#include <string>
#include <vector>

#include "ColumnGuess.h"
#include "EscapedBytes.h"
#include "Import.h"
#include "ImportSummary.h"
#include "ListSource.h"
#include "TempFolder.h"

namespace talvane {
namespace {

using testing::EscapedBytes;
using testing::ReadFile;
using testing::WriteFile;

std::string Fixture(const std::string& name) { return std::string(TALVANE_IMPORT_FIXTURES) + "/" + name; }

struct Imported {
    ListLayout found;
    ColumnGuess columns;
    ImportRequest request;
    ImportOutcome outcome;
    std::string base;
};

// The list imported as the terminal imports it with no option: its layout found, its columns
// guessed from its first records, into CDAM97.CSV of the working folder.
Imported ImportAsFound(const std::string& path) {
    Imported imported;
    imported.found = FindListLayout(path);
    if (imported.found.failure) {
        imported.outcome.failure = imported.found.failure;
        return imported;
    }
    const Preview first = ReadFirstListRecords(path, imported.found.layout, imported.found.sheet, 200);
    imported.columns = GuessColumns(first.records, imported.found.layout.header);
    ImportRequest& request = imported.request;
    request.sourcePath = path;
    request.targetName = "CDAM97.CSV";
    request.layout = imported.found.layout;
    request.sheet = imported.found.sheet;
    request.codeColumn = imported.columns.code;
    request.labelColumns = {imported.columns.label};
    request.day = "2026-12-14";
    imported.outcome = ImportBase(request);
    if (!imported.outcome.failure) imported.base = ReadFile("CDAM97.CSV");
    return imported;
}

class SheetImportTest : public testing::InTempDir {};

// The rows every workbook fixture holds in its sheet « Actes », written as a spreadsheet exports
// them: a merged chapter row of one cell, a label on two lines, cells left empty.
const std::string kActsAsText =
    "Code;Extension PMSI;Libellé;Activité;Phase;Tarif (€)\r\n"
    "01.01.01.01 Ponction du crâne\r\n"
    "AAFA001;01;\"Exérèse de lésion du cerveau,\npar craniotomie\";1;0;523,43\r\n"
    "YYYY010;00;Supplément pour anesthésie générale;1;0;12\r\n"
    "EBLA003;;Pose d'un cathéter veineux central;;;42,5\r\n"
    "HHFA016;02;Appendicectomie, par abord de la fosse iliaque;4;0\r\n";

TEST_F(SheetImportTest, ATextListAndAWorkbookOfTheSameRowsGiveTheSameBase) {
    WriteFile("actes.csv", kActsAsText);
    const Imported text = ImportAsFound("actes.csv");
    ASSERT_FALSE(text.outcome.failure) << text.outcome.failure.reason;
    EXPECT_FALSE(text.found.workbook);
    EXPECT_EQ(EscapedBytes(text.base), EscapedBytes("01.01.01.01 PONCTION DU CRANE;\r\n"
                                                    "AAFA001;EXERESE DE LESION DU CERVEAU, PAR CRANIOTOMIE\r\n"
                                                    "YYYY010;SUPPLEMENT POUR ANESTHESIE GENERALE\r\n"
                                                    "EBLA003;POSE D'UN CATHETER VEINEUX CENTRAL\r\n"
                                                    "HHFA016;APPENDICECTOMIE, PAR ABORD DE LA FOSSE ILIAQUE\r\n"));

    // Whatever the kind of workbook and whatever its name says: the content tells.
    WriteFile("classeur-sans-extension", ReadFile(Fixture("classeur.ods")));
    for (const std::string& workbook :
         {Fixture("classeur-chaines-partagees.xlsx"), Fixture("classeur-chaines-en-ligne.xlsx"),
          Fixture("classeur-sans-positions.xlsx"), Fixture("classeur.ods"), Fixture("classeur.xls"),
          std::string("classeur-sans-extension")}) {
        SCOPED_TRACE(workbook);
        const Imported sheet = ImportAsFound(workbook);
        ASSERT_FALSE(sheet.outcome.failure) << sheet.outcome.failure.reason;
        EXPECT_TRUE(sheet.found.workbook);
        EXPECT_EQ(sheet.found.sheetName, "Actes");
        EXPECT_EQ(sheet.found.layout.header, text.found.layout.header);
        EXPECT_EQ(sheet.found.layout.columns, text.found.layout.columns);
        EXPECT_EQ(sheet.columns.code, text.columns.code);
        EXPECT_EQ(sheet.columns.label, text.columns.label);
        EXPECT_EQ(EscapedBytes(sheet.base), EscapedBytes(text.base));
        EXPECT_EQ(sheet.outcome.recordsRead, text.outcome.recordsRead);
        EXPECT_EQ(sheet.outcome.linesWritten, text.outcome.linesWritten);
        EXPECT_EQ(sheet.outcome.changes.replaced, text.outcome.changes.replaced);
        EXPECT_EQ(sheet.outcome.sheetName, "Actes");
    }
}

TEST_F(SheetImportTest, TheCcamWorkbookImportsOneLineAnActWithItsLongLabel) {
    const Imported ccam = ImportAsFound(Fixture("ccam-descriptive.xlsx"));
    ASSERT_FALSE(ccam.outcome.failure) << ccam.outcome.failure.reason;
    EXPECT_EQ(ccam.found.sheets, (std::vector<std::string>{"Présentation", "CCAM"}));
    EXPECT_EQ(ccam.found.sheet.number, 2U);
    EXPECT_TRUE(ccam.found.layout.header);
    EXPECT_EQ(ccam.columns.code, 0U);
    EXPECT_EQ(ccam.columns.label, 3U);  // « Libellé long », not « Libellé court »
    EXPECT_EQ(EscapedBytes(ccam.base), EscapedBytes("AAFA001;EXERESE DE LESION DU CERVEAU, PAR CRANIOTOMIE\r\n"
                                                    "EBLA003;POSE D'UN CATHETER VEINEUX CENTRAL, PAR VOIE JUGULAIRE\r\n"
                                                    "HHFA016;APPENDICECTOMIE, PAR ABORD DE LA FOSSE ILIAQUE\r\n"
                                                    "YYYY010;SUPPLEMENT POUR ANESTHESIE GENERALE CHEZ L'ENFANT\r\n"));
    EXPECT_EQ(ccam.outcome.recordsRead, 7);
    EXPECT_EQ(ccam.outcome.identicalLines, 3);
    EXPECT_EQ(ccam.outcome.duplicates, 0);
    // The line break of the one label written, not of its copies.
    EXPECT_EQ(ccam.outcome.changes.replaced, 1);
    EXPECT_EQ(ImportSummary(ccam.request, ccam.outcome),
              "« CDAM97.CSV » : 4 lignes écrites sur 7 enregistrements lus (feuille « CCAM », ligne d'en-tête non "
              "comptée).\n"
              "3 lignes identiques à une ligne déjà écrite ignorées.\n"
              "1 caractère remplacé (par la lettre la plus proche, par le signe qui se tape au clavier comme ' pour "
              "’ ou 2 pour ², ou par une espace simple pour un retour à la ligne, une tabulation ou une autre "
              "espace).\n");
}

TEST_F(SheetImportTest, ASheetIsPreviewedAsChosenAndAWorkbookRefusedWithItsReason) {
    // The sheet asked for, by number: its rows as they are, the preview whole.
    const Preview presentation =
        ReadFirstListRecords(Fixture("ccam-descriptive.xlsx"), TextLayout{}, SheetChoice{1, {}}, 10);
    ASSERT_FALSE(presentation.failure) << presentation.failure.reason;
    EXPECT_TRUE(presentation.wholeFile);
    EXPECT_EQ(presentation.records,
              (std::vector<std::vector<std::string>>{
                  {"CCAM descriptive à usage PMSI"},
                  {"Version inventée pour les essais"},
                  {"Les actes sont sur l'onglet « CCAM » : une ligne par activité et par phase."}}));
    const Preview cut = ReadFirstListRecords(Fixture("ccam-descriptive.xlsx"), TextLayout{}, SheetChoice{2, {}}, 2);
    ASSERT_EQ(cut.records.size(), 2U);
    EXPECT_FALSE(cut.wholeFile);
    EXPECT_EQ(cut.records[1][1], "00");

    // A zip that holds no workbook is refused as a workbook, never read as text.
    WriteFile("notes.csv", ReadFile(Fixture("classeur-chaines-partagees.xlsx")).substr(0, 200));
    struct Case {
        std::string path;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {"notes.csv", "l'archive du classeur est endommagée"},
        {Fixture("classeur-chiffre.xlsx"),
         "le classeur est protégé par un mot de passe : enregistrez-le sans mot de passe"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const ListLayout found = FindListLayout(c.path);
        EXPECT_TRUE(found.workbook);
        EXPECT_EQ(found.failure.reason, c.reason);
        EXPECT_EQ(found.failure.fileName, c.path);
        ImportRequest request;
        request.sourcePath = c.path;
        request.targetName = "CDAM97.CSV";
        const ImportOutcome outcome = ImportBase(request);
        EXPECT_EQ(outcome.failure.reason, c.reason);
        EXPECT_FALSE(outcome.baseFailed);
        EXPECT_EQ(testing::FilesHere(), (std::vector<std::string>{"notes.csv"}));
    }
}

}  // namespace
}  // namespace talvane
