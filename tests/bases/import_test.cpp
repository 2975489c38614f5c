// Lists in the layouts published code lists use, found and turned into bases byte for byte; what
// is refused, and what is left untouched then.

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "DelimitedText.h"
#include "Import.h"
#include "ImportSummary.h"
#include "TempFolder.h"

namespace talvane {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using testing::FilesHere;
using testing::ReadFile;
using testing::WriteFile;

std::string Fixture(const char* name) { return std::string(TALVANE_IMPORT_FIXTURES) + "/" + name; }

struct ListCase {
    const char* name;
    const char* fixture;
    // The layout found.
    TextEncoding encoding;
    bool byteOrderMark;
    LineEnding lineEnd;
    char separator;
    bool quoted;
    bool header;
    std::size_t columns;
    // The import.
    std::size_t codeColumn;
    std::vector<std::size_t> labelColumns;
    LabelForm form;
    std::string base;
    std::int64_t records, withoutCode, unfitCode, duplicates, replaced, dropped;
    std::vector<std::string> firstDuplicates = {};
};

void PrintTo(const ListCase& c, std::ostream* os) { *os << c.name; }

class ImportListTest : public testing::InTempDir, public ::testing::WithParamInterface<ListCase> {};

TEST_P(ImportListTest, FindsTheLayoutAndWritesTheBaseByteForByte) {
    const ListCase& c = GetParam();
    const DetectedLayout found = DetectFileLayout(Fixture(c.fixture));
    ASSERT_FALSE(found.failure) << found.failure.reason;
    EXPECT_EQ(found.layout.encoding, c.encoding);
    EXPECT_EQ(found.layout.byteOrderMark, c.byteOrderMark);
    EXPECT_EQ(found.layout.lineEnd, c.lineEnd);
    EXPECT_EQ(found.layout.separator, c.separator);
    EXPECT_EQ(found.layout.quoted, c.quoted);
    EXPECT_EQ(found.layout.header, c.header);
    EXPECT_EQ(found.layout.columns, c.columns);

    ImportRequest request;
    request.sourcePath = Fixture(c.fixture);
    request.targetName = "CIM97.CSV";
    request.layout = found.layout;
    request.codeColumn = c.codeColumn;
    request.labelColumns = c.labelColumns;
    request.form = c.form;
    request.day = "2026-12-14";
    const ImportOutcome outcome = ImportBase(request);
    ASSERT_FALSE(outcome.failure) << outcome.failure.reason;
    EXPECT_EQ(ReadFile("CIM97.CSV"), c.base);
    EXPECT_EQ(outcome.recordsRead, c.records);
    EXPECT_EQ(outcome.linesWritten, c.records - c.withoutCode - c.unfitCode);
    EXPECT_EQ(outcome.withoutCode, c.withoutCode);
    EXPECT_EQ(outcome.unfitCode, c.unfitCode);
    EXPECT_EQ(outcome.duplicates, c.duplicates);
    EXPECT_EQ(outcome.firstDuplicates, c.firstDuplicates);
    EXPECT_EQ(outcome.changes.replaced, c.replaced);
    EXPECT_EQ(outcome.changes.dropped, c.dropped);
    EXPECT_EQ(outcome.keptCopy, "");
    EXPECT_EQ(FilesHere(), std::vector<std::string>{"CIM97.CSV"});
}

INSTANTIATE_TEST_SUITE_P(Lists, ImportListTest,
                         ::testing::Values(ListCase{"PipesWindows1252FourColumnsWithHeader",
                                                    "liste-barres-windows1252.txt",
                                                    TextEncoding::Windows1252,
                                                    false,
                                                    LineEnding::CrLf,
                                                    '|',
                                                    false,
                                                    true,
                                                    4,
                                                    0,
                                                    {2},
                                                    LabelForm::Capitals,
                                                    "A00;CHOLERA, SANS PRECISION\r\n"
                                                    "A01.0;FIEVRE TYPHOIDE; FORME GRAVE\r\n"
                                                    "B99;AUTRES MALADIES INFECTIEUSES \xABOE\xBB\r\n",
                                                    3,
                                                    0,
                                                    0,
                                                    0,
                                                    0,
                                                    0},
                                           ListCase{"PipesTwoLabelColumnsAsWritten",
                                                    "liste-barres-windows1252.txt",
                                                    TextEncoding::Windows1252,
                                                    false,
                                                    LineEnding::CrLf,
                                                    '|',
                                                    false,
                                                    true,
                                                    4,
                                                    0,
                                                    {1, 3},
                                                    LabelForm::AsWritten,
                                                    "A00;Chol\xE9ra 0\r\n"
                                                    "A01.0;Fi\xE8vre typho\xEF"
                                                    "de 0\r\n"
                                                    "B99;\x8C"
                                                    "d\xE8me 1\r\n",
                                                    3,
                                                    0,
                                                    0,
                                                    0,
                                                    0,
                                                    0},
                                           ListCase{"Utf8WithByteOrderMarkAndQuotedLabels",
                                                    "liste-utf8-bom-guillemets.csv",
                                                    TextEncoding::Utf8,
                                                    true,
                                                    LineEnding::CrLf,
                                                    ';',
                                                    true,
                                                    true,
                                                    2,
                                                    0,
                                                    {1},
                                                    LabelForm::Capitals,
                                                    "S72.0;FRACTURE DU COL DU FEMUR; FERMEE\r\n"
                                                    "S72.1;FRACTURE \"PERTROCHANTERIENNE\"\r\n"
                                                    "S72.2;FRACTURE SOUS-TROCHANTERIENNE DU FEMUR\r\n",
                                                    5,
                                                    1,
                                                    1,
                                                    0,
                                                    1,
                                                    0},
                                           ListCase{"TabsWithLfLineEndsAndARepeatedCode",
                                                    "liste-tabulations-lf.txt",
                                                    TextEncoding::Utf8,
                                                    false,
                                                    LineEnding::Lf,
                                                    '\t',
                                                    false,
                                                    false,
                                                    3,
                                                    0,
                                                    {1, 2},
                                                    LabelForm::Capitals,
                                                    "AAFA001;EXERESE DE LESION SUPERFICIELLE\r\n"
                                                    "AAFA002;BIOPSIE\r\n"
                                                    "AAFA001;DOUBLON ICI\r\n",
                                                    3,
                                                    0,
                                                    0,
                                                    1,
                                                    0,
                                                    0,
                                                    {"AAFA001"}},
                                           ListCase{"SpreadsheetExportWithCommasAndQuotes",
                                                    "export-tableur-virgules.csv",
                                                    TextEncoding::Utf8,
                                                    false,
                                                    LineEnding::CrLf,
                                                    ',',
                                                    true,
                                                    true,
                                                    3,
                                                    0,
                                                    {1},
                                                    LabelForm::Capitals,
                                                    "J45.0;ASTHME, A PREDOMINANCE ALLERGIQUE\r\n"
                                                    "J45.1;ASTHME NON ALLERGIQUE\r\n"
                                                    "J45.9;ASTHME, SANS PRECISION\r\n",
                                                    3,
                                                    0,
                                                    0,
                                                    0,
                                                    0,
                                                    0},
                                           ListCase{"CharactersBeyondWindows1252",
                                                    "liste-hors-windows1252.txt",
                                                    TextEncoding::Utf8,
                                                    false,
                                                    LineEnding::Lf,
                                                    '|',
                                                    false,
                                                    false,
                                                    2,
                                                    0,
                                                    {1},
                                                    LabelForm::Capitals,
                                                    "C01;MALADIE DE LUKASIEWICZ - FORME O\r\n"
                                                    "C02;SYNDROME - (TEST)\r\n"
                                                    "C03;FIBROSE FINE\r\n",
                                                    3,
                                                    0,
                                                    0,
                                                    0,
                                                    11,
                                                    3},
                                           ListCase{"CharactersBeyondWindows1252AsWritten",
                                                    "liste-hors-windows1252.txt",
                                                    TextEncoding::Utf8,
                                                    false,
                                                    LineEnding::Lf,
                                                    '|',
                                                    false,
                                                    false,
                                                    2,
                                                    0,
                                                    {1},
                                                    LabelForm::AsWritten,
                                                    "C01;Maladie de Lukasiewicz - forme o\r\n"
                                                    "C02;Syndrome - (test)\r\n"
                                                    "C03;Fibrose fine\r\n",
                                                    3,
                                                    0,
                                                    0,
                                                    0,
                                                    11,
                                                    3},
                                           // A spreadsheet's cells holding a line break (Alt+Enter)
                                           // and then the separator stay one label each.
                                           ListCase{"SpreadsheetCellsWithLineBreaks",
                                                    "export-tableur-multiligne.csv",
                                                    TextEncoding::Utf8,
                                                    true,
                                                    LineEnding::CrLf,
                                                    ';',
                                                    true,
                                                    true,
                                                    2,
                                                    0,
                                                    {1},
                                                    LabelForm::Capitals,
                                                    "A00.9;CHOLERA, SANS PRECISION\r\n"
                                                    "A01.0;FIEVRE TYPHOIDE FORME GRAVE; AVEC COMPLICATIONS\r\n"
                                                    "J45.9;ASTHME, SANS PRECISION\r\n"
                                                    "S72.0;FRACTURE DU COL DU FEMUR SANS PRECISION; FERMEE\r\n"
                                                    "T40.2;INTOXICATION PAR D'AUTRES OPIOIDES (CODEINE; MORPHINE)\r\n"
                                                    "K35.8;APPENDICITE AIGUE, AUTRE ET SANS PRECISION\r\n"
                                                    "R10.4;DOULEURS ABDOMINALES AUTRES ET NON PRECISEES\r\n",
                                                    7,
                                                    0,
                                                    0,
                                                    0,
                                                    4,
                                                    0},
                                           // CR LF lines with one ended by LF alone and one by CR
                                           // alone, an empty line and a final Ctrl-Z.
                                           ListCase{"MixedLineEnds",
                                                    "liste-fins-de-ligne-melangees.txt",
                                                    TextEncoding::Windows1252,
                                                    false,
                                                    LineEnding::CrLf,
                                                    ';',
                                                    false,
                                                    false,
                                                    2,
                                                    0,
                                                    {1},
                                                    LabelForm::Capitals,
                                                    "A00;CHOLERA\r\n"
                                                    "A01;FIEVRE TYPHOIDE\r\n"
                                                    "A02;FIEVRE PARATYPHOIDE\r\n"
                                                    "A03;SHIGELLOSE\r\n"
                                                    "A04;AUTRES INFECTIONS INTESTINALES BACTERIENNES\r\n"
                                                    "A05;AUTRES INTOXICATIONS ALIMENTAIRES BACTERIENNES\r\n"
                                                    "A06;AMIBIASE\r\n"
                                                    "A07;AUTRES MALADIES INTESTINALES A PROTOZOAIRES\r\n",
                                                    8,
                                                    0,
                                                    0,
                                                    0,
                                                    0,
                                                    0}),
                         [](const auto& param) { return std::string(param.param.name); });

class ImportTest : public testing::InTempDir {};

ImportRequest RequestFor(const std::string& source, const std::string& target) {
    ImportRequest request;
    request.sourcePath = source;
    request.targetName = target;
    const DetectedLayout found = DetectFileLayout(source);
    EXPECT_FALSE(found.failure) << found.failure.reason;
    request.layout = found.layout;
    request.day = "2026-12-14";
    return request;
}

TEST_F(ImportTest, ReplacingTheBaseTwiceTheSameDayKeepsBothPreviousOnes) {
    WriteFile("CIM97.CSV", "OLD;FIRST\r\n");
    const ImportRequest request = RequestFor(Fixture("liste-tabulations-lf.txt"), "CIM97.CSV");
    EXPECT_EQ(ImportBase(request).keptCopy, "CIM97-2026-12-14.CSV");
    const std::string imported = ReadFile("CIM97.CSV");
    EXPECT_EQ(ImportBase(request).keptCopy, "CIM97-2026-12-14-2.CSV");
    EXPECT_EQ(ReadFile("CIM97-2026-12-14.CSV"), "OLD;FIRST\r\n");
    EXPECT_EQ(ReadFile("CIM97-2026-12-14-2.CSV"), imported);
    EXPECT_EQ(ReadFile("CIM97.CSV"), imported);
    EXPECT_EQ(FilesHere(), (std::vector<std::string>{"CIM97-2026-12-14-2.CSV", "CIM97-2026-12-14.CSV", "CIM97.CSV"}));
}

TEST_F(ImportTest, TheBaseItselfAsTheList) {
    WriteFile("CDAM97.CSV", "AAFA001;Ex\xE9r\xE8se\r\nAAFA002;biopsie;droite\r\n");
    ImportRequest request = RequestFor("CDAM97.CSV", "CDAM97.CSV");
    EXPECT_EQ(request.layout.encoding, TextEncoding::Windows1252);
    request.labelColumns = {1, 2};
    const ImportOutcome outcome = ImportBase(request);
    ASSERT_FALSE(outcome.failure) << outcome.failure.reason;
    EXPECT_EQ(ReadFile("CDAM97.CSV"), "AAFA001;EXERESE\r\nAAFA002;BIOPSIE DROITE\r\n");
    EXPECT_EQ(ReadFile("CDAM97-2026-12-14.CSV"), "AAFA001;Ex\xE9r\xE8se\r\nAAFA002;biopsie;droite\r\n");
}

TEST_F(ImportTest, AHeaderTakenForARecordIsWritten) {
    LayoutChoices choices;
    choices.header = false;
    ImportRequest request = RequestFor(Fixture("liste-barres-windows1252.txt"), "AUTRE.CSV");
    request.layout = DetectFileLayout(Fixture("liste-barres-windows1252.txt"), choices).layout;
    request.labelColumns = {1};
    const ImportOutcome outcome = ImportBase(request);
    EXPECT_EQ(outcome.recordsRead, 4);
    EXPECT_EQ(ReadFile("AUTRE.CSV"), "CODE;LIBELLE COURT\r\nA00;CHOLERA\r\nA01.0;FIEVRE TYPHOIDE\r\nB99;OEDEME\r\n");
}

TEST_F(ImportTest, RepeatedCodesWhetherTheListIsInOrderOrNot) {
    // In order at first, then a code met again right away, then enough codes for the record of
    // them to grow, then codes met again out of order. Each repetition with another label is
    // written and counted; each line identical to one written, to the first of its code or to a
    // later one, is left out and counted apart.
    std::string list = "A00|x\nA00|y\nA00|x\n";
    for (int i = 0; i < 3000; ++i) list.append("K").append(std::to_string(10000 + i)).append("|z\n");
    list += "K10005|w\nK12999|w\nK10005|v\nK11000|w\nK10005|w\nK12999|z\nA00|y\n";
    WriteFile("liste.txt", list);
    const ImportOutcome outcome = ImportBase(RequestFor("liste.txt", "CIM97.CSV"));
    ASSERT_FALSE(outcome.failure) << outcome.failure.reason;
    EXPECT_EQ(outcome.recordsRead, 3010);
    EXPECT_EQ(outcome.linesWritten, 3006);
    EXPECT_EQ(outcome.identicalLines, 4);
    EXPECT_EQ(outcome.duplicates, 5);
    EXPECT_EQ(outcome.firstDuplicates, (std::vector<std::string>{"A00", "K10005", "K12999", "K11000"}));
}

TEST_F(ImportTest, ARecordNotUtf8InAUtf8ListIsReadAsWindows1252AndTold) {
    // Far past the bytes detection looks at, which are UTF-8.
    std::string list = "Code;Libell\xC3\xA9\r\n";
    for (int i = 0; list.size() <= kLayoutSampleSize; ++i)
        list += "K" + std::to_string(10000 + i) + ";Fi\xC3\xA8vre\r\n";
    list +=
        "Z99;Fi\xE8vre typho\xEF"
        "de\r\n";
    WriteFile("liste.csv", list);
    const ImportRequest request = RequestFor("liste.csv", "CIM97.CSV");
    ASSERT_EQ(request.layout.encoding, TextEncoding::Utf8);
    ASSERT_TRUE(request.layout.header);
    const ImportOutcome outcome = ImportBase(request);
    ASSERT_FALSE(outcome.failure) << outcome.failure.reason;
    EXPECT_EQ(outcome.recordsReadAsWindows1252, 1);
    EXPECT_EQ(outcome.changes.dropped, 0);
    EXPECT_EQ(outcome.linesWritten, outcome.recordsRead);
    EXPECT_TRUE(ReadFile("CIM97.CSV").ends_with(";FIEVRE\r\nZ99;FIEVRE TYPHOIDE\r\n"));
    const std::string summary = ImportSummary(request, outcome);
    EXPECT_NE(summary.find("1 enregistrement lu en Windows-1252 : il n'est pas en UTF-8 comme le reste de la liste.\n"),
              std::string::npos)
        << summary;
}

class StoppingProgress : public ImportProgress {
public:
    std::vector<std::uint64_t> done;
    std::uint64_t total = 0;
    bool stop = false;
    bool Advance(std::uint64_t bytesDone, std::uint64_t bytesTotal) override {
        done.push_back(bytesDone);
        total = bytesTotal;
        return !stop;
    }
};

TEST_F(ImportTest, ProgressGoesToTheEndAndAStopLeavesTheBaseAlone) {
    // Over two blocks of the reader, so that the progress is told on the way as well as at the end.
    std::string list;
    for (int i = 0; list.size() < (std::size_t{5} << 20) / 2; ++i) list += "C" + std::to_string(i) + "|Libell\xE9\n";
    WriteFile("liste.txt", list);
    WriteFile("CIM97.CSV", "OLD;FIRST\r\n");
    for (const bool stop : {false, true}) {
        StoppingProgress progress;
        progress.stop = stop;
        const ImportOutcome outcome = ImportBase(RequestFor("liste.txt", "CDAM97.CSV"), &progress);
        EXPECT_EQ(outcome.stopped, stop);
        EXPECT_FALSE(outcome.failure) << outcome.failure.reason;
        ASSERT_FALSE(progress.done.empty());
        EXPECT_EQ(progress.total, list.size());
        if (stop) {
            EXPECT_EQ(progress.done.size(), 1u) << "nothing more is read once stopped";
        } else {
            EXPECT_GE(progress.done.size(), 3u);
            EXPECT_TRUE(std::ranges::is_sorted(progress.done));
            EXPECT_EQ(progress.done.back(), list.size());
        }
    }
    EXPECT_EQ(ReadFile("CIM97.CSV"), "OLD;FIRST\r\n");
    EXPECT_EQ(FilesHere(), (std::vector<std::string>{"CDAM97.CSV", "CIM97.CSV", "liste.txt"}));
}

struct RefusalCase {
    const char* name;
    std::function<void()> prepare;  // in the working folder, which holds liste.txt and CIM97.CSV
    const char* source;
    const char* target;
    const char* failedFile;
    const char* reason;
    std::function<void()> undo = [] {};
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class ImportRefusalTest : public testing::InTempDir, public ::testing::WithParamInterface<RefusalCase> {};

// Gives up root's rights, which a mode does not stop; the folder or file stays as prepared.
void ActAsAnotherUser() {
    if (::geteuid() == 0) {
        ASSERT_EQ(::seteuid(65534), 0);
    }
}
void ActAsMyself() {
    if (::getuid() == 0) {
        ASSERT_EQ(::seteuid(0), 0);
    }
}

TEST_P(ImportRefusalTest, NamesTheFileAndChangesNothing) {
    const RefusalCase& c = GetParam();
    WriteFile("liste.txt", "A00|Chol\xC3\xA9ra\n");
    WriteFile("CIM97.CSV", "OLD;FIRST\r\n");
    c.prepare();
    const std::vector<std::string> before = FilesHere();
    ImportRequest request;
    request.sourcePath = c.source;
    request.targetName = c.target;
    request.layout.separator = '|';
    request.layout.lineEnd = LineEnding::Lf;
    request.day = "2026-12-14";
    const ImportOutcome outcome = ImportBase(request);
    c.undo();
    EXPECT_EQ(outcome.failure.fileName, c.failedFile);
    EXPECT_EQ(outcome.failure.reason, c.reason);
    EXPECT_EQ(outcome.linesWritten, 0);
    EXPECT_EQ(FilesHere(), before);
    EXPECT_EQ(ReadFile("CIM97.CSV"), "OLD;FIRST\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ImportRefusalTest,
    ::testing::Values(RefusalCase{"MissingList", [] {}, "absente.txt", "CIM97.CSV", "absente.txt",
                                  "fichier ou dossier introuvable"},
                      RefusalCase{"UnreadableList",
                                  [] {
                                      ASSERT_EQ(::chmod("liste.txt", 0), 0);
                                      ActAsAnotherUser();
                                  },
                                  "liste.txt", "CIM97.CSV", "liste.txt", "permission refusée", [] { ActAsMyself(); }},
                      RefusalCase{"FolderAsTheList", [] { fs::create_directory("dossier"); }, "dossier", "CIM97.CSV",
                                  "dossier", "c'est un dossier, pas un fichier"},
                      RefusalCase{"TargetFolderReadOnly",
                                  [] {
                                      ASSERT_EQ(::chmod(".", 0555), 0);
                                      ActAsAnotherUser();
                                  },
                                  "liste.txt", "CIM97.CSV", "CIM97.CSV", "permission refusée",
                                  [] {
                                      ActAsMyself();
                                      ASSERT_EQ(::chmod(".", 0755), 0);
                                  }},
                      RefusalCase{"ReplacedBaseUnreadable",
                                  [] {
                                      ASSERT_EQ(::chmod(".", 0777), 0);
                                      ASSERT_EQ(::chmod("CIM97.CSV", 0), 0);
                                      ActAsAnotherUser();
                                  },
                                  "liste.txt", "CIM97.CSV", "CIM97.CSV",
                                  "la base remplacée ne peut pas être lue pour compter ses lignes : permission refusée",
                                  [] {
                                      ActAsMyself();
                                      ASSERT_EQ(::chmod("CIM97.CSV", 0644), 0);
                                      ASSERT_EQ(::chmod(".", 0755), 0);
                                  }},
                      RefusalCase{"FolderInTheBasesPlace", [] { fs::create_directory("CDAM97.CSV"); }, "liste.txt",
                                  "CDAM97.CSV", "CDAM97.CSV", "c'est un dossier, pas un fichier"},
                      RefusalCase{"TargetInAnotherFolder", [] {}, "liste.txt", "../CIM97.CSV", "../CIM97.CSV",
                                  "la base doit être un nom de fichier du dossier de travail, sans dossier"},
                      RefusalCase{"TargetTheAnswers", [] {}, "liste.txt", "OUT.CSV", "OUT.CSV",
                                  "OUT.CSV garde les réponses des recherches : ce n'est pas une base"},
                      RefusalCase{"NoTarget", [] {}, "liste.txt", "", "", "aucun nom de base n'est donné"},
                      RefusalCase{"DotDot", [] {}, "liste.txt", "..", "..", "ce n'est pas un nom de fichier"}),
    [](const auto& param) { return std::string(param.param.name); });

struct ContentRefusalCase {
    const char* name;
    std::string bytes;
    const char* reason;
};

void PrintTo(const ContentRefusalCase& c, std::ostream* os) { *os << c.name; }

class ContentRefusalTest : public testing::InTempDir, public ::testing::WithParamInterface<ContentRefusalCase> {};

TEST_P(ContentRefusalTest, ANonTextOrSingleColumnListIsRefusedWithItsName) {
    WriteFile("liste.bin", GetParam().bytes);
    const DetectedLayout found = DetectFileLayout("liste.bin");
    EXPECT_EQ(found.failure.fileName, "liste.bin");
    EXPECT_EQ(found.failure.errorNumber, 0);
    EXPECT_EQ(found.failure.reason, GetParam().reason);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ContentRefusalTest,
    ::testing::Values(ContentRefusalCase{"Image", "\x89PNG\r\n\x1A\n\0\0\0\rIHDR;|,"s,
                                         "ce n'est pas un fichier texte (il contient des octets nuls)"},
                      ContentRefusalCase{"Utf16",
                                         "\xFF\xFE"
                                         "A\0;\0B\0"s,
                                         "c'est un texte en UTF-16 : enregistrez-le en UTF-8 ou en Windows-1252"},
                      ContentRefusalCase{"Empty", "", "le fichier est vide"},
                      ContentRefusalCase{"OnlyLineEnds", "\r\n\r\n", "le fichier est vide"},
                      ContentRefusalCase{
                          "OneColumn", "A00\r\nA01\r\nA02\r\n",
                          "aucun séparateur (point-virgule, barre verticale, tabulation ou virgule) ne partage ses "
                          "lignes en colonnes"}),
    [](const auto& param) { return std::string(param.param.name); });

// `count` lines of a base, "C1000;LIBELLE" on, each ended by CR LF.
std::string BaseOf(int count) {
    std::string base;
    for (int i = 0; i < count; ++i) base += "C" + std::to_string(1000 + i) + ";LIBELLE\r\n";
    return base;
}

// Answers the question before a smaller base replaces a larger one, and notes each one asked.
class AnsweringProgress : public ImportProgress {
public:
    explicit AnsweringProgress(bool replace) : replace_(replace) {}
    bool Advance(std::uint64_t /*done*/, std::uint64_t /*total*/) override { return true; }
    bool ReplaceSmaller(std::int64_t lines, std::int64_t replacedLines) override {
        asked.emplace_back(lines, replacedLines);
        return replace_;
    }
    std::vector<std::pair<std::int64_t, std::int64_t>> asked;

private:
    bool replace_;
};

enum class Answer { NoProgress, No, Yes };

struct GuardCase {
    const char* name;
    std::string list;  // '|' between the fields, LF line ends
    bool header;
    std::size_t codeColumn;           // from 0, the label in the column after it
    std::optional<std::string> base;  // CIM97.CSV before the import; none: no base yet
    Answer answer;
    bool replaceSmaller;
    ImportRefusal refusal;
    std::string reason;  // the whole reason of the refusal; empty when the base is written
    std::int64_t read, written, withoutCode, unfitCode, duplicates;
    std::vector<std::pair<std::int64_t, std::int64_t>> asked = {};  // the questions: new lines, replaced lines
};

void PrintTo(const GuardCase& c, std::ostream* os) { *os << c.name; }

class ImportGuardTest : public testing::InTempDir, public ::testing::WithParamInterface<GuardCase> {};

TEST_P(ImportGuardTest, RefusesAWrongBaseAndTouchesNothing) {
    const GuardCase& c = GetParam();
    WriteFile("liste.txt", c.list);
    if (c.base) WriteFile("CIM97.CSV", *c.base);
    const std::vector<std::string> before = FilesHere();
    ImportRequest request;
    request.sourcePath = "liste.txt";
    request.targetName = "CIM97.CSV";
    request.layout.separator = '|';
    request.layout.lineEnd = LineEnding::Lf;
    request.layout.header = c.header;
    request.codeColumn = c.codeColumn;
    request.labelColumns = {c.codeColumn + 1};
    request.day = "2026-12-14";
    request.replaceSmaller = c.replaceSmaller;
    AnsweringProgress progress(c.answer == Answer::Yes);
    const ImportOutcome outcome = ImportBase(request, c.answer == Answer::NoProgress ? nullptr : &progress);

    EXPECT_EQ(outcome.refusal, c.refusal);
    EXPECT_EQ(outcome.failure.reason, c.reason);
    EXPECT_FALSE(outcome.stopped);
    EXPECT_EQ(outcome.recordsRead, c.read);
    EXPECT_EQ(outcome.linesWritten, c.written);
    EXPECT_EQ(outcome.withoutCode, c.withoutCode);
    EXPECT_EQ(outcome.unfitCode, c.unfitCode);
    EXPECT_EQ(outcome.recordsRead,
              outcome.linesWritten + outcome.identicalLines + outcome.withoutCode + outcome.unfitCode);
    EXPECT_EQ(outcome.duplicates, c.duplicates);
    EXPECT_EQ(progress.asked, c.asked);
    if (c.refusal != ImportRefusal::None) {
        // The list's fault names the list; the smaller base, the base kept.
        const bool baseKept = c.refusal == ImportRefusal::SmallerBase;
        EXPECT_EQ(outcome.failure.fileName, baseKept ? "CIM97.CSV" : "liste.txt");
        EXPECT_EQ(outcome.baseFailed, baseKept);
        EXPECT_EQ(FilesHere(), before);
        if (c.base) {
            EXPECT_EQ(ReadFile("CIM97.CSV"), *c.base);
        }
        return;
    }
    ASSERT_FALSE(outcome.failure) << outcome.failure.reason;
    const std::string written = ReadFile("CIM97.CSV");
    EXPECT_EQ(std::ranges::count(written, '\n'), c.written);
    EXPECT_EQ(outcome.keptCopy, c.base ? "CIM97-2026-12-14.CSV" : "");
    if (c.base) {
        EXPECT_EQ(ReadFile("CIM97-2026-12-14.CSV"), *c.base);
    }
}

const std::string kChooseTheCodeColumn = " : choisissez la colonne du code";

INSTANTIATE_TEST_SUITE_P(
    Cases, ImportGuardTest,
    ::testing::Values(
        GuardCase{"EmptyList", "", false, 0, BaseOf(3), Answer::Yes, false, ImportRefusal::NoRecord,
                  "la liste n'a aucun enregistrement", 0, 0, 0, 0, 0},
        GuardCase{"HeaderOnly", "CODE|LIBELLE\n", true, 0, BaseOf(3), Answer::Yes, false, ImportRefusal::NoRecord,
                  "la liste n'a aucun enregistrement sous sa ligne d'en-tête", 0, 0, 0, 0, 0},
        GuardCase{"NoCodeInTheColumn", "|Cholera\n|Typhoide\n", false, 0, BaseOf(3), Answer::Yes, false,
                  ImportRefusal::NoCode,
                  "aucun des 2 enregistrements lus n'a de code dans la colonne 1" + kChooseTheCodeColumn, 2, 0, 2, 0,
                  0},
        GuardCase{"TheOneRecordWithoutACode", "x|\n", false, 1, std::nullopt, Answer::Yes, false, ImportRefusal::NoCode,
                  "le seul enregistrement lu n'a pas de code dans la colonne 2" + kChooseTheCodeColumn, 1, 0, 1, 0, 0},
        GuardCase{"NoCodeTheBaseCanHold", "A;1|Cholera\n|Typhoide\nB;2|Fracture\n", false, 0, BaseOf(3), Answer::Yes,
                  false, ImportRefusal::NoCode,
                  "aucun des 3 enregistrements lus n'a de code dans la colonne 1 (1 sans code, 2 codes refusés : un "
                  "code ne peut contenir ni « ; », ni retour à la ligne, ni Ctrl-Z)" +
                      kChooseTheCodeColumn,
                  3, 0, 1, 2, 0},
        // The chapter taken for the code: five lines, three of them repeating I or II.
        GuardCase{"MostlyRepeatedCodes", "I|A00\nI|A01\nII|B00\nI|A02\nII|B01\n", false, 0, std::nullopt, Answer::Yes,
                  false, ImportRefusal::RepeatedCodes,
                  "3 lignes sur 5 reprennent un code déjà écrit (2 codes différents seulement : I, II…) ; la colonne 1 "
                  "n'est sans doute pas celle du code" +
                      kChooseTheCodeColumn,
                  5, 5, 0, 0, 3},
        // Refused for its codes before any question on its size.
        GuardCase{"MostlyRepeatedAndSmaller", "I|A00\nI|A01\nI|A02\n", false, 0, BaseOf(20), Answer::Yes, false,
                  ImportRefusal::RepeatedCodes,
                  "2 lignes sur 3 reprennent un code déjà écrit (1 code différent seulement : I…) ; la colonne 1 n'est "
                  "sans doute pas celle du code" +
                      kChooseTheCodeColumn,
                  3, 3, 0, 0, 2},
        // An act's rows, one for each activity and phase, the same line each time: one line written
        // for each act, no repeated code. One line left is the act again under another label.
        GuardCase{"IdenticalLinesAreNoRepeatedCodes",
                  "AAFA001|Exerese\nAAFA001|Exerese\nAAFA001|Exerese\nYYYY010|Supplement\nYYYY010|Supplement\n"
                  "AAFA001|Autre\n",
                  false, 0, std::nullopt, Answer::Yes, false, ImportRefusal::None, "", 6, 3, 0, 0, 1},
        // Only the lines written make the new base's size.
        GuardCase{"IdenticalLinesLeftOutOfTheSize",
                  "A|x\nA|x\nA|x\nB|y\nB|y\n",
                  false,
                  0,
                  BaseOf(5),
                  Answer::No,
                  false,
                  ImportRefusal::SmallerBase,
                  "la nouvelle base n'aurait que 2 lignes ; celle qu'elle remplace en a 5",
                  5,
                  2,
                  0,
                  0,
                  0,
                  {{2, 5}}},
        GuardCase{"ExactlyHalfRepeatedGoesThrough", "A|x\nA|y\nB|z\nB|w\n", false, 0, std::nullopt, Answer::No, false,
                  ImportRefusal::None, "", 4, 4, 0, 0, 2},
        GuardCase{"SmallerRefusedWithoutAQuestion", "A|x\nB|y\n", false, 0, BaseOf(5), Answer::NoProgress, false,
                  ImportRefusal::SmallerBase, "la nouvelle base n'aurait que 2 lignes ; celle qu'elle remplace en a 5",
                  2, 2, 0, 0, 0},
        GuardCase{"SmallerAnsweredNo",
                  "A|x\nB|y\n",
                  false,
                  0,
                  BaseOf(5),
                  Answer::No,
                  false,
                  ImportRefusal::SmallerBase,
                  "la nouvelle base n'aurait que 2 lignes ; celle qu'elle remplace en a 5",
                  2,
                  2,
                  0,
                  0,
                  0,
                  {{2, 5}}},
        GuardCase{"SmallerAnsweredYes",
                  "A|x\nB|y\n",
                  false,
                  0,
                  BaseOf(5),
                  Answer::Yes,
                  false,
                  ImportRefusal::None,
                  "",
                  2,
                  2,
                  0,
                  0,
                  0,
                  {{2, 5}}},
        GuardCase{"SmallerAcceptedByTheRequest", "A|x\nB|y\n", false, 0, BaseOf(5), Answer::NoProgress, true,
                  ImportRefusal::None, "", 2, 2, 0, 0, 0},
        GuardCase{"OneLineAgainstThousands",
                  "CODE|LIBELLE\nA|x\n",
                  true,
                  0,
                  BaseOf(2000),
                  Answer::No,
                  false,
                  ImportRefusal::SmallerBase,
                  "la nouvelle base n'aurait qu'une ligne ; celle qu'elle remplace en a 2\u00A0000",
                  1,
                  1,
                  0,
                  0,
                  0,
                  {{1, 2000}}},
        GuardCase{"ExactlyHalfTheLinesAsksNothing", "A|x\nB|y\n", false, 0, BaseOf(4), Answer::No, false,
                  ImportRefusal::None, "", 2, 2, 0, 0, 0},
        GuardCase{"AFirstImportAsksNothing", "A|x\n", false, 0, std::nullopt, Answer::No, false, ImportRefusal::None,
                  "", 1, 1, 0, 0, 0},
        GuardCase{"AnEmptyBaseAsksNothing", "A|x\n", false, 0, "", Answer::No, false, ImportRefusal::None, "", 1, 1, 0,
                  0, 0},
        // Counted as the search counts it: nothing after a Ctrl-Z, a CR alone ends a line.
        GuardCase{"TheReplacedBaseEndsAtCtrlZ", "A|x\n", false, 0,
                  "A;X\r\nB;Y\r\n\x1A"
                  "C;Z\r\nD;W\r\nE;V\r\n",
                  Answer::No, false, ImportRefusal::None, "", 1, 1, 0, 0, 0},
        GuardCase{"TheReplacedBaseEndedByCrAlone",
                  "A|x\n",
                  false,
                  0,
                  "A;X\rB;Y\rC;Z\r",
                  Answer::No,
                  false,
                  ImportRefusal::SmallerBase,
                  "la nouvelle base n'aurait qu'une ligne ; celle qu'elle remplace en a 3",
                  1,
                  1,
                  0,
                  0,
                  0,
                  {{1, 3}}}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(ImportTest, TheSummaryCountsEveryRecordRead) {
    // 1 200 codes in order, one of them again under another label and two lines again as they
    // were, two records without a code, one whose code the base cannot hold: each read record is a
    // line written or a record skipped, and the text says which.
    std::string list;
    for (int i = 0; i < 1200; ++i) list.append("K").append(std::to_string(1000 + i)).append("|LIBELLE\n");
    list += "K1000|ENCORE\n|SANS CODE\nK1001|libellé\nA;1|POINT-VIRGULE\n|SANS CODE\nK1000|Encore\n";
    WriteFile("liste.txt", list);
    ImportRequest request;
    request.sourcePath = "liste.txt";
    request.targetName = "CIM97.CSV";
    request.layout.separator = '|';
    request.layout.lineEnd = LineEnding::Lf;
    request.day = "2026-12-14";
    const ImportOutcome outcome = ImportBase(request);
    ASSERT_FALSE(outcome.failure) << outcome.failure.reason;
    EXPECT_EQ(ImportSummary(request, outcome),
              "« CIM97.CSV » : 1\u00A0201 lignes écrites sur 1\u00A0206 enregistrements lus.\n"
              "2 enregistrements sans code ignorés.\n"
              "1 enregistrement ignoré : un code ne peut contenir ni « ; », ni retour à la ligne, ni Ctrl-Z.\n"
              "2 lignes identiques à une ligne déjà écrite ignorées.\n"
              "1 ligne reprend un code déjà écrit : K1000.\n");
}

}  // namespace
}  // namespace talvane
