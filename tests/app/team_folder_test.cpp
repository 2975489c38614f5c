// The terminal in team folders, run by two ordinary accounts the test makes (root ignores a
// folder's rights): a read-only folder of bases, where the answers go to each coder's own folder,
// and a folder two coders share, where each narrowing gets that coder's own answers or the plain
// refusal, with umask 022 and 077 alike.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "TestAccounts.h"

namespace talvane {
namespace {

namespace fs = std::filesystem;
using testing::AccountRun;
using testing::TestAccount;
using testing::TestAccounts;

constexpr const char* kBase =
    "S82;FRACTURE DE LA CHEVILLE\r\n"
    "S72;FRACTURE DU FEMUR\r\n"
    "S93;LUXATION DE LA CHEVILLE\r\n"
    "S43;LUXATION DE L'EPAULE\r\n";
constexpr const char* kFractureAnkle = "S82;fracture de la cheville\n";
constexpr const char* kLuxationAnkle = "S93;luxation de la cheville\n";

mode_t ModeOf(const std::string& name) {
    struct stat status {};
    return ::lstat(name.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
}

class TeamFolderTest : public ::testing::TestWithParam<mode_t> {
protected:
    void SetUp() override {
        if (const std::string why = TestAccounts::WhyNot(); !why.empty()) GTEST_SKIP() << why;
        char name[] = "/tmp/talvane-equipe-XXXXXX";
        ASSERT_NE(::mkdtemp(name), nullptr);
        root_ = name;
        ASSERT_EQ(::chmod(root_.c_str(), 0755), 0);
        accounts_.emplace();
        a_ = accounts_->Make("a", root_);
        b_ = accounts_->Make("b", root_);
        if (!a_ || !b_) GTEST_SKIP() << "useradd could not make the coders' accounts";
    }
    void TearDown() override {
        accounts_.reset();
        std::error_code ignored;
        if (!root_.empty()) fs::remove_all(root_, ignored);
    }

    // A folder of bases owned by root with these rights, its base readable by all.
    std::string Folder(const char* name, mode_t mode) {
        const std::string folder = root_ + "/" + name;
        fs::create_directory(folder);
        std::ofstream(folder + "/CIM97.CSV", std::ios::binary) << kBase;
        ::chmod((folder + "/CIM97.CSV").c_str(), 0644);
        ::chmod(folder.c_str(), mode);
        return folder;
    }

    AccountRun Talvane(const TestAccount& coder, const std::string& folder, std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), {TALVANE_PROGRAM, "cherche"});
        return TestAccounts::Run(coder, GetParam(), folder, arguments);
    }

