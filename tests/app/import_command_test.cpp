// "talvane importe": a list turned into a base from the terminal, run as a user runs it, a whole
// process with no display.

#include <sys/wait.h>

#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "TempFolder.h"

namespace talvane {
namespace {

namespace fs = std::filesystem;

// What one run of the program leaves behind for a test to compare: its exit code and the full text
// of its two output streams, byte for byte.
struct Finished {
    // The -1 matches neither of the exit codes these tests expect, 0 for success and 2 for a
    // refusal, so a run that never ended normally cannot pass for either.
    int status = -1;
    std::string out;
    std::string err;
};

// Runs the program in the working folder with the arguments (shell-quoted by the caller).
Finished Talvane(const std::string& arguments) {
    // The program's path is quoted, so a space in it survives the shell. The arguments go in as
    // they are, so the shell splits them at spaces and takes off the quotes the cases put around a
    // literal tab. Both output files are relative names, created in the test's current folder,
    // which is also the folder the program starts in.
    const std::string command = std::string("'") + TALVANE_PROGRAM + "' " + arguments + " > run.out 2> run.err";
    // Waits for the shell to end, so both output files are complete when they are read below. What
    // comes back is a wait status, not the exit code itself.
    const int raw = std::system(command.c_str());
    Finished run;
    // On Linux an exit code of 2 arrives here as 512, and WEXITSTATUS brings it back to 2. When
    // the wait status tells of no normal exit there is no code to extract, hence -1.
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = testing::ReadFile("run.out");
    run.err = testing::ReadFile("run.err");
    // The two captures must go before returning: tests that compare the folder's listing before
    // and after a run would otherwise find run.out and run.err added and take them for files left
    // by a refused import.
    fs::remove("run.out");
    fs::remove("run.err");
    return run;
}

// The local date as year-month-day with dashes, the form found in the name of the dated copy: the
// tests build "CIM97-" + Today() + ".CSV" and expect that file and that name in the summary. It
// must follow the same clock and time zone as the program's own date.
std::string Today() {
    const std::time_t now = std::time(nullptr);
    // The reentrant localtime_r fills this caller-owned structure, instead of the static one
    // shared by calls to localtime.
    std::tm local{};
    ::localtime_r(&now, &local);
    // Ten characters and the closing null need 11 bytes, so 16 leave room.
    char day[16];
    // strftime returns the number of characters written, without the null. With the buffer it
    // makes the pointer-and-length form of the string's constructor: 10 characters taken from day,
    // the rest of the buffer ignored.
    return {day, std::strftime(day, sizeof day, "%Y-%m-%d", &local)};
}

// Set by the build as a string literal, without a final slash, since the users of it add their
// own. The path reaches the shell unquoted through WithFixtures, so it must hold no space or
// character special to the shell.
constexpr const char* kFixtures = TALVANE_IMPORT_FIXTURES;
// The base in place before each ImportCase, and so the reference for the last line of its summary.
// A list that has A00 under another label counts one label modified; a list without A00 counts one
// code removed.
constexpr const char* kPrevious = "A00;ANCIENNE BASE\r\n";

// One successful import over kPrevious. The arguments must name CIM97.CSV as the target, because
// the test reads that file back whatever they say.
struct ImportCase {
    const char* name;
    std::string arguments;  // after "importe"; FIX/ is the fixtures' folder
    // Written in Windows-1252, one byte a character (é is \xE9), while the summary in out is
    // UTF-8. A hex escape swallows every hex digit that follows it, so a letter from A to F right
    // after one needs the literal split in two.
    std::string base;       // the bytes of CIM97.CSV afterwards
    std::string out;        // standard output, the dated copy's name written as DATED
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// case type. Without it a failing case would be shown as a dump of the structure's bytes instead
// of its name.
void PrintTo(const ImportCase& c, std::ostream* os) { *os << c.name; }

// Puts the real folder in place of each FIX in a case's arguments. The parameter is a copy, so the
// shared case stays as written.
std::string WithFixtures(std::string arguments) {
    // Only the three letters are replaced and the slash stays: "FIX/a.txt" becomes the folder,
    // then "/a.txt". The search restarts at the beginning after each replacement, so the loop ends
    // only because the folder's path followed by a slash does not itself contain "FIX/".
    for (std::size_t at = arguments.find("FIX/"); at != std::string::npos; at = arguments.find("FIX/"))
        arguments.replace(at, 3, kFixtures);
    return arguments;
}

// WithParamInterface adds the parameter alone. TestWithParam would bring a second ::testing::Test
// base beside the one that InTempDir already has.
class ImportCommandTest : public testing::InTempDir, public ::testing::WithParamInterface<ImportCase> {};

// Puts an old base in place, imports over it, then checks three results: the summary, the new
// base, and the old one kept under its dated name.
TEST_P(ImportCommandTest, WritesTheBaseAndItsSummary) {
    const ImportCase& c = GetParam();
    testing::WriteFile("CIM97.CSV", kPrevious);
    const Finished run = Talvane("importe " + WithFixtures(c.arguments));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const std::string dated = "CIM97-" + Today() + ".CSV";
    std::string out = c.out;
    // There is no check that the mark was found: replace throws std::out_of_range on npos. Each
    // case's out must therefore contain DATED, which holds because each import here replaces
    // kPrevious. The 5 is the length of the mark.
    out.replace(out.find("DATED"), 5, dated);
    EXPECT_EQ(run.out, out);
    EXPECT_EQ(testing::ReadFile("CIM97.CSV"), c.base);
    // The old base has to survive byte for byte, not merely be announced in the summary.
    EXPECT_EQ(testing::ReadFile(dated), kPrevious);
}

// The counts follow from the list and kPrevious. In the first case A01.0 and B99 are new, and A00
// stays under another label: 2 new, 0 removed, 1 modified. With the code in column 3, the record
// AAFA002 has nothing there and is skipped, hence 2 lines out of 3 records. Repeated codes with
// different labels are all written, and each such line enters the count of new codes. The closing
// function names the tests, so the names must be unique and hold no spaces or dashes.
INSTANTIATE_TEST_SUITE_P(
    Cases, ImportCommandTest,
    ::testing::Values(
        ImportCase{"EverythingFoundTheLongLabelTaken", "FIX/liste-barres-windows1252.txt --vers CIM97.CSV",
                   "A00;CHOLERA, SANS PRECISION\r\nA01.0;FIEVRE TYPHOIDE; FORME GRAVE\r\n"
                   "B99;AUTRES MALADIES INFECTIEUSES \xABOE\xBB\r\n",
                   "« CIM97.CSV » : 3 lignes écrites sur 3 enregistrements lus (ligne d'en-tête non comptée).\n"
                   "L'ancienne base est gardée sous « DATED ».\n"
                   "2 codes nouveaux, 0 supprimé, 1 libellé modifié par rapport à l'ancienne base.\n"},
        ImportCase{"ColumnsFoundByTheirNames", "FIX/export-tableur-virgules.csv --vers CIM97.CSV",
                   "J45.0;ASTHME, A PREDOMINANCE ALLERGIQUE\r\nJ45.1;ASTHME NON ALLERGIQUE\r\n"
                   "J45.9;ASTHME, SANS PRECISION\r\n",
                   "« CIM97.CSV » : 3 lignes écrites sur 3 enregistrements lus (ligne d'en-tête non comptée).\n"
                   "L'ancienne base est gardée sous « DATED ».\n"
                   "3 codes nouveaux, 1 supprimé, 0 libellé modifié par rapport à l'ancienne base.\n"},
        ImportCase{"SeveralLabelColumnsAccentsKept",
                   "FIX/liste-tabulations-lf.txt --vers CIM97.CSV --code 1 --libelle 2,3 --garder-accents "
                   "--separateur tab",
                   "AAFA001;Ex\xE9r\xE8se de l\xE9sion superficielle\r\nAAFA002;Biopsie\r\nAAFA001;Doublon ici\r\n",
                   "« CIM97.CSV » : 3 lignes écrites sur 3 enregistrements lus.\n"
                   "1 ligne reprend un code déjà écrit : AAFA001.\n"
                   "L'ancienne base est gardée sous « DATED ».\n"
                   "Les libellés gardent leurs accents et leurs minuscules : pour les trouver, cochez « Ignorer "
                   "les accents » (menu Options).\n"
                   "3 codes nouveaux, 1 supprimé, 0 libellé modifié par rapport à l'ancienne base.\n"},
        ImportCase{"LiteralTabAndLabelBeforeCode",
                   "FIX/liste-tabulations-lf.txt --vers CIM97.CSV --separateur '\t' "
                   "--code 3 --libelle 1",
                   "SUPERFICIELLE;AAFA001\r\nICI;AAFA001\r\n",
                   "« CIM97.CSV » : 2 lignes écrites sur 3 enregistrements lus.\n"
                   "1 enregistrement sans code ignoré.\n"
                   "L'ancienne base est gardée sous « DATED ».\n"
                   "2 codes nouveaux, 1 supprimé, 0 libellé modifié par rapport à l'ancienne base.\n"},
        // The first record taken as said, whatever the guess: imported, or left out as a header.
        ImportCase{"NoHeaderSaid", "FIX/liste-barres-windows1252.txt --vers CIM97.CSV --sans-entete",
                   "CODE;LIBELLE LONG\r\nA00;CHOLERA, SANS PRECISION\r\nA01.0;FIEVRE TYPHOIDE; FORME GRAVE\r\n"
                   "B99;AUTRES MALADIES INFECTIEUSES \xABOE\xBB\r\n",
                   "« CIM97.CSV » : 4 lignes écrites sur 4 enregistrements lus.\n"
                   "L'ancienne base est gardée sous « DATED ».\n"
                   "3 codes nouveaux, 0 supprimé, 1 libellé modifié par rapport à l'ancienne base.\n"},
        ImportCase{"HeaderSaid", "FIX/liste-tabulations-lf.txt --entete --vers CIM97.CSV",
                   "AAFA002;BIOPSIE\r\nAAFA001;DOUBLON\r\n",
                   "« CIM97.CSV » : 2 lignes écrites sur 2 enregistrements lus (ligne d'en-tête non comptée).\n"
                   "L'ancienne base est gardée sous « DATED ».\n"
                   "2 codes nouveaux, 1 supprimé, 0 libellé modifié par rapport à l'ancienne base.\n"},
        // UTF-8 read as Windows-1252: each byte of "é" (C3 A9) is a character of its own, Ã and ©.
        ImportCase{"EncodingChosen", "FIX/liste-tabulations-lf.txt --vers CIM97.CSV --encodage windows-1252",
                   "AAFA001;EXA\xA9RA\xA8SE DE LA\xA9SION\r\nAAFA002;BIOPSIE\r\nAAFA001;DOUBLON\r\n",
                   "« CIM97.CSV » : 3 lignes écrites sur 3 enregistrements lus.\n"
                   "1 ligne reprend un code déjà écrit : AAFA001.\n"
                   "L'ancienne base est gardée sous « DATED ».\n"
                   "3 codes nouveaux, 1 supprimé, 0 libellé modifié par rapport à l'ancienne base.\n"}),
    [](const auto& param) { return std::string(param.param.name); });

// The ATIH kit's own list, imported with no option: no header, '|' between a code padded with
// spaces, three type columns of a handful of digits, a short label and the long one.
class ImportCommandKitTest : public testing::InTempDir {};

// Starts with no base in the folder, so nothing is replaced. The result is checked by its number
// of lines, a few chosen lines, and a rule on the code that holds for every line.
TEST_F(ImportCommandKitTest, TheKitsListNeedsNoOption) {
    const Finished run = Talvane(WithFixtures("importe FIX/kit-atih-libcim10multi.txt --vers CIM97.CSV"));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    // Found at position 0 means that the output begins with this line. Whatever follows it is left
    // open, unlike in the table-driven tests, which compare the whole output.
    EXPECT_EQ(run.out.find("« CIM97.CSV » : 50 lignes écrites sur 50 enregistrements lus.\n"), 0U) << run.out;
    const std::string base = testing::ReadFile("CIM97.CSV");
    std::vector<std::string> lines;
    // Cuts the base at each CR LF and steps over the pair. For "A;x\r\nB;y\r\n", 10 bytes long, at
    // goes 0, 5, 10 and the loop ends exactly at the size. An empty base gives no line and fails
    // the count below.
    for (std::size_t at = 0; at < base.size();) {
        const std::size_t end = base.find("\r\n", at);
        // Has to be an ASSERT, which leaves the test: going on with npos would make end + 2 wrap
        // round to 1, and the loop would read the same text again without end.
        ASSERT_NE(end, std::string::npos) << "the last line has no CR LF";
        lines.push_back(base.substr(at, end - at));
        at = end + 2;
    }
    ASSERT_EQ(lines.size(), 50U);
    // The code trimmed of its padding, the long label in the bases' form.
    const struct {
        // Counted from 0, so 49 is the last of the 50 lines.
        std::size_t line;
        const char* text;
    } expected[] = {
        {0, "A00;CHOLERA"},
        {1, "A000;CHOLERA A VIBRIO CHOLERAE 01, BIOVAR CHOLERAE"},
        {11, "A09;DIARRHEE ET GASTROENTERITE D'ORIGINE PRESUMEE INFECTIEUSE"},
        {40, "S7200;FRACTURE FERMEE DU COL DU FEMUR"},
        {49, "Z520;DONNEUR DE SANG"},
    };
    // The index is printed on a mismatch, to tell which of the chosen lines differs.
    for (const auto& e : expected) EXPECT_EQ(lines[e.line], e.text) << e.line;
    // Every line's code is the kit's: letters and digits, never a type alone.
    for (const std::string& line : lines) {
        // On a line without a semicolon find gives npos, and the whole line is taken as the code.
        const std::string code = line.substr(0, line.find(';'));
        // The length is tested first, so code[0] is read only when there is one. A column of one
        // or two digits fails on its length, a longer number on its first character.
        EXPECT_TRUE(code.size() >= 3 && code[0] >= 'A' && code[0] <= 'Z') << line;
    }
}

// Workbooks, as the ATIH and office suites give them: the list's sheet found, or the one asked for.
struct SheetCase {
    // One import from a workbook or a sheet of one. No base exists beforehand, so out has no dated
    // copy and no comparison with an old base, and is compared as it stands, with no mark to
    // replace.
    const char* name;
    std::string arguments;  // after "importe", FIX/ as above; the base is CDAM97.CSV, new
    std::string base;
    std::string out;
};

void PrintTo(const SheetCase& c, std::ostream* os) { *os << c.name; }

class ImportCommandSheetTest : public testing::InTempDir, public ::testing::WithParamInterface<SheetCase> {};

// The folder starts empty, and CDAM97.CSV must come from the run itself. As in the other tables,
// the arguments must name that file as the target.
TEST_P(ImportCommandSheetTest, ImportsTheSheetOfTheList) {
    const SheetCase& c = GetParam();
    const Finished run = Talvane("importe " + WithFixtures(c.arguments));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(testing::ReadFile("CDAM97.CSV"), c.base);
}

// The first line has text in the code's column and no label. It is expected to be kept, with
// nothing after the semicolon, which makes 5 lines for 5 records.
const std::string kActsOfTheFixtures =
    "01.01.01.01 PONCTION DU CRANE;\r\nAAFA001;EXERESE DE LESION DU CERVEAU, PAR CRANIOTOMIE\r\n"
    "YYYY010;SUPPLEMENT POUR ANESTHESIE GENERALE\r\nEBLA003;POSE D'UN CATHETER VEINEUX CENTRAL\r\n"
    "HHFA016;APPENDICECTOMIE, PAR ABORD DE LA FOSSE ILIAQUE\r\n";

// In the first case 7 records give 4 lines, because 3 repeat both the code and the label of a line
// already written and are dropped; a repeated code with another label would be kept. Sheets are
// numbered from 1. The last case uses column 1 as both code and label, so each text appears twice
// on its line.
INSTANTIATE_TEST_SUITE_P(
    Cases, ImportCommandSheetTest,
    ::testing::Values(
        // One line an act, whatever its rows for each activity and phase, with its long label.
        SheetCase{"TheCcamNeedsNoOption", "FIX/ccam-descriptive.xlsx --vers CDAM97.CSV",
                  "AAFA001;EXERESE DE LESION DU CERVEAU, PAR CRANIOTOMIE\r\n"
                  "EBLA003;POSE D'UN CATHETER VEINEUX CENTRAL, PAR VOIE JUGULAIRE\r\n"
                  "HHFA016;APPENDICECTOMIE, PAR ABORD DE LA FOSSE ILIAQUE\r\n"
                  "YYYY010;SUPPLEMENT POUR ANESTHESIE GENERALE CHEZ L'ENFANT\r\n",
                  "« CDAM97.CSV » : 4 lignes écrites sur 7 enregistrements lus (feuille « CCAM », ligne d'en-tête "
                  "non comptée).\n"
                  "3 lignes identiques à une ligne déjà écrite ignorées.\n"
                  "1 caractère remplacé (par la lettre la plus proche, par le signe qui se tape au clavier comme ' "
                  "pour ’ ou 2 pour ², ou par une espace simple pour un retour à la ligne, une tabulation ou une "
                  "autre espace).\n"},
        SheetCase{"TheSheetByNumber", "FIX/classeur-chaines-partagees.xlsx --feuille 2 --vers CDAM97.CSV",
                  kActsOfTheFixtures,
                  "« CDAM97.CSV » : 5 lignes écrites sur 5 enregistrements lus (feuille « Actes », ligne d'en-tête "
                  "non comptée).\n"
                  "1 caractère remplacé (par la lettre la plus proche, par le signe qui se tape au clavier comme ' "
                  "pour ’ ou 2 pour ², ou par une espace simple pour un retour à la ligne, une tabulation ou une "
                  "autre espace).\n"},
        SheetCase{"TheSheetByNameItsColumnsAndHeaderSaid",
                  "FIX/classeur.ods --vers CDAM97.CSV --feuille Présentation --sans-entete --code 1 --libelle 1",
                  "CCAM DESCRIPTIVE A USAGE PMSI (EXEMPLE);CCAM DESCRIPTIVE A USAGE PMSI (EXEMPLE)\r\n"
                  "LIGNES INVENTEES POUR LES ESSAIS;LIGNES INVENTEES POUR LES ESSAIS\r\n"
                  "LA LISTE DES ACTES EST SUR L'ONGLET SUIVANT.;LA LISTE DES ACTES EST SUR L'ONGLET SUIVANT.\r\n",
                  "« CDAM97.CSV » : 3 lignes écrites sur 3 enregistrements lus (feuille « Présentation »).\n"}),
    [](const auto& param) { return std::string(param.param.name); });

class ImportCommandFolderTest : public testing::InTempDir {};

// --dossier comes before the command and moves only the place of the base. The list's name is
// still resolved from the folder where the program was started, so liste.txt is found there and
// not looked for in bases.
TEST_F(ImportCommandFolderTest, TheListIsReadWhereTheUserIsTheBaseWrittenInTheWorkingFolder) {
    fs::create_directory("bases");
    // The bytes C3 A9 are é in UTF-8, and the base is expected to hold a plain E: the conversion
    // applies here as with the fixtures.
    testing::WriteFile("liste.txt", "Z01|Libell\xC3\xA9\n");
    const Finished run = Talvane("--dossier bases importe liste.txt --vers AUTRE.CSV");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(testing::ReadFile("bases/AUTRE.CSV"), "Z01;LIBELLE\r\n");
    // The base must not also appear beside the list.
    EXPECT_FALSE(fs::exists("AUTRE.CSV"));
}

// One refused command line. Nothing but the message tells the cases apart, since the exit code,
// the empty standard output and the untouched folder are the same for all of them.
struct RefusalCase {
    const char* name;
    std::string arguments;  // after "importe", FIX/ as above
    std::string err;        // the whole standard error, FOLDER for the test's folder
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class ImportCommandRefusalTest : public testing::InTempDir, public ::testing::WithParamInterface<RefusalCase> {};

// Builds one folder that serves every refusal, runs the command, and requires exit code 2, the
// exact message and the folder as it was. A new case may rely on any of the files made here, but
// changing one of them can alter the message other cases expect.
TEST_P(ImportCommandRefusalTest, ExitsWithTwoAndTouchesNothing) {
    const RefusalCase& c = GetParam();
    testing::WriteFile("CIM97.CSV", kPrevious);
    // The length is given because the bytes contain nulls. Built from the pointer alone, the
    // string would stop at the first null after 8 bytes, and the file would no longer hold the
    // null bytes that the NotText case is refused for.
    testing::WriteFile("image.png", std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16));
    // Two columns, which is what the refusal of column 3 reports.
    testing::WriteFile("liste.txt", "A1|x\nB2|y\n");
    // A folder bearing the name of a base, for the case that tries to write over it.
    fs::create_directory("CDAM97.CSV");
    // Copied under a short name into the test's folder, so that the messages name classeur.xlsx
    // and not the path of the fixtures.
    testing::WriteFile("classeur.xlsx", testing::ReadFile(std::string(kFixtures) + "/ccam-descriptive.xlsx"));
    // Taken after the last file is made and before the run, so that any difference comes from the
    // program.
    const std::vector<std::string> before = testing::FilesHere();
    const Finished run = Talvane("importe " + WithFixtures(c.arguments));
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    std::string err = c.err;
    // The mark is optional here, as errors in the options do not mention the folder. Only the
    // first one is replaced, so a message may hold it once at most.
    if (const std::size_t at = err.find("FOLDER"); at != std::string::npos)
        err.replace(at, 6, fs::current_path().string());
    EXPECT_EQ(run.err, err);
    // No dated copy and no half-written file may be left. The next check covers the content of the
    // base, in case it was rewritten under the same name.
    EXPECT_EQ(testing::FilesHere(), before);
    EXPECT_EQ(testing::ReadFile("CIM97.CSV"), kPrevious);
}

// Two families of messages. A mistake in the options ends by pointing to --aide and names no
// folder; a problem with the list or the target names the file and FOLDER. The TwoLists case gives
// two names that do not exist and still expects the complaint about their number, so that check
// has to come before any reading.
INSTANTIATE_TEST_SUITE_P(
    Cases, ImportCommandRefusalTest,
    ::testing::Values(
        RefusalCase{"MissingList", "absente.txt --vers CIM97.CSV",
                    "talvane importe : impossible de lire « absente.txt » (dossier FOLDER) : fichier ou dossier "
                    "introuvable.\n"},
        RefusalCase{"NotText", "image.png --vers CIM97.CSV",
                    "talvane importe : impossible d'importer « image.png » (dossier FOLDER) : ce n'est pas un "
                    "fichier texte (il contient des octets nuls).\n"},
        RefusalCase{"FolderInTheBasesPlace", "FIX/liste-tabulations-lf.txt --vers CDAM97.CSV",
                    "talvane importe : impossible d'écrire la base « CDAM97.CSV » (dossier FOLDER) : c'est un "
                    "dossier, pas un fichier.\n"},
        RefusalCase{"TheAnswersAreNoBase", "FIX/liste-tabulations-lf.txt --vers OUT.CSV",
                    "talvane importe : impossible d'écrire la base « OUT.CSV » (dossier FOLDER) : OUT.CSV garde les "
                    "réponses des recherches : ce n'est pas une base.\n"},
        RefusalCase{"ColumnBeyondTheList", "liste.txt --vers CIM97.CSV --code 3 --libelle 1",
                    "talvane importe : impossible d'importer « liste.txt » (dossier FOLDER) : la colonne 3 n'existe "
                    "pas, la liste en a 2.\n"},
        RefusalCase{"NoList", "--vers CIM97.CSV",
                    "talvane importe : aucune liste à importer. Voir « talvane importe --aide ».\n"},
        RefusalCase{"TwoLists", "a b --vers CIM97.CSV",
                    "talvane importe : une seule liste à la fois. Voir « talvane importe --aide ».\n"},
        RefusalCase{"NoTarget", "liste.txt",
                    "talvane importe : --vers BASE manque : quelle base écrire ? Voir « talvane importe --aide ».\n"},
        RefusalCase{"UnknownOption", "liste.txt --vers CIM97.CSV --en-tete",
                    "talvane importe : option inconnue « --en-tete ». Voir « talvane importe --aide ».\n"},
        RefusalCase{"HeaderAndNoHeader", "liste.txt --vers CIM97.CSV --entete --sans-entete",
                    "talvane importe : --entete et --sans-entete s'excluent : choisissez l'un ou l'autre. Voir "
                    "« talvane importe --aide ».\n"},
        RefusalCase{"ValueMissing", "liste.txt --vers",
                    "talvane importe : --vers attend une valeur. Voir « talvane importe --aide ».\n"},
        RefusalCase{"ColumnZero", "liste.txt --vers CIM97.CSV --code 0",
                    "talvane importe : --code attend un numéro de colonne à partir de 1, pas « 0 ». Voir « talvane "
                    "importe --aide ».\n"},
        RefusalCase{"LabelColumnsMistyped", "liste.txt --vers CIM97.CSV --libelle 2,,3",
                    "talvane importe : --libelle attend des numéros de colonne à partir de 1 séparés par des "
                    "virgules, pas « 2,,3 ». Voir « talvane importe --aide ».\n"},
        RefusalCase{"UnknownSeparator", "liste.txt --vers CIM97.CSV --separateur :",
                    "talvane importe : --separateur attend « ; », « | », « , » ou « tab », pas « : ». Voir "
                    "« talvane importe --aide ».\n"},
        RefusalCase{"UnknownEncoding", "liste.txt --vers CIM97.CSV --encodage latin1",
                    "talvane importe : --encodage attend utf-8 ou windows-1252, pas « latin1 ». Voir « talvane "
                    "importe --aide ».\n"},
        RefusalCase{"SeparatorOfAWorkbook", "classeur.xlsx --vers CIM97.CSV --separateur tab",
                    "talvane importe : --separateur ne s'applique pas à « classeur.xlsx » : c'est un classeur, dont "
                    "chaque cellule est une colonne. Voir « talvane importe --aide ».\n"},
        RefusalCase{"EncodingOfAWorkbook", "classeur.xlsx --encodage utf-8 --vers CIM97.CSV",
                    "talvane importe : --encodage ne s'applique pas à « classeur.xlsx » : c'est un classeur, qui "
                    "garde ses textes en Unicode. Voir « talvane importe --aide ».\n"},
        RefusalCase{"SheetOfAText", "liste.txt --vers CIM97.CSV --feuille 2",
                    "talvane importe : --feuille ne s'applique qu'à un classeur (.xlsx, .ods ou .xls) : « liste.txt » "
                    "est une liste de texte. Voir « talvane importe --aide ».\n"},
        RefusalCase{"NoSuchSheetNumber", "classeur.xlsx --vers CIM97.CSV --feuille 3",
                    "talvane importe : impossible d'importer « classeur.xlsx » (dossier FOLDER) : le classeur n'a pas "
                    "de feuille n° 3 (il en a 2).\n"},
        RefusalCase{"NoSuchSheetName", "classeur.xlsx --vers CIM97.CSV --feuille Tarifs",
                    "talvane importe : impossible d'importer « classeur.xlsx » (dossier FOLDER) : le classeur n'a pas "
                    "de feuille nommée « Tarifs ».\n"},
        RefusalCase{"SheetZero", "classeur.xlsx --vers CIM97.CSV --feuille 0",
                    "talvane importe : --feuille attend un numéro de feuille à partir de 1 ou le nom d'une feuille, "
                    "pas « 0 ». Voir « talvane importe --aide ».\n"},
        RefusalCase{"ColumnBeyondTheSheet", "classeur.xlsx --vers CIM97.CSV --code 1 --libelle 9",
                    "talvane importe : impossible d'importer « classeur.xlsx » (dossier FOLDER) : la colonne 9 "
                    "n'existe pas, la liste en a 7.\n"}),
    [](const auto& param) { return std::string(param.param.name); });

// Five lines for the guard to weigh a new list against: with 2 lines the import is refused unless
// --remplacer is given. The codes differ from those of the cases that succeed, so all five count
// as removed when the base is replaced.
constexpr const char* kFiveLines =
    "A00;CHOLERA\r\nA01;TYPHOIDE\r\nA02;SALMONELLOSE\r\nA03;SHIGELLOSE\r\nA04;ENTERITE\r\n";

// Unlike the other tables, this one mixes runs that succeed with runs that are refused, so each
// case carries its own status and both texts, one of which is empty.
struct GuardCase {
    const char* name;
    std::string list;       // liste.txt; CIM97.CSV holds kFiveLines
    std::string arguments;  // after "importe liste.txt"
    int status;
    std::string out;   // the dated copy's name written as DATED
    std::string err;   // FOLDER for the test's folder
    // For a refusal this is kFiveLines, as the target must keep its old content.
    std::string base;  // the bytes of the base named by --vers afterwards
};

void PrintTo(const GuardCase& c, std::ostream* os) { *os << c.name; }

class ImportCommandGuardTest : public testing::InTempDir, public ::testing::WithParamInterface<GuardCase> {};

// Runs each list against the same five-line base. The target is read back in every case, and a
// refusal must in addition leave the folder as it was.
TEST_P(ImportCommandGuardTest, RefusesAWrongBaseUnlessTold) {
    const GuardCase& c = GetParam();
    testing::WriteFile("CIM97.CSV", kFiveLines);
    testing::WriteFile("liste.txt", c.list);
    const std::vector<std::string> before = testing::FilesHere();
    const Finished run = Talvane("importe liste.txt " + c.arguments);
    EXPECT_EQ(run.status, c.status);
    const std::string dated = "CIM97-" + Today() + ".CSV";
    std::string out = c.out;
    // The mark is missing from refusals and from an import to a new name, as neither makes a dated
    // copy.
    if (const std::size_t at = out.find("DATED"); at != std::string::npos) out.replace(at, 5, dated);
    EXPECT_EQ(run.out, out);
    std::string err = c.err;
    if (const std::size_t at = err.find("FOLDER"); at != std::string::npos)
        err.replace(at, 6, fs::current_path().string());
    EXPECT_EQ(run.err, err);
    // The 7 is the length of "--vers " with its space, so target is where the base's name begins.
    // The arguments must contain that text, and the name must be free of spaces and quotes.
    const std::size_t target = c.arguments.find("--vers ") + 7;
    // The name runs to the next space. In "--vers CIM97.CSV --remplacer" it starts at 7 and the
    // space is at 16, which gives 9 characters. When the name comes last, find gives npos, the
    // length becomes huge, and substr stops at the end of the string.
    EXPECT_EQ(testing::ReadFile(c.arguments.substr(target, c.arguments.find(' ', target) - target)), c.base);
    // Only a refusal has to leave the listing unchanged; a successful import adds a dated copy or
    // a new base.
    if (c.status != 0) {
        EXPECT_EQ(testing::FilesHere(), before);
        EXPECT_EQ(testing::ReadFile("CIM97.CSV"), kFiveLines);
    }
}

// --remplacer lifts the refusal of a smaller base, not that of a badly chosen code column. With
// codes I, I, II, I, II, I, two are first uses and the other 4 of the 6 repeat them. In the last
// case the final '|' of each record creates an empty third column, so column 3 exists and the
// complaint is that no record has a code there, not that the column is missing.
INSTANTIATE_TEST_SUITE_P(
    Cases, ImportCommandGuardTest,
    ::testing::Values(
        GuardCase{"SmallerBaseRefused", "B01|Premier\nB02|Second\n", "--vers CIM97.CSV", 2, "",
                  "talvane importe : la base « CIM97.CSV » (dossier FOLDER) n'est pas remplacée : la nouvelle base "
                  "n'aurait que 2 lignes ; celle qu'elle remplace en a 5. Ajoutez --remplacer pour la remplacer quand "
                  "même.\n",
                  kFiveLines},
        GuardCase{"SmallerBaseReplacedWhenTold", "B01|Premier\nB02|Second\n", "--vers CIM97.CSV --remplacer", 0,
                  "« CIM97.CSV » : 2 lignes écrites sur 2 enregistrements lus.\n"
                  "L'ancienne base est gardée sous « DATED ».\n"
                  "2 codes nouveaux, 5 supprimés, 0 libellé modifié par rapport à l'ancienne base.\n",
                  "", "B01;PREMIER\r\nB02;SECOND\r\n"},
        GuardCase{"AFirstImportIsNeverTooSmall", "B01|Premier\n", "--vers NOUVELLE.CSV", 0,
                  "« NOUVELLE.CSV » : 1 ligne écrite sur 1 enregistrement lu.\n", "", "B01;PREMIER\r\n"},
        // The chapter taken for the code: refused even with --remplacer.
        GuardCase{"MostlyRepeatedCodes", "I|A00\nI|A01\nII|B00\nI|A02\nII|B01\nI|A03\n",
                  "--vers CIM97.CSV --code 1 --libelle 2 --remplacer", 2, "",
                  "talvane importe : impossible d'importer « liste.txt » (dossier FOLDER) : 4 lignes sur 6 reprennent "
                  "un code déjà écrit (2 codes différents seulement : I, II…) ; la colonne 1 n'est sans doute pas "
                  "celle du code : choisissez la colonne du code.\n",
                  kFiveLines},
        GuardCase{"NoCodeInTheColumn", "A00|Cholera|\nA01|Typhoide|\nA02|Fievre|\n",
                  "--vers CIM97.CSV --code 3 --libelle 2", 2, "",
                  "talvane importe : impossible d'importer « liste.txt » (dossier FOLDER) : aucun des 3 "
                  "enregistrements lus n'a de code dans la colonne 3 : choisissez la colonne du code.\n",
                  kFiveLines}),
    [](const auto& param) { return std::string(param.param.name); });

// Looks for each option's text anywhere in the help, so the wording and order around them can
// change freely. The value's placeholder is part of the searched text, so renaming one, such as
// BASE, means changing it here too.
TEST(ImportCommandHelpTest, HelpListsTheOptions) {
    const Finished run = Talvane("importe --aide");
    EXPECT_EQ(run.status, 0);
    for (const char* option : {"--vers BASE", "--code N", "--libelle M[,M2...]", "--separateur C", "--encodage E",
                               "--entete", "--sans-entete", "--garder-accents", "--remplacer"})
        EXPECT_NE(run.out.find(option), std::string::npos) << option;
    // The general help must mention the command as well, with its list and its required target;
    // the whole text is printed if it does not.
    const Finished global = Talvane("--help");
    EXPECT_NE(global.out.find("importe FICHIER --vers BASE"), std::string::npos) << global.out;
}

}  // namespace
}  // namespace talvane
