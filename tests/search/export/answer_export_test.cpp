/*
 * Exports lists of answers as CSV and as workbooks, and checks the files written as well as the
 * refusals, with their exact French reasons. The refusal and full-disk tests each run one body
 * over a table of cases, prepared in a working folder whose file list is compared afterwards. The
 * other tests cover the limits of a sheet and of a cell, the temporary folder and the replacement
 * of an existing file. Some cases change state of the whole process, such as TMPDIR, the effective
 * user or the file-size limit, and each has to put it back before the results are checked.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "AnswerExport.h"
#include "ExportTestSupport.h"
#include "TempFolder.h"

namespace talvane {
namespace {

namespace fs = std::filesystem;
using testing::Answers;
using testing::FilesHere;
using testing::ListedRows;
using testing::ReadFile;
using testing::WriteFile;

// $TMPDIR set to `folder` while it lives, then as it was.
class TemporaryFolderSetting {
public:
    // The old value is copied before setenv, since the pointer from getenv may not outlive a
    // change to the environment.
    explicit TemporaryFolderSetting(const std::string& folder) {
        if (const char* previous = std::getenv("TMPDIR")) previous_ = previous;
        ::setenv("TMPDIR", folder.c_str(), 1);
    }
    ~TemporaryFolderSetting() {
        if (previous_)
            ::setenv("TMPDIR", previous_->c_str(), 1);
        else
            ::unsetenv("TMPDIR");
    }
    // A copy would restore the variable a second time, possibly over a later setting.
    TemporaryFolderSetting(const TemporaryFolderSetting&) = delete;
    TemporaryFolderSetting& operator=(const TemporaryFolderSetting&) = delete;

private:
    // Empty when TMPDIR was not set at all, which the destructor answers with unsetenv. A variable
    // set to an empty string is a value like any other and is set again.
    std::optional<std::string> previous_;
};

const Answers kAnswers{{"S72.0", "fracture du col du f\xE9mur"}, {"0001", "premi\xE8re"}};

struct RefusalCase {
    const char* name;
    ExportFormat format;
    // Runs once reponses.csv is in place, and may take away the right to write in the folder.
    std::function<void()> prepare;
    const char* path;
    const char* reason;
    // Has to reverse whatever prepare did to the rights of the folder and of the process. Cases
    // that only create a folder, or nothing, keep the empty default.
    std::function<void()> undo = [] {};
};

class ExportRefusalTest : public testing::InTempDir, public ::testing::WithParamInterface<RefusalCase> {};

// Nothing is written, nothing is left behind, and the reason is told.
TEST_P(ExportRefusalTest, LeavesEverythingAsItWas) {
    const RefusalCase& c = GetParam();
    WriteFile("reponses.csv", "ancien");
    c.prepare();
    // Listed after prepare, so that a folder made by the case itself is part of what must remain.
    const std::vector<std::string> before = FilesHere();
    const ExportOutcome outcome = ExportAnswers(c.path, c.format, ListedRows(kAnswers));
    // Comes before the checks, so that they read the folder with the usual rights, and a failed
    // check cannot leave the process running as another user.
    c.undo();
    EXPECT_EQ(outcome.failure.reason, c.reason);
    EXPECT_EQ(outcome.rowsWritten, 0);
    EXPECT_EQ(FilesHere(), before);
    EXPECT_EQ(ReadFile("reponses.csv"), "ancien");
}

// A read-only folder does not stop root: as root, the test gives up its rights.
void GiveUpRights() {
    // Only the effective user changes. The real user stays root, which is what allows the way back
    // and how TakeBackRights recognises that there is one. For any other user both functions do
    // nothing.
    if (::geteuid() == 0) {
        ASSERT_EQ(::seteuid(65534), 0);
    }
}
void TakeBackRights() {
    if (::getuid() == 0) {
        ASSERT_EQ(::seteuid(0), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ExportRefusalTest,
                         ::testing::Values(RefusalCase{"CsvFolderInTheFilesPlace", ExportFormat::Csv,
                                                       [] { fs::create_directory("liste.csv"); }, "liste.csv",
                                                       "c'est un dossier, pas un fichier"},
                                           RefusalCase{"XlsxFolderInTheFilesPlace", ExportFormat::Xlsx,
                                                       [] { fs::create_directory("liste.xlsx"); }, "liste.xlsx",
                                                       "c'est un dossier, pas un fichier"},
                                           RefusalCase{"CsvMissingFolder", ExportFormat::Csv, [] {}, "absent/liste.csv",
                                                       "fichier ou dossier introuvable"},
                                           RefusalCase{"XlsxMissingFolder", ExportFormat::Xlsx, [] {},
                                                       "absent/liste.xlsx", "fichier ou dossier introuvable"},
                                           RefusalCase{"CsvFolderWithoutWriteAccess", ExportFormat::Csv,
                                                       [] {
                                                           // The mode is changed while the process still has
                                                           // its rights: after GiveUpRights it would no longer
                                                           // own a folder made by root. With 0555 files can be
                                                           // listed and read, but none created or renamed. This
                                                           // case aims at reponses.csv itself, so the check of
                                                           // its old content covers the target.
                                                           ASSERT_EQ(::chmod(".", 0555), 0);
                                                           GiveUpRights();
                                                       },
                                                       "reponses.csv", "permission refusée",
                                                       [] {
                                                           // The reverse order of prepare: the rights must be
                                                           // back before the folder's mode can be changed.
                                                           TakeBackRights();
                                                           ASSERT_EQ(::chmod(".", 0755), 0);
                                                       }},
                                           RefusalCase{"XlsxFolderWithoutWriteAccess", ExportFormat::Xlsx,
                                                       [] {
                                                           // Here the target does not exist yet, so the refusal
                                                           // concerns a new file instead of a replacement.
                                                           ASSERT_EQ(::chmod(".", 0555), 0);
                                                           GiveUpRights();
                                                       },
                                                       "liste.xlsx", "permission refusée",
                                                       [] {
                                                           TakeBackRights();
                                                           ASSERT_EQ(::chmod(".", 0755), 0);
                                                       }}),
                         [](const auto& param) { return std::string(param.param.name); });

class ExportTest : public testing::InTempDir {};

// A full disk, as a file-size limit makes it, met while the file is written: the previous file
// stays whole, nothing is left beside it, the workbook's temporary files (made here) included.
struct FullDiskCase {
    const char* name;
    ExportFormat format;
    const char* path;
    const char* reason;  // "{}" stands for the temporary folder
};

class ExportFullDiskTest : public testing::InTempDir, public ::testing::WithParamInterface<FullDiskCase> {};

TEST_P(ExportFullDiskTest, LeavesThePreviousFile) {
    const FullDiskCase& c = GetParam();
    WriteFile(c.path, "ancien");
    Answers many;
    // Each CSV row takes at least 29 bytes, so 50000 rows come to more than 1.4 million, far
    // beyond the limit of 65536 set below. The limit is thus met in the middle of the writing.
    for (int i = 0; i < 50000; ++i)
        many.emplace_back(std::to_string(i).insert(0, 1, 'C'), "un libell\xE9 assez long " + std::to_string(i));
    const std::string here = fs::current_path();
    ExportOutcome outcome;
    {
        // Pointing TMPDIR at the working folder makes any forgotten temporary file show up in
        // FilesHere. The inner block ends both settings before the checks, which is why outcome is
        // declared outside it.
        const TemporaryFolderSetting temporary(here);
        const testing::FileSizeLimit limit(64 * 1024);
        outcome = ExportAnswers(c.path, c.format, ListedRows(many));
    }
    std::string reason = c.reason;
    // The folder is known only at run time, so it is put into the expected reason here. A reason
    // without "{}", like that of the CSV case, is left as it is.
    if (const std::size_t at = reason.find("{}"); at != std::string::npos) reason.replace(at, 2, here);
    EXPECT_EQ(outcome.failure.reason, reason);
    EXPECT_EQ(FilesHere(), std::vector<std::string>{c.path});
    // Compared inside EXPECT_TRUE, so that a failure does not print the whole content of a partly
    // written export.
    EXPECT_TRUE(ReadFile(c.path) == "ancien");
}

INSTANTIATE_TEST_SUITE_P(Cases, ExportFullDiskTest,
                         ::testing::Values(FullDiskCase{"Csv", ExportFormat::Csv, "reponses.csv",
                                                        "taille maximale de fichier dépassée"},
                                           // libxlsxwriter fails unseen in its temporary files.
                                           FullDiskCase{"Xlsx", ExportFormat::Xlsx, "reponses.xlsx",
                                                        "le classeur n'a pas pu être préparé en entier dans le "
                                                        "dossier temporaire « {} » (plus de place sur le disque ?)"}),
                         [](const auto& param) { return std::string(param.param.name); });

// The workbook's own limits: refused before the file is touched, with a way out.

class ManyRows final : public ExportedRows {
public:
    // Claims any number of answers without storing them, each row giving the same code and label.
    explicit ManyRows(std::int64_t count) : count_(count) {}
    std::int64_t Count() const override { return count_; }
    std::string_view Code(std::int64_t) const override { return "A00"; }
    std::string_view Label(std::int64_t) const override { return "x"; }

private:
    std::int64_t count_;
};

TEST_F(ExportTest, MoreAnswersThanASheetHolds) {
    // A sheet has 1048576 rows and the header takes one, which leaves 1048575 for answers. This
    // count is the first that does not fit.
    const ExportOutcome outcome = ExportAnswers("liste.xlsx", ExportFormat::Xlsx, ManyRows(1048576));
    EXPECT_EQ(outcome.failure.reason,
              "un classeur ne peut pas contenir plus de 1 048 575 réponses, il y en a 1048576 : exportez-les en CSV");
    EXPECT_TRUE(FilesHere().empty());
}

TEST_F(ExportTest, LabelLongerThanACellHolds) {
    WriteFile("liste.xlsx", "ancien");
    // One character over the limit of 32767, and in the second answer, so that the reason must
    // name the right code and a number counted from 1: row index 1 is "réponse n° 2".
    const Answers answers{{"A00", "court"}, {"B01", std::string(32768, 'L')}};
    const ExportOutcome outcome = ExportAnswers("liste.xlsx", ExportFormat::Xlsx, ListedRows(answers));
    EXPECT_EQ(outcome.failure.reason,
              "le libellé du code « B01 » (réponse n° 2) dépasse les 32 767 caractères qu'une cellule de classeur "
              "peut contenir : exportez les réponses en CSV");
    EXPECT_EQ(ReadFile("liste.xlsx"), "ancien");
    EXPECT_EQ(FilesHere(), std::vector<std::string>{"liste.xlsx"});
    // A label of the limit itself fits, and CSV takes the longer one.
    EXPECT_FALSE(
        ExportAnswers("juste.xlsx", ExportFormat::Xlsx, ListedRows({{"B01", std::string(32767, 'L')}})).failure);
    EXPECT_FALSE(ExportAnswers("liste.csv", ExportFormat::Csv, ListedRows(answers)).failure);
}

// The workbook is made in the temporary folder: one that cannot take it is named.
TEST_F(ExportTest, TemporaryFolderMissing) {
    ExportOutcome workbook;
    ExportOutcome text;
    {
        const TemporaryFolderSetting temporary("/talvane-absent");
        workbook = ExportAnswers("liste.xlsx", ExportFormat::Xlsx, ListedRows(kAnswers));
        // The CSV is exported under the same missing folder and must succeed, which shows that it
        // does not depend on TMPDIR.
        text = ExportAnswers("liste.csv", ExportFormat::Csv, ListedRows(kAnswers));
    }
    EXPECT_EQ(workbook.failure.reason,
              "le dossier temporaire « /talvane-absent » ne peut pas recevoir le classeur : fichier ou dossier "
              "introuvable");
    EXPECT_FALSE(text.failure) << text.failure.reason;
    EXPECT_EQ(FilesHere(), std::vector<std::string>{"liste.csv"});
}

// A file of that name is replaced whole by the answers.
TEST_F(ExportTest, ReplacesTheFileOfThatName) {
    // Much longer than the new content, so that any old bytes left after the answers would show in
    // the comparison.
    WriteFile("liste.csv", std::string(100000, 'v'));
    const ExportOutcome outcome = ExportAnswers("liste.csv", ExportFormat::Csv, ListedRows(kAnswers));
    ASSERT_FALSE(outcome.failure) << outcome.failure.reason;
    EXPECT_EQ(outcome.rowsWritten, 2);
    // The file opens with the UTF-8 byte order mark and a header row, which rowsWritten does not
    // count. The Windows-1252 byte \xE9 becomes \xC3\xA9, and the code "0001" keeps its leading
    // zeros.
    EXPECT_EQ(ReadFile("liste.csv"),
              "\xEF\xBB\xBF"
              "Code;Libell\xC3\xA9\r\nS72.0;fracture du col du f\xC3\xA9mur\r\n0001;premi\xC3\xA8re\r\n");
    EXPECT_EQ(FilesHere(), std::vector<std::string>{"liste.csv"});
}

}  // namespace
}  // namespace talvane