    std::string root_;
    std::optional<TestAccounts> accounts_;
    std::optional<TestAccount> a_, b_;
};

TEST_P(TeamFolderTest, AReadOnlyFolderKeepsEachCodersAnswersInTheirOwnFolder) {
    const std::string folder = Folder("lecture", 0755);
    const AccountRun stored = Talvane(*a_, folder, {"--stocker", "FRACTURE"});
    ASSERT_EQ(stored.status, 0) << stored.err;
    EXPECT_EQ(stored.out, "S82;fracture de la cheville\nS72;fracture du femur\n");
    // One line on standard error names the folder and where the answers went.
    const std::regex said("talvane cherche : le dossier « " + folder +
                          " » n'accepte pas de nouveau fichier : les réponses sont gardées dans « (" + a_->home +
                          "/\\.local/state/talvane/[0-9a-f]{16})/OUT\\.CSV »\\.\n");
    std::smatch kept;
    ASSERT_TRUE(std::regex_match(stored.err, kept, said)) << stored.err;
    EXPECT_FALSE(fs::exists(folder + "/OUT.CSV"));
    const std::string own = kept[1];
    EXPECT_EQ(testing::ReadWhole(own + "/OUT.CSV"), "S82;FRACTURE DE LA CHEVILLE\r\nS72;FRACTURE DU FEMUR\r\n");
    EXPECT_EQ(ModeOf(own + "/OUT.CSV"), 0600u);
    EXPECT_EQ(ModeOf(own), 0700u);
    EXPECT_EQ(ModeOf(a_->home + "/.local/state/talvane"), 0700u);
    EXPECT_EQ(ModeOf(own + "/recu"), 0600u);
    EXPECT_EQ(testing::ReadWhole(own + "/dossier.txt"), "Réponses de Talvane pour le dossier : " + folder + "\n");

    const AccountRun narrowed = Talvane(*a_, folder, {"--reponses", "CHEVILLE"});
    EXPECT_EQ(narrowed.status, 0) << narrowed.err;
    EXPECT_EQ(narrowed.out, kFractureAnkle);
    EXPECT_EQ(narrowed.err, "");
    // The other coder has no answers yet: they are never A's.
    const AccountRun other = Talvane(*b_, folder, {"--reponses", "CHEVILLE"});
    EXPECT_EQ(other.status, 2);
    EXPECT_EQ(other.out, "");
    EXPECT_NE(other.err.find("impossible d'ouvrir « OUT.CSV »"), std::string::npos) << other.err;
}

TEST_P(TeamFolderTest, WhenTheCodersOwnFolderCannotBeWrittenEitherTheSearchIsRefusedAsBefore) {
    const std::string folder = Folder("lecture", 0755);
    ASSERT_EQ(::chmod(a_->home.c_str(), 0500), 0);
    const AccountRun stored = Talvane(*a_, folder, {"--stocker", "FRACTURE"});
    EXPECT_EQ(stored.status, 2);
    EXPECT_EQ(stored.out, "");
    EXPECT_EQ(stored.err, "talvane cherche : impossible d'écrire les réponses dans « OUT.CSV » (dossier " + folder +
                              ") : permission refusée.\n");
    EXPECT_FALSE(fs::exists(a_->home + "/.local"));
}

TEST_P(TeamFolderTest, InASharedFolderEachCoderNarrowsTheirOwnAnswers) {
    const std::string folder = Folder("equipe", 0777);
    ASSERT_EQ(Talvane(*a_, folder, {"--stocker", "FRACTURE"}).status, 0);
    ASSERT_EQ(Talvane(*b_, folder, {"--stocker", "LUXATION"}).status, 0);

    // A's OUT.CSV is now B's: A reads the private copy of their own answers, and is told so.
    AccountRun narrowed = Talvane(*a_, folder, {"--reponses", "CHEVILLE"});
    EXPECT_EQ(narrowed.status, 0) << narrowed.err;
    EXPECT_EQ(narrowed.out, kFractureAnkle);
    EXPECT_TRUE(narrowed.err.starts_with("talvane cherche : « OUT.CSV » a été remplacé par l'utilisateur " + b_->name +
                                         ", le "))
        << narrowed.err;
    EXPECT_NE(narrowed.err.find(" : vos réponses sont lues dans votre copie « " + a_->home + "/.local/state/talvane/"),
              std::string::npos)
        << narrowed.err;
    // B's own answers are the folder's: read as they are, without a word.
    narrowed = Talvane(*b_, folder, {"--reponses", "CHEVILLE"});
    EXPECT_EQ(narrowed.status, 0) << narrowed.err;
    EXPECT_EQ(narrowed.out, kLuxationAnkle);
    EXPECT_EQ(narrowed.err, "");

    // A searches again: then B is the one who reads a copy.
    ASSERT_EQ(Talvane(*a_, folder, {"--stocker", "FRACTURE"}).status, 0);
    narrowed = Talvane(*b_, folder, {"--reponses", "CHEVILLE"});
    EXPECT_EQ(narrowed.out, kLuxationAnkle);
    EXPECT_NE(narrowed.err.find("remplacé par l'utilisateur " + a_->name), std::string::npos) << narrowed.err;
    narrowed = Talvane(*a_, folder, {"--reponses", "CHEVILLE"});
    EXPECT_EQ(narrowed.out, kFractureAnkle);
    EXPECT_EQ(narrowed.err, "");

    // Without a copy of their own, B gets the plain refusal, never A's answers.
    for (const auto& entry : fs::recursive_directory_iterator(b_->home + "/.local/state/talvane"))
        if (entry.path().filename() == "OUT.CSV") fs::remove(entry.path());
    narrowed = Talvane(*b_, folder, {"--reponses", "CHEVILLE"});
    EXPECT_EQ(narrowed.status, 2);
    EXPECT_EQ(narrowed.out, "");
    const std::regex refusal(
        "talvane cherche : « OUT\\.CSV » ne contient pas les réponses de votre dernière "
        "recherche : il a été écrit par l'utilisateur " +
        a_->name +
        ", le [0-9]{2}/[0-9]{2}/[0-9]{4} à [0-9]{2}:[0-9]{2}\\. Refaites la recherche dans les "
        "Diagnostics ou les Actes avant de l'affiner\\.\n");
    EXPECT_TRUE(std::regex_match(narrowed.err, refusal)) << narrowed.err;
    // --base OUT.CSV still reads that file as named, whoever wrote it, as far as its rights allow.
    narrowed = Talvane(*b_, folder, {"--base", "OUT.CSV", "CHEVILLE"});
    if (GetParam() == 022) {
        EXPECT_EQ(narrowed.out, kFractureAnkle);
    } else {
        EXPECT_EQ(narrowed.status, 2);
        EXPECT_NE(narrowed.err.find("permission refusée"), std::string::npos) << narrowed.err;
    }
}

TEST_P(TeamFolderTest, InAStickySharedFolderTheSecondCodersAnswersGoToTheirOwnFolder) {
    // As /tmp: anyone may write, but only a file's owner may replace it. B cannot rename over A's
    // OUT.CSV, so B's answers are kept in B's folder from the start instead of failing at the end.
    const std::string folder = Folder("equipe", 01777);
    ASSERT_EQ(Talvane(*a_, folder, {"--stocker", "FRACTURE"}).status, 0);
    const AccountRun stored = Talvane(*b_, folder, {"--stocker", "LUXATION"});
    EXPECT_EQ(stored.status, 0) << stored.err;
    EXPECT_NE(stored.err.find(b_->home + "/.local/state/talvane/"), std::string::npos) << stored.err;

    AccountRun narrowed = Talvane(*b_, folder, {"--reponses", "CHEVILLE"});
    EXPECT_EQ(narrowed.status, 0) << narrowed.err;
    EXPECT_EQ(narrowed.out, kLuxationAnkle);
    narrowed = Talvane(*a_, folder, {"--reponses", "CHEVILLE"});
    EXPECT_EQ(narrowed.status, 0) << narrowed.err;
    EXPECT_EQ(narrowed.out, kFractureAnkle);
    EXPECT_EQ(narrowed.err, "");
}

TEST_P(TeamFolderTest, AnOldOutCsvOfAnotherCoderIsNeverNarrowed) {
    const std::string folder = Folder("equipe", 0777);
    // B's answers, from before receipts: B's own file, and no receipt of A's.
    ASSERT_EQ(Talvane(*b_, folder, {"--stocker", "LUXATION"}).status, 0);
    const AccountRun narrowed = Talvane(*a_, folder, {"--reponses", "CHEVILLE"});
    EXPECT_EQ(narrowed.status, 2);
    EXPECT_EQ(narrowed.out, "");
    EXPECT_NE(narrowed.err.find("il a été écrit par l'utilisateur " + b_->name), std::string::npos) << narrowed.err;
}

INSTANTIATE_TEST_SUITE_P(Umasks, TeamFolderTest, ::testing::Values(mode_t{022}, mode_t{077}),
                         [](const auto& param) { return "umask0" + std::to_string(param.param == 022 ? 22 : 77); });

}  // namespace
}  // namespace talvane
