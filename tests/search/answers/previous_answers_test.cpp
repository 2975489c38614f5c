// Which answers a narrowing reads: the receipt of this user's last store, what it says of the file
// written, the copy a shared folder keeps, and the plain refusal when "OUT.CSV" is someone else's.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <string>

#include "AnswerFile.h"
#include "AnswerPlace.h"
#include "AnswerReceipt.h"
#include "AnswerTestSupport.h"
#include "PreviousAnswers.h"

namespace talvane {
namespace {

using testing::ModeOf;
using testing::ReadFile;
using testing::WriteFile;

// Follows a user's answers from the file written, through the receipt that identifies it, to the
// choice a narrowing makes. The receipt tests check the round trip, the rejection of malformed
// text and the identities AnswerFile reports. The narrowing tests then arrange a folder by hand,
// with a receipt made from IdentityOf, and alter the files afterwards so that they no longer match
// it. IdentityOf uses lstat, so a link would be identified as itself and not as its target.
FileIdentity IdentityOf(const std::string& name) {
    struct stat status {};
    EXPECT_EQ(::lstat(name.c_str(), &status), 0) << name;
    return FileIdentity::Of(status);
}

class ReceiptTest : public testing::InTempDirWithState {
protected:
    // The base goes first: it sets the XDG_STATE_HOME from which the place is worked out. The own
    // folder must then exist, since the tests write files straight into it.
    void SetUp() override {
        InTempDirWithState::SetUp();
        place_ = PlaceOfCurrentFolder();
        std::string reason;
        ASSERT_TRUE(PrepareOwnFolder(place_, reason)) << reason;
    }
    AnswerPlace place_;
};

// The umask is cleared so that the 0600 expected below can only come from the writer.
TEST_F(ReceiptTest, WrittenPrivateAndReadBackAsWritten) {
    ::umask(0);
    // The large values need exact 64-bit integers: 18446744073709551615 is the largest unsigned
    // one, and the nineteen-digit number would lose digits in a double. The receipt with a copy
    // comes before one without, and all go to the same path, so a copy left over from the previous
    // write would show.
    const AnswerReceipt receipts[] = {
        {AnswerReceipt::Where::WorkFolder, {2049, 131, 24, 1'741'939'200'123'456'789}, std::nullopt},
        {AnswerReceipt::Where::WorkFolder, {2049, 131, 24, 17}, FileIdentity{66, 5, 24, 18}},
        {AnswerReceipt::Where::OwnFolder, {18446744073709551615ULL, 1, 0, 0}, std::nullopt},
    };
    for (const AnswerReceipt& written : receipts) {
        ASSERT_TRUE(WriteReceipt(place_, written));
        EXPECT_EQ(ModeOf(place_.ReceiptFile()), 0600u);
        const std::optional<AnswerReceipt> read = ReadReceipt(place_);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->where, written.where);
        EXPECT_EQ(read->answers, written.answers);
        EXPECT_EQ(read->copy, written.copy);
    }
}

TEST_F(ReceiptTest, AnythingElseIsNoReceipt) {
    const std::string good = "talvane-recu 1\nlieu=dossier\nreponses=1 2 3 4\n";
    WriteFile(place_.ReceiptFile(), good);
    // The sound text is accepted first, so each refusal below is due to its one change and not to
    // the common part.
    EXPECT_TRUE(ReadReceipt(place_));
    // Reading is strict: another version, an unknown key or value, a missing line, three or five
    // numbers, or no final line end each make the whole receipt void. The text with a NUL byte
    // needs its length given, 15 + 14 + 17 = 46, or the string would stop at the NUL. The last one
    // is sound text followed by 2000 empty lines.
    const std::string bad[] = {
        "",
        "talvane-recu 2\nlieu=dossier\nreponses=1 2 3 4\n",
        "talvane-recu 1\nlieu=dossier\nreponses=1 2 3 4",  // cut short
        "talvane-recu 1\nlieu=ailleurs\nreponses=1 2 3 4\n",
        "talvane-recu 1\nlieu=dossier\n",
        "talvane-recu 1\nreponses=1 2 3 4\n",
        "talvane-recu 1\nlieu=dossier\nreponses=1 2 3\n",
        "talvane-recu 1\nlieu=dossier\nreponses=1 2 3 4 5\n",
        "talvane-recu 1\nlieu=dossier\nreponses=1 2 x 4\n",
        "talvane-recu 1\nlieu=dossier\nreponses=1 2 3 4\ncopie=\n",
        "talvane-recu 1\nlieu=dossier\nreponses=1 2 3 4\nautre=1\n",
        std::string("talvane-recu 1\nlieu=dossier\0\nreponses=1 2 3 4\n", 46),
        good + std::string(2000, '\n'),
    };
    // The message shows at most 80 characters, which keeps the 2000 line ends of the last text out
    // of it.
    for (const std::string& text : bad) {
        WriteFile(place_.ReceiptFile(), text);
        EXPECT_FALSE(ReadReceipt(place_)) << text.substr(0, 80);
    }
    // A missing receipt and a folder standing in its place both read as no receipt, without an
    // error to handle.
    std::filesystem::remove(place_.ReceiptFile());
    EXPECT_FALSE(ReadReceipt(place_));
    std::filesystem::create_directory(place_.ReceiptFile());
    EXPECT_FALSE(ReadReceipt(place_));
}

TEST_F(ReceiptTest, PrivateAnswersAndTheirCopyAre0600AndTellWhatTheyMade) {
    ::umask(0);
    WriteFile("OUT.CSV", "OLD;ANSWER\r\n");
    // Set explicitly because the cleared umask leaves the new file's mode to WriteFile.
    ASSERT_EQ(::chmod("OUT.CSV", 0644), 0);
    AnswerFile answers;
    ASSERT_TRUE(answers.Begin("OUT.CSV"));
    answers.KeepCopyIn(place_.OwnAnswersFile());
    ASSERT_TRUE(answers.Append("S72;FRACTURE DU FEMUR"));
    ASSERT_TRUE(answers.Commit());
    EXPECT_EQ(ReadFile("OUT.CSV"), "S72;FRACTURE DU FEMUR\r\n");
    EXPECT_EQ(ModeOf("OUT.CSV"), 0644u);  // the replaced file's rights, as always
    // What AnswerFile reports must equal what lstat finds under the final name, since a receipt
    // holding anything else would never match the file.
    EXPECT_EQ(answers.Written(), IdentityOf("OUT.CSV"));
    EXPECT_EQ(ReadFile(place_.OwnAnswersFile()), "S72;FRACTURE DU FEMUR\r\n");
    // The copy does not take the 0644 of the answers it doubles: it stays private whatever the
    // rights of the working folder's file.
    EXPECT_EQ(ModeOf(place_.OwnAnswersFile()), 0600u);
    ASSERT_TRUE(answers.CopyWritten());
    EXPECT_EQ(*answers.CopyWritten(), IdentityOf(place_.OwnAnswersFile()));

    AnswerFile own;
    ASSERT_TRUE(own.Begin(place_.OwnAnswersFile(), /*privateFile=*/true));
    // Loosened between Begin and Commit: a private file must not inherit the rights of the one it
    // replaces, as OUT.CSV does above.
    ASSERT_EQ(::chmod(place_.OwnAnswersFile().c_str(), 0666), 0);  // loosened meanwhile
    ASSERT_TRUE(own.Append("S43;LUXATION DE L'EPAULE"));
    ASSERT_TRUE(own.Commit());
    EXPECT_EQ(ModeOf(place_.OwnAnswersFile()), 0600u);
    // No copy was asked for with KeepCopyIn, so none is reported.
    EXPECT_FALSE(own.CopyWritten());
}

TEST_F(ReceiptTest, ACopyThatCannotBeWrittenLeavesTheAnswersStored) {
    AnswerFile answers;
    ASSERT_TRUE(answers.Begin("OUT.CSV"));
    // The folder "absent" is never made, so the copy is bound to fail. Commit still succeeds, and
    // the empty CopyWritten() is the only sign, which keeps a receipt from naming a copy that does
    // not exist.
    answers.KeepCopyIn("absent/OUT.CSV");
    ASSERT_TRUE(answers.Append("S72;FRACTURE DU FEMUR"));
    ASSERT_TRUE(answers.Commit());
    EXPECT_EQ(ReadFile("OUT.CSV"), "S72;FRACTURE DU FEMUR\r\n");
    EXPECT_FALSE(answers.CopyWritten());
}

// 14 March 2025 at 09:05, local time.
std::time_t March14At0905() {
    std::tm local{};
    // tm counts years from 1900 and months from 0, so 125 is 2025 and 2 is March.
    local.tm_year = 2025 - 1900;
    local.tm_mon = 2;
    local.tm_mday = 14;
    local.tm_hour = 9;
    local.tm_min = 5;
    // A negative value lets mktime work out whether summer time applies; 0 would claim that it
    // does not.
    local.tm_isdst = -1;
    return std::mktime(&local);
}

TEST(FrenchDateAndTimeTest, DayMonthYearAndTime) {
    // The time was built from local time and is shown in local time, so the text holds in any time
    // zone. Day, month, hour and minute are padded to two digits.
    EXPECT_EQ(FrenchDateAndTime(March14At0905()), "le 14/03/2025 à 09:05");
}

// One situation of the working folder and the user's folder when a narrowing starts.
struct NarrowingCase {
    const char* name;
    // Called once the own folder is ready, and before the change of owner and date, which need
    // OUT.CSV to exist.
    void (*arrange)(const AnswerPlace&);
    bool othersFile;  // "OUT.CSV" is then given to another user: only root can
    bool dated;       // "OUT.CSV" is then dated 14/03/2025 09:05, for the sentence to name
    bool refused;
    // The own folder's path differs from run to run, so the table can only hold a word for it.
    const char* file;  // "OUT.CSV", or "own" for the user's folder's OUT.CSV
    const char* says;  // part of the notice or of the refusal; empty: no notice
};

// The two texts differ so that reading a file back tells whose answers it holds.
constexpr const char* kMine = "S72;FRACTURE DU FEMUR\r\n";
constexpr const char* kTheirs = "S43;LUXATION DE L'EPAULE\r\n";

// Leaves what a store would leave, without running one. The identity is taken after the file is
// written, as writing changes it. A copy is asked for only with WorkFolder: with OwnFolder it
// would be written over the answers already identified.
void Stored(const AnswerPlace& place, AnswerReceipt::Where where, bool withCopy) {
    const std::string file = where == AnswerReceipt::Where::OwnFolder ? place.OwnAnswersFile() : "OUT.CSV";
    WriteFile(file, kMine);
    AnswerReceipt receipt{where, IdentityOf(file), std::nullopt};
    if (withCopy) {
        WriteFile(place.OwnAnswersFile(), kMine);
        receipt.copy = IdentityOf(place.OwnAnswersFile());
    }
    ASSERT_TRUE(WriteReceipt(place, receipt));
}

// Another program's answers in place of the user's: a new file, as a store makes.
void Replaced(const std::string& file) {
    // The new file exists beside the old one before the rename, so the two cannot share an inode:
    // the name stays and the identity changes.
    const std::string fresh = file + ".new";
    WriteFile(fresh, kTheirs);
    ASSERT_EQ(::rename(fresh.c_str(), file.c_str()), 0);
}

using Where = AnswerReceipt::Where;

// The SetUp of ReceiptTest supplies the place and its prepared folder.
class NarrowingTest : public ReceiptTest, public ::testing::WithParamInterface<NarrowingCase> {};

TEST_P(NarrowingTest, ReadsOnlyThisUsersLastAnswers) {
    const NarrowingCase& c = GetParam();
    if (c.othersFile && !testing::CanGiveFilesAway()) GTEST_SKIP() << "only root can give a file to another user";
    c.arrange(place_);
    if (c.othersFile) {
        // Done after the arrangement, so the receipt was written while the file was still the
        // user's own.
        ASSERT_EQ(::chown("OUT.CSV", testing::kOtherUser, static_cast<gid_t>(-1)), 0);
    }
    if (c.dated) {
        const timespec times[2] = {{March14At0905(), 0}, {March14At0905(), 0}};
        // Sets both access and modification time, after the last write, which would otherwise have
        // put back the current time.
        ASSERT_EQ(::utimensat(AT_FDCWD, "OUT.CSV", times, AT_SYMLINK_NOFOLLOW), 0);
    }
    const PreviousAnswers previous = ChoosePreviousAnswers(place_);
    EXPECT_EQ(previous.refused, c.refused);
    if (c.refused) {
        // A refusal gives no file name, so a caller that overlooks the flag has no one else's
        // answers to open.
        EXPECT_TRUE(previous.file.empty());
        EXPECT_NE(previous.refusal.find(c.says), std::string::npos) << previous.refusal;
        EXPECT_NE(previous.refusal.find("Refaites la recherche dans les Diagnostics ou les Actes"), std::string::npos);
        return;
    }
    EXPECT_EQ(previous.file, std::string(c.file) == "own" ? place_.OwnAnswersFile() : std::string(c.file));
    // Checked apart because searching for an empty text always succeeds: an unexpected notice
    // would go unseen.
    if (*c.says == '\0') {
        EXPECT_EQ(previous.notice, "");
    } else {
        EXPECT_NE(previous.notice.find(c.says), std::string::npos) << previous.notice;
    }
    // A notice comes with the private copy, which must hold the user's own answers. Without one
    // the file may not exist, as in no_receipt_no_answers, so it is not read.
    if (!previous.notice.empty()) {
        EXPECT_EQ(ReadFile(previous.file), kMine);
    }
}

void NoAnswers(const AnswerPlace&) {}
// With no receipt the owner of the file decides: the user's own OUT.CSV is accepted, and the same
// situation with another owner is refused.
void OwnAnswersWithoutReceipt(const AnswerPlace&) { WriteFile("OUT.CSV", kMine); }
void OthersAnswersWithoutReceipt(const AnswerPlace&) { WriteFile("OUT.CSV", kTheirs); }
void StoredHere(const AnswerPlace& p) { Stored(p, Where::WorkFolder, false); }
// Once there is a receipt, ownership is no longer enough: the new file is refused even when it
// belongs to this user.
void StoredHereThenReplaced(const AnswerPlace& p) {
    Stored(p, Where::WorkFolder, false);
    Replaced("OUT.CSV");
}
void StoredHereThenRewrittenInPlace(const AnswerPlace& p) {
    Stored(p, Where::WorkFolder, false);
    // Both texts are 23 bytes long, so the size cannot tell them apart; the date set by the test
    // changes the modification time.
    WriteFile("OUT.CSV", "S72;FRACTURE DU TIBIA\r\n");  // the same file, the same size
}
// Nothing is left to mistake for the user's answers, so this is no refusal: OUT.CSV is named
// although it is missing.
void StoredHereThenRemoved(const AnswerPlace& p) {
    Stored(p, Where::WorkFolder, false);
    std::filesystem::remove("OUT.CSV");
}
void CopiedThenReplaced(const AnswerPlace& p) {
    Stored(p, Where::WorkFolder, true);
    Replaced("OUT.CSV");
}
void CopiedThenRemoved(const AnswerPlace& p) {
    Stored(p, Where::WorkFolder, true);
    std::filesystem::remove("OUT.CSV");
}
// The copy is held to its own identity in the receipt; once that fails too, there is nothing left
// to fall back on.
void CopiedThenBothReplaced(const AnswerPlace& p) {
    Stored(p, Where::WorkFolder, true);
    Replaced("OUT.CSV");
    Replaced(p.OwnAnswersFile());
}
// The receipt says the answers are in the own folder, so another user's OUT.CSV in the working
// folder brings neither a refusal nor a notice.
void KeptInOwnFolder(const AnswerPlace& p) {
    Stored(p, Where::OwnFolder, false);
    WriteFile("OUT.CSV", kTheirs);  // an old one of the folder's, never read
}
// With the own answers gone the choice returns to OUT.CSV, which does not exist here either, and
// it is not a refusal.
void KeptInOwnFolderThenRemoved(const AnswerPlace& p) {
    Stored(p, Where::OwnFolder, false);
    std::filesystem::remove(p.OwnAnswersFile());
}

//   name, situation, OUT.CSV another user's, OUT.CSV dated, refused, file read, what is said
INSTANTIATE_TEST_SUITE_P(
    Situations, NarrowingTest,
    ::testing::Values(
        NarrowingCase{"no_receipt_no_answers", NoAnswers, false, false, false, "OUT.CSV", ""},
        NarrowingCase{"no_receipt_own_answers", OwnAnswersWithoutReceipt, false, false, false, "OUT.CSV", ""},
        NarrowingCase{"no_receipt_someone_elses", OthersAnswersWithoutReceipt, true, true, true, "",
                      "« OUT.CSV » ne contient pas les réponses de votre dernière recherche : il a été écrit par "
                      "l'utilisateur nobody, le 14/03/2025 à 09:05. Refaites la recherche dans les Diagnostics ou "
                      "les Actes avant de l'affiner"},
        NarrowingCase{"receipt_matches", StoredHere, false, false, false, "OUT.CSV", ""},
        NarrowingCase{"replaced_by_another_program", StoredHereThenReplaced, false, true, true, "",
                      "il a été écrit par vous-même (une autre fenêtre ou un autre programme), le 14/03/2025 à 09:05"},
        NarrowingCase{"replaced_by_another_user", StoredHereThenReplaced, true, true, true, "",
                      "il a été écrit par l'utilisateur nobody, le 14/03/2025 à 09:05"},
        NarrowingCase{"rewritten_in_place", StoredHereThenRewrittenInPlace, false, true, true, "",
                      "ne contient pas les réponses de votre dernière recherche"},
        NarrowingCase{"removed_without_copy", StoredHereThenRemoved, false, false, false, "OUT.CSV", ""},
        NarrowingCase{"replaced_with_copy", CopiedThenReplaced, true, true, false, "own",
                      "« OUT.CSV » a été remplacé par l'utilisateur nobody, le 14/03/2025 à 09:05 : vos réponses "
                      "sont lues dans votre copie « "},
        NarrowingCase{"removed_with_copy", CopiedThenRemoved, false, false, false, "own",
                      "« OUT.CSV » a disparu : vos réponses sont lues dans votre copie « "},
        NarrowingCase{"replaced_and_copy_changed", CopiedThenBothReplaced, false, false, true, "",
                      "ne contient pas les réponses de votre dernière recherche"},
        NarrowingCase{"kept_in_own_folder", KeptInOwnFolder, true, false, false, "own", ""},
        NarrowingCase{"kept_in_own_folder_gone", KeptInOwnFolderThenRemoved, false, false, false, "OUT.CSV", ""}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace talvane
