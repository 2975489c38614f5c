// A dated copy brought back in its base's place: the replaced base kept as a copy of its own, the
// copy left as it was, the changes told; and the refusals that leave everything as it was.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "BaseRestore.h"
#include "TempFolder.h"

namespace talvane {
namespace {

namespace fs = std::filesystem;
using testing::FilesHere;
using testing::ReadFile;
using testing::WriteFile;

// The working folder's files with their bytes (a folder as "<dossier>", anything else than a
// file, never read, as "<autre>").
std::map<std::string, std::string> Contents(const std::string& folder = ".") {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        files[entry.path().filename()] = entry.is_directory()      ? "<dossier>"
                                         : entry.is_regular_file() ? ReadFile(entry.path())
                                                                   : "<autre>";
    }
    return files;
}

// Last year's base, kept by this year's import, and this year's base; bytes as the bases hold them.
constexpr const char* kLastYear = "A00;CHOLERA\r\nA01;FIEVRE TYPHOIDE\r\nB15;HEPATITE A\r\n";
constexpr const char* kThisYear = "A00;CHOLERA SAI\r\nA02;SALMONELLOSE\r\nA03;SHIGELLOSE\r\nB15;HEPATITE A\r\n";

class BaseRestoreTest : public testing::InTempDir {};

struct RestoreCase {
    const char* name;
    std::string copyBytes;  // of CIM97-2026-12-14.CSV; CIM97.CSV holds kThisYear
    const char* copyNamed;  // as the caller names it
    const char* day;        // the day of the restore
    const char* kept;       // the dated copy kept of the base replaced
    const char* summary;
};

void PrintTo(const RestoreCase& c, std::ostream* os) { *os << c.name; }

class BaseRestoreDoneTest : public testing::InTempDir, public ::testing::WithParamInterface<RestoreCase> {};

// The copy becomes the base byte for byte; the base it replaces is kept under the first free
// dated name of the day; the copy itself stays; nothing else is left in the folder.
TEST_P(BaseRestoreDoneTest, TheCopyTakesTheBasesPlaceAndTheBaseIsKept) {
    const RestoreCase& c = GetParam();
    WriteFile("CIM97.CSV", kThisYear);
    WriteFile("CIM97-2026-12-14.CSV", c.copyBytes);
    WriteFile("CDAM97.CSV", "AAFA001;ACTE\r\n");
    const BaseRestore restore = RestoreBase("CIM97.CSV", c.copyNamed, c.day);
    ASSERT_TRUE(restore.restored) << restore.error;
    EXPECT_EQ(restore.error, "");
    EXPECT_EQ(restore.keptCopy, c.kept);
    EXPECT_EQ(Contents(), (std::map<std::string, std::string>{{"CDAM97.CSV", "AAFA001;ACTE\r\n"},
                                                              {"CIM97-2026-12-14.CSV", c.copyBytes},
                                                              {c.kept, kThisYear},
                                                              {"CIM97.CSV", c.copyBytes}}));
    EXPECT_EQ(RestoreSummary("CIM97.CSV", restore), c.summary);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BaseRestoreDoneTest,
    ::testing::Values(
        RestoreCase{"LastYearsBaseBack", kLastYear, "CIM97-2026-12-14.CSV", "2026-12-15", "CIM97-2026-12-15.CSV",
                    "La base « CIM97.CSV » est restaurée à partir de « CIM97-2026-12-14.CSV » (copie du 14/12/2026, 3 "
                    "lignes).\nLa base remplacée est gardée sous « CIM97-2026-12-15.CSV ».\n1 code nouveau, 2 "
                    "supprimés, 1 libellé modifié par rapport à la base remplacée.\n"},
        // Restored the day the copy was kept: the base replaced takes the day's next number. The
        // copy named by another path to it is told by its name as found.
        RestoreCase{"TheSameDay", kLastYear, "./CIM97-2026-12-14.CSV", "2026-12-14", "CIM97-2026-12-14-2.CSV",
                    "La base « CIM97.CSV » est restaurée à partir de « CIM97-2026-12-14.CSV » (copie du 14/12/2026, 3 "
                    "lignes).\nLa base remplacée est gardée sous « CIM97-2026-12-14-2.CSV ».\n1 code nouveau, 2 "
                    "supprimés, 1 libellé modifié par rapport à la base remplacée.\n"},
        // Bytes as they are: mixed line ends, no final line end, what follows a Ctrl-Z, a NUL there.
        RestoreCase{"BytesAsTheyAre",
                    std::string("A00;CHOL\xC9RA\rA01;TYPHO\xCF"
                                "DE\r\nB15;HEPATITE A\x1A\0\xFF",
                                43),
                    "CIM97-2026-12-14.CSV", "2026-12-15", "CIM97-2026-12-15.CSV",
                    "La base « CIM97.CSV » est restaurée à partir de « CIM97-2026-12-14.CSV » (copie du 14/12/2026, 3 "
                    "lignes).\nLa base remplacée est gardée sous « CIM97-2026-12-15.CSV ».\n1 code nouveau, 2 "
                    "supprimés, 1 libellé modifié par rapport à la base remplacée.\n"},
        RestoreCase{"NothingChanged", kThisYear, "CIM97-2026-12-14.CSV", "2026-12-15", "CIM97-2026-12-15.CSV",
                    "La base « CIM97.CSV » est restaurée à partir de « CIM97-2026-12-14.CSV » (copie du 14/12/2026, 4 "
                    "lignes).\nLa base remplacée est gardée sous « CIM97-2026-12-15.CSV ».\nAucun code ni aucun "
                    "libellé n'a changé par rapport à la base remplacée.\n"}),
    [](const auto& param) { return std::string(param.param.name); });

// A restore is undone by restoring the copy it kept: the base comes back as it was.
TEST_F(BaseRestoreTest, ARestoreIsUndoneByRestoringTheCopyItKept) {
    WriteFile("CIM97.CSV", kThisYear);
    WriteFile("CIM97-2026-12-14.CSV", kLastYear);
    const BaseRestore first = RestoreBase("CIM97.CSV", "CIM97-2026-12-14.CSV", "2026-12-15");
    ASSERT_TRUE(first.restored) << first.error;
    const BaseRestore back = RestoreBase("CIM97.CSV", first.keptCopy, "2026-12-15");
    ASSERT_TRUE(back.restored) << back.error;
    EXPECT_EQ(back.keptCopy, "CIM97-2026-12-15-2.CSV");
    EXPECT_EQ(back.copy.number, 1);
    EXPECT_EQ(ReadFile("CIM97.CSV"), kThisYear);
    EXPECT_EQ(ReadFile("CIM97-2026-12-15-2.CSV"), kLastYear);
    EXPECT_EQ(FilesHere(), (std::vector<std::string>{"CIM97-2026-12-14.CSV", "CIM97-2026-12-15-2.CSV",
                                                     "CIM97-2026-12-15.CSV", "CIM97.CSV"}));
}

// A base removed is brought back from its copy: there is no base to keep, nothing to compare.
TEST_F(BaseRestoreTest, ABaseRemovedIsBroughtBack) {
    WriteFile("CIM97-2026-12-14.CSV", kLastYear);
    const BaseRestore restore = RestoreBase("CIM97.CSV", "CIM97-2026-12-14.CSV", "2026-12-15");
    ASSERT_TRUE(restore.restored) << restore.error;
    EXPECT_EQ(restore.keptCopy, "");
    EXPECT_EQ(ReadFile("CIM97.CSV"), kLastYear);
    EXPECT_EQ(FilesHere(), (std::vector<std::string>{"CIM97-2026-12-14.CSV", "CIM97.CSV"}));
    EXPECT_EQ(RestoreSummary("CIM97.CSV", restore),
              "La base « CIM97.CSV » est restaurée à partir de « CIM97-2026-12-14.CSV » (copie du 14/12/2026, 3 "
              "lignes).\n");
}

// A base that is a link stays one: the file it leads to is replaced in its own folder, where the
// copy is and where the base replaced is kept.
TEST_F(BaseRestoreTest, ALinkStaysALinkAndItsTargetIsRestored) {
    fs::create_directory("partage");
    WriteFile("partage/CIM2026.CSV", kThisYear);
    WriteFile("partage/CIM2026-2026-12-14.CSV", kLastYear);
    fs::create_symlink("partage/CIM2026.CSV", "CIM97.CSV");
    const BaseRestore restore = RestoreBase("CIM97.CSV", "CIM2026-2026-12-14.CSV", "2026-12-15");
    ASSERT_TRUE(restore.restored) << restore.error;
    EXPECT_EQ(restore.keptCopy, "partage/CIM2026-2026-12-15.CSV");
    EXPECT_TRUE(fs::is_symlink("CIM97.CSV"));
    EXPECT_EQ(FilesHere(), (std::vector<std::string>{"CIM97.CSV", "partage"}));
    EXPECT_EQ(Contents("partage"), (std::map<std::string, std::string>{{"CIM2026-2026-12-14.CSV", kLastYear},
                                                                       {"CIM2026-2026-12-15.CSV", kThisYear},
                                                                       {"CIM2026.CSV", kLastYear}}));
    EXPECT_EQ(restore.changes.counts, (BaseChangeCounts{1, 2, 1}));
}

// The lock taken as another writer takes it, with what it tells of itself.
class ForeignLock {
public:
    explicit ForeignLock(const std::string& record)
        : fd_(::open(".CIM97.CSV-verrou", O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644)) {
        struct flock whole {};
        whole.l_type = F_WRLCK;
        whole.l_whence = SEEK_SET;
        EXPECT_EQ(::fcntl(fd_, F_OFD_SETLK, &whole), 0);
        EXPECT_EQ(::write(fd_, record.data(), record.size()), static_cast<ssize_t>(record.size()));
    }
    ~ForeignLock() { ::close(fd_); }
    ForeignLock(const ForeignLock&) = delete;
    ForeignLock& operator=(const ForeignLock&) = delete;

private:
    int fd_;
};

// As root a folder without write access stops nothing: the test then gives up its rights.
void DropWriteAccess() {
    ASSERT_EQ(::chmod(".", 0555), 0);
    if (::geteuid() == 0) {
        ASSERT_EQ(::seteuid(65534), 0);
    }
}

void GiveWriteAccessBack() {
    if (::getuid() == 0) {
        ASSERT_EQ(::seteuid(0), 0);
    }
    ASSERT_EQ(::chmod(".", 0755), 0);
}

struct RefusalCase {
    const char* name;
    std::function<void()> prepare;  // in the working folder, which holds the files below
    const char* copy;
    const char* failedFile;
    const char* error;
    std::function<void()> undo = [] {};
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class BaseRestoreRefusalTest : public testing::InTempDir, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(BaseRestoreRefusalTest, RefusedWithTheFileNamedAndNothingChanged) {
    const RefusalCase& c = GetParam();
    WriteFile("CIM97.CSV", kThisYear);
    WriteFile("CIM97-2026-12-14.CSV", kLastYear);
    WriteFile("CIM97-2026-12-12.CSV", std::string("A00;CHOLERA\r\nA01;\0\0\0\0\r\n", 22));
    WriteFile("CIM97-2026-12-11.CSV", "");
    fs::create_directory("CIM97-2026-12-13.CSV");
    WriteFile("CDAM97-2026-12-14.CSV", "AAFA001;ACTE\r\n");
    c.prepare();
    const std::map<std::string, std::string> before = Contents();
    const BaseRestore restore = RestoreBase("CIM97.CSV", c.copy, "2026-12-15", std::chrono::milliseconds(20));
    c.undo();
    EXPECT_FALSE(restore.restored);
    EXPECT_EQ(restore.error, c.error);
    EXPECT_EQ(restore.failedFile, c.failedFile);
    EXPECT_EQ(restore.keptCopy, "");
    EXPECT_EQ(Contents(), before);
    EXPECT_EQ(RestoreSummary("CIM97.CSV", restore), "");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BaseRestoreRefusalTest,
    ::testing::Values(
        RefusalCase{"AnotherBasesCopy", [] {}, "CDAM97-2026-12-14.CSV", "CDAM97-2026-12-14.CSV",
                    "« CDAM97-2026-12-14.CSV » n'est pas une copie datée de la base « CIM97.CSV » : ses copies "
                    "s'appellent « CIM97-AAAA-MM-JJ.CSV », « CIM97-AAAA-MM-JJ-2.CSV »…"},
        RefusalCase{"TheBaseItself", [] {}, "CIM97.CSV", "CIM97.CSV",
                    "« CIM97.CSV » n'est pas une copie datée de la base « CIM97.CSV » : ses copies s'appellent « "
                    "CIM97-AAAA-MM-JJ.CSV », « CIM97-AAAA-MM-JJ-2.CSV »…"},
        RefusalCase{"NoSuchCopy", [] {}, "CIM97-2026-12-01.CSV", "CIM97-2026-12-01.CSV",
                    "la base « CIM97.CSV » n'a pas de copie datée « CIM97-2026-12-01.CSV »"},
        RefusalCase{"ACopyElsewhere",
                    [] {
                        fs::create_directory("ailleurs");
                        WriteFile("ailleurs/CIM97-2026-12-14.CSV", kLastYear);
                    },
                    "ailleurs/CIM97-2026-12-14.CSV", "ailleurs/CIM97-2026-12-14.CSV",
                    "la base « CIM97.CSV » n'a pas de copie datée « ailleurs/CIM97-2026-12-14.CSV »"},
        RefusalCase{"AFolder", [] {}, "CIM97-2026-12-13.CSV", "CIM97-2026-12-13.CSV",
                    "la copie « CIM97-2026-12-13.CSV » n'est pas une base : c'est un dossier, pas un fichier"},
        RefusalCase{"APipe", [] { ASSERT_EQ(::mkfifo("CIM97-2026-12-10.CSV", 0644), 0); }, "CIM97-2026-12-10.CSV",
                    "CIM97-2026-12-10.CSV",
                    "la copie « CIM97-2026-12-10.CSV » n'est pas une base : ce n'est pas un fichier ordinaire"},
        RefusalCase{"Binary", [] {}, "CIM97-2026-12-12.CSV", "CIM97-2026-12-12.CSV",
                    "la copie « CIM97-2026-12-12.CSV » n'est pas une base : elle contient des octets nuls (un "
                    "fichier binaire)"},
        RefusalCase{"Empty", [] {}, "CIM97-2026-12-11.CSV", "CIM97-2026-12-11.CSV",
                    "la copie « CIM97-2026-12-11.CSV » est vide : elle ne peut pas remplacer la base « CIM97.CSV »"},
        RefusalCase{"FolderWithoutWriteAccess", DropWriteAccess, "CIM97-2026-12-14.CSV", "CIM97.CSV",
                    "la base « CIM97.CSV » ne peut pas être remplacée : permission refusée", GiveWriteAccessBack}),
    [](const auto& param) { return std::string(param.param.name); });

// A base another writer holds is refused once the wait is over, with the holder named; its lock
// file and what it wrote there stay as they were.
TEST_F(BaseRestoreTest, ABaseHeldByAnotherWriterIsRefusedWithTheHolderNamed) {
    WriteFile("CIM97.CSV", kThisYear);
    WriteFile("CIM97-2026-12-14.CSV", kLastYear);
    const std::string record =
        "utilisateur=amelie\necrit=import\nprocessus=4242\nhote=poste-dim\ndebut=2026-12-14 10:32:05\n";
    const ForeignLock held(record);
    const std::map<std::string, std::string> before = Contents();
    const BaseRestore restore =
        RestoreBase("CIM97.CSV", "CIM97-2026-12-14.CSV", "2026-12-15", std::chrono::milliseconds(20));
    EXPECT_FALSE(restore.restored);
    EXPECT_EQ(restore.error,
              "la base « CIM97.CSV » ne peut pas être remplacée : elle est en cours d'écriture : amelie y importe une "
              "liste (commencé le 14/12/2026 à 10:32:05, processus 4242 sur poste-dim) ; réessayez quand ce sera fini");
    EXPECT_EQ(restore.failedFile, "CIM97.CSV");
    EXPECT_EQ(Contents(), before);
}

// A restore holds the lock as a writer of its own: a writer that waits for it is told so.
TEST_F(BaseRestoreTest, ARestoresLockTellsWhatItDoes) {
    WriteFile("CIM97.CSV", kThisYear);
    BaseLock held;
    ASSERT_TRUE(held.Take("CIM97.CSV", BaseWriter::Restore, std::chrono::milliseconds(0))) << held.Error();
    BaseLock waiting;
    EXPECT_FALSE(waiting.Take("CIM97.CSV", BaseWriter::Import, std::chrono::milliseconds(20)));
    EXPECT_TRUE(waiting.TakenByAnother());
    EXPECT_NE(waiting.Error().find(" y remet une copie datée (commencé le "), std::string::npos) << waiting.Error();
}

}  // namespace
}  // namespace talvane
