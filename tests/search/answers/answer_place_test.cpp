// Where the answers of a working folder are kept: the user's state folder, one folder per working
// folder, its rights whatever the umask, what makes a folder shared, which refusals send the
// answers there.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <regex>
#include <string>

#include "AnswerPlace.h"
#include "AnswerTestSupport.h"

namespace talvane {
namespace {

namespace fs = std::filesystem;
using testing::ModeOf;

// Covers the choice of the answers' place in three steps: where the state folder lies, how a
// working folder's path becomes a folder under it, and what preparing that folder leaves on disk.
// The first tests work on environment variables, path strings and errno values alone. The later
// ones make real folders and read their modes back, under a temporary folder and a state folder of
// their own. Umask and environment belong to the whole process, so the fixtures put back what a
// test changes.
struct StateCase {
    const char* name;
    std::optional<std::string> stateHome;
    std::optional<std::string> home;
    std::string expected;
};

class UserStateFolderTest : public ::testing::TestWithParam<StateCase> {
protected:
    // The values are copied into strings, because a later setenv may invalidate the pointer getenv
    // returned.
    void SetUp() override {
        for (const char* name : {"XDG_STATE_HOME", "HOME"}) {
            const char* value = std::getenv(name);
            saved_.emplace_back(name, value != nullptr ? std::optional<std::string>(value) : std::nullopt);
        }
    }
    // Runs even when an expectation failed, so later tests in the same process see the environment
    // they started with.
    void TearDown() override {
        for (const auto& [name, value] : saved_)
            value ? ::setenv(name.c_str(), value->c_str(), 1) : ::unsetenv(name.c_str());
    }

private:
    // An empty optional means the variable was unset, which is not the same as set to an empty
    // text: the first is restored with unsetenv.
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_P(UserStateFolderTest, FollowsTheDesktopsRules) {
    const StateCase& c = GetParam();
    // Both variables are either set or removed in each case, so nothing from the environment of
    // the test run leaks in.
    c.stateHome ? ::setenv("XDG_STATE_HOME", c.stateHome->c_str(), 1) : ::unsetenv("XDG_STATE_HOME");
    c.home ? ::setenv("HOME", c.home->c_str(), 1) : ::unsetenv("HOME");
    EXPECT_EQ(UserStateFolder(), c.expected);
}

// An empty XDG_STATE_HOME counts as unset. A final slash is not doubled: "/srv/etat/" gives
// "/srv/etat/talvane", and a HOME of "/home/a/" gives "/home/a/.local/state/talvane". Without HOME
// the default starts at the root.
INSTANTIATE_TEST_SUITE_P(
    Cases, UserStateFolderTest,
    ::testing::Values(StateCase{"set", "/srv/etat", "/home/a", "/srv/etat/talvane"},
                      StateCase{"set_with_slash", "/srv/etat/", "/home/a", "/srv/etat/talvane"},
                      StateCase{"empty", "", "/home/a", "/home/a/.local/state/talvane"},
                      StateCase{"unset", std::nullopt, "/home/a/", "/home/a/.local/state/talvane"},
                      // A relative path is no state folder (the desktop's rules): the default stands.
                      StateCase{"relative", "etat", "/home/a", "/home/a/.local/state/talvane"},
                      StateCase{"no_home", std::nullopt, std::nullopt, "/.local/state/talvane"}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(AnswerPlaceTest, OneFolderPerWorkingFolderNamedFromItsPath) {
    const AnswerPlace first = PlaceOf("/srv/partage/bases", "/home/a/.local/state/talvane");
    const AnswerPlace again = PlaceOf("/srv/partage/bases", "/home/a/.local/state/talvane");
    const AnswerPlace other = PlaceOf("/srv/partage/bases2", "/home/a/.local/state/talvane");
    EXPECT_EQ(first.ownFolder, again.ownFolder);
    // One path is the start of the other, so a name made from only part of the path could confuse
    // them.
    EXPECT_NE(first.ownFolder, other.ownFolder);
    // The name is exactly sixteen lowercase hexadecimal digits, so no slash or accent of the
    // working folder's path reaches it.
    EXPECT_TRUE(std::regex_match(first.ownFolder, std::regex("/home/a/\\.local/state/talvane/[0-9a-f]{16}")))
        << first.ownFolder;
    EXPECT_EQ(first.OwnAnswersFile(), first.ownFolder + "/OUT.CSV");
    EXPECT_EQ(first.workFolder, "/srv/partage/bases");
    // Without a working folder's path there is no place, and Known() is how a caller finds out.
    EXPECT_FALSE(PlaceOf("", "/home/a/.local/state/talvane").Known());
}

TEST(AnswerPlaceTest, OnlyRefusedRightsAndReadOnlyMediaSendTheAnswersElsewhere) {
    // A full disk or quota, a folder in the file's way, a missing folder and an input/output error
    // are failures to report, not refusals: they must not move the answers.
    const std::pair<int, bool> cases[] = {{EACCES, true},  {EPERM, true},   {EROFS, true},   {EISDIR, false},
                                          {ENOSPC, false}, {ENOENT, false}, {EDQUOT, false}, {EIO, false}};
    for (const auto& [error, refuses] : cases) EXPECT_EQ(RefusesNewFiles(error), refuses) << "errno " << error;
}

struct SharedCase {
    const char* name;
    mode_t mode;
    bool someoneElses;
    bool shared;
};

// The folder fixture is already a gtest fixture, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class SharedFolderTest : public testing::InTempDirWithState, public ::testing::WithParamInterface<SharedCase> {};

TEST_P(SharedFolderTest, OthersMayWriteOrItIsNotTheUsers) {
    const SharedCase& c = GetParam();
    if (c.someoneElses && !testing::CanGiveFilesAway()) GTEST_SKIP() << "only root can give a folder to another user";
    ASSERT_EQ(::mkdir("equipe", 0700), 0);
    // mkdir filters its mode through the umask, chmod does not: under the fixture's 022, asking
    // mkdir for 0775 would give 0755 and the case would test nothing.
    ASSERT_EQ(::chmod("equipe", c.mode), 0);
    if (c.someoneElses) {
        // A group of -1 leaves the group as it is, so only the owner differs from the other cases.
        ASSERT_EQ(::chown("equipe", testing::kOtherUser, static_cast<gid_t>(-1)), 0);
    }
    EXPECT_EQ(PlaceOf(fs::absolute("equipe").string(), StateFolder()).shared, c.shared);
}

// One write bit for the group or for others is enough, and the sticky bit does not make up for it.
// A folder owned by someone else is shared even at 0755, while the user's own 0555 is not.
INSTANTIATE_TEST_SUITE_P(Cases, SharedFolderTest,
                         ::testing::Values(SharedCase{"own_private", 0700, false, false},
                                           SharedCase{"own_readable", 0755, false, false},
                                           SharedCase{"own_read_only", 0555, false, false},
                                           SharedCase{"group_writes", 0775, false, true},
                                           SharedCase{"others_write", 0757, false, true},
                                           SharedCase{"everyone_writes_sticky", 01777, false, true},
                                           SharedCase{"someone_elses", 0755, true, true}),
                         [](const auto& param) { return std::string(param.param.name); });

// The parameter is the umask in force while the folders are made.
class PrepareOwnFolderTest : public testing::InTempDirWithState, public ::testing::WithParamInterface<mode_t> {};

TEST_P(PrepareOwnFolderTest, FoldersArePrivateAndNameTheWorkingFolderWhateverTheUmask) {
    ::umask(GetParam());
    const AnswerPlace place = PlaceOfCurrentFolder();
    ASSERT_TRUE(place.Known());
    EXPECT_EQ(place.workFolder, fs::current_path().string());
    std::string reason;
    ASSERT_TRUE(PrepareOwnFolder(place, reason)) << reason;
    // The fixture leaves even $XDG_STATE_HOME missing, so this first call has to make the parents
    // as well.
    EXPECT_EQ(ModeOf(StateFolder()), 0700u);
    EXPECT_EQ(ModeOf(place.ownFolder), 0700u);
    EXPECT_EQ(fs::path(place.ownFolder).parent_path(), fs::path(StateFolder()));
    // The folder's name cannot be read back as a path, so this text file tells a person which
    // working folder it serves.
    const std::string nameFile = place.ownFolder + "/dossier.txt";
    EXPECT_EQ(ModeOf(nameFile), 0600u);
    EXPECT_EQ(testing::ReadFile(nameFile), "Réponses de Talvane pour le dossier : " + place.workFolder + "\n");
    // Once more: nothing changes, the folders loosened since are private again.
    ASSERT_EQ(::chmod(place.ownFolder.c_str(), 0755), 0);
    ASSERT_TRUE(PrepareOwnFolder(place, reason)) << reason;
    EXPECT_EQ(ModeOf(place.ownFolder), 0700u);
}

// With 077 a folder asked for at 0777 would come out 0700 by luck; 022 would give 0755 and 0 would
// give 0777, which shows a mode left to the umask.
INSTANTIATE_TEST_SUITE_P(Umasks, PrepareOwnFolderTest, ::testing::Values(mode_t{0}, mode_t{022}, mode_t{077}));

class OwnFolderTest : public testing::InTempDirWithState {};

TEST_F(OwnFolderTest, ALinkOrAFileInTheFoldersPlaceIsRefusedWithItsName) {
    const AnswerPlace place = PlaceOfCurrentFolder();
    // Only the parent is made, which leaves the own folder's name free for the link.
    fs::create_directories(StateFolder());
    fs::create_directory("ailleurs");
    // The link leads to a real folder of this same user, so a check that followed it would find
    // nothing wrong.
    fs::create_directory_symlink(fs::absolute("ailleurs"), place.ownFolder);
    std::string reason;
    EXPECT_FALSE(PrepareOwnFolder(place, reason));
    EXPECT_EQ(reason, "« " + place.ownFolder + " » n'est pas un dossier à vous");
    EXPECT_TRUE(fs::is_empty("ailleurs"));

    // Removes the link itself, not the folder it leads to.
    fs::remove(place.ownFolder);
    testing::WriteFile(place.ownFolder, "pas un dossier");
    EXPECT_FALSE(PrepareOwnFolder(place, reason));
    EXPECT_EQ(reason, "« " + place.ownFolder + " » n'est pas un dossier à vous");
}

TEST_F(OwnFolderTest, KeptElsewhereNoticeNamesBothFolders) {
    const AnswerPlace place = PlaceOf("/srv/bases", StateFolder());
    EXPECT_EQ(KeptElsewhereNotice(place),
              "le dossier « /srv/bases » n'accepte pas de nouveau fichier : les réponses "
              "sont gardées dans « " +
                  place.ownFolder + "/OUT.CSV »");
}

}  // namespace
}  // namespace talvane
