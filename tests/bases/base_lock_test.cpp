// The lock beside a base: its rights where a team shares the folder, a lock file left behind, the
// files of the folder's other writers, and other users meeting it.

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "BaseLock.h"
#include "BaseReplace.h"
#include "TempFolder.h"

namespace talvane {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;
using testing::FilesHere;
using testing::ReadFile;
using testing::WriteFile;

class BaseLockTest : public testing::InTempDir {};

TEST(LockFileNameTest, HiddenBesideTheBase) {
    EXPECT_EQ(LockFileName("CIM97.CSV"), ".CIM97.CSV-verrou");
    EXPECT_EQ(LockFileName("bases/CDAM97.CSV"), "bases/.CDAM97.CSV-verrou");
    EXPECT_EQ(LockFileName("/srv/partage.2026/BASE"), "/srv/partage.2026/.BASE-verrou");
}

struct RightsCase {
    const char* name;
    mode_t folder;
    mode_t umask;
    mode_t lockFile;
};

void PrintTo(const RightsCase& c, std::ostream* os) { *os << c.name; }

class BaseLockRightsTest : public testing::InTempDir, public ::testing::WithParamInterface<RightsCase> {};

// Whoever may write the folder may take the lock; the umask decides the rest.
TEST_P(BaseLockRightsTest, TheLockFileOpensToThoseWhoMayWriteTheFolder) {
    const RightsCase& c = GetParam();
    fs::create_directory("equipe");
    ASSERT_EQ(::chmod("equipe", c.folder), 0);
    const mode_t previous = ::umask(c.umask);
    BaseLock lock;
    const bool taken = lock.Take("equipe/CIM97.CSV", BaseWriter::Import, milliseconds(0));
    ::umask(previous);
    ASSERT_TRUE(taken) << lock.Error();
    struct stat seen {};
    ASSERT_EQ(::stat("equipe/.CIM97.CSV-verrou", &seen), 0);
    EXPECT_EQ(seen.st_mode & 07777, c.lockFile);
}

INSTANTIATE_TEST_SUITE_P(Cases, BaseLockRightsTest,
                         ::testing::Values(RightsCase{"OwnFolder", 0755, 022, 0644},
                                           RightsCase{"OwnFolderStrictUmask", 0700, 077, 0600},
                                           RightsCase{"TeamFolder", 0775, 022, 0664},
                                           RightsCase{"TeamFolderStrictUmask", 02770, 077, 0660},
                                           RightsCase{"EveryonesFolder", 01777, 022, 0666}),
                         [](const auto& param) { return std::string(param.param.name); });

// A writer that ended without letting go left its file and its record: the lock went with it,
// the next writer takes it at once and leaves nothing behind.
TEST_F(BaseLockTest, ALockFileLeftBehindMeansNothing) {
    WriteFile("CIM97.CSV", "A00;OLD\r\n");
    WriteFile(".CIM97.CSV-verrou",
              "utilisateur=amelie\necrit=import\nprocessus=4242\nhote=poste-dim\ndebut=2026-12-14 10:32:05\n");
    BaseReplace base;
    base.SetLockWait(milliseconds(0));  // nothing to wait for
    ASSERT_TRUE(base.Begin("CIM97.CSV")) << base.Error();
    EXPECT_TRUE(base.AppendLine("A00;NEW"));
    ASSERT_TRUE(base.Commit("2026-12-14")) << base.Error();
    EXPECT_EQ(ReadFile("CIM97.CSV"), "A00;NEW\r\n");
    EXPECT_EQ(FilesHere(), (std::vector<std::string>{"CIM97-2026-12-14.CSV", "CIM97.CSV"}));
}

// Another base of the folder whose name starts the same ("CIM97" beside "CIM97.CSV") clears its
// own leftovers, never the lock another writer holds.
TEST_F(BaseLockTest, AnotherBasesWriterLeavesTheLockAlone) {
    WriteFile("CIM97.CSV", "A00;OLD\r\n");
    BaseLock held;
    ASSERT_TRUE(held.Take("CIM97.CSV", BaseWriter::Editor, milliseconds(0))) << held.Error();
    BaseReplace other;
    ASSERT_TRUE(other.Begin("CIM97")) << other.Error();
    EXPECT_TRUE(other.AppendLine("Z00;AUTRE"));
    ASSERT_TRUE(other.Commit("2026-12-14")) << other.Error();
    EXPECT_TRUE(fs::exists(".CIM97.CSV-verrou"));

    BaseReplace base;
    base.SetLockWait(milliseconds(0));
    EXPECT_FALSE(base.Begin("CIM97.CSV"));
    EXPECT_NE(base.Error().find("l'enregistre depuis l'éditeur de bases"), std::string::npos) << base.Error();
}

// Another user writing the base meets the lock too (as root, the test takes the part of a user
// without its rights).
TEST_F(BaseLockTest, AnotherUserMeetsTheLock) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs two users: run as root to take the second one's part";
    fs::create_directory("equipe");
    ASSERT_EQ(::chmod("equipe", 0777), 0);
    WriteFile("equipe/CIM97.CSV", "A00;OLD\r\n");
    ASSERT_EQ(::chmod("equipe/CIM97.CSV", 0666), 0);
    BaseLock held;
    ASSERT_TRUE(held.Take("equipe/CIM97.CSV", BaseWriter::Import, milliseconds(0))) << held.Error();
    ASSERT_EQ(::seteuid(65534), 0);
    BaseReplace base;
    base.SetLockWait(milliseconds(20));
    const bool begun = base.Begin("equipe/CIM97.CSV", BaseWriter::Editor);
    ASSERT_EQ(::seteuid(0), 0);
    EXPECT_FALSE(begun);
    EXPECT_TRUE(base.Error().starts_with("elle est en cours d'écriture : root y importe une liste")) << base.Error();
    EXPECT_EQ(ReadFile("equipe/CIM97.CSV"), "A00;OLD\r\n");
}

}  // namespace
}  // namespace talvane
