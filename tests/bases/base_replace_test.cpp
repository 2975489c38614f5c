// A base written in place of another: the dated copy of the replaced base, one writer at a time,
// bases that are links, and the refusals that leave everything as it was.

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "BaseReplace.h"
#include "TempFolder.h"

namespace talvane {
namespace {

namespace fs = std::filesystem;
using testing::FilesHere;
using testing::ReadFile;
using testing::WriteFile;

// Checks how dated names are built, then drives BaseReplace through Begin, Append or AppendLine,
// and Commit, judging it by the files, bytes, rights and links left in the working folder. The
// Replace helper runs one whole successful round, while the refusal tests stop at Begin and
// compare the folder before and after. Contention comes from a BaseLock, from a ForeignLock whose
// record the test chooses, or from two forked writers sharing one base. The case tables carry
// their setup as functions, because it has to run inside the test's own folder and not when the
// table is built.
struct DatedNameCase {
    const char* path;
    int number;
    const char* dated;
};

class DatedNameTest : public ::testing::TestWithParam<DatedNameCase> {};

// The number shows only from 2 on: CIM97.CSV gives CIM97-2026-12-14.CSV for 1 and
// CIM97-2026-12-14-2.CSV for 2.
TEST_P(DatedNameTest, PutsTheDayBeforeTheExtension) {
    EXPECT_EQ(DatedName(GetParam().path, "2026-12-14", GetParam().number), GetParam().dated);
}

// The extension starts at the last dot of the last path component, so liste.v2.txt keeps
// "liste.v2" in front of the day and the dot in the folder bases.2026 is ignored. A leading dot
// starts no extension: .base with number 3 gives .base-2026-12-14-3.
INSTANTIATE_TEST_SUITE_P(Cases, DatedNameTest,
                         ::testing::Values(DatedNameCase{"CIM97.CSV", 1, "CIM97-2026-12-14.CSV"},
                                           DatedNameCase{"CIM97.CSV", 2, "CIM97-2026-12-14-2.CSV"},
                                           DatedNameCase{"CDAM97.CSV", 11, "CDAM97-2026-12-14-11.CSV"},
                                           DatedNameCase{"liste.v2.txt", 1, "liste.v2-2026-12-14.txt"},
                                           DatedNameCase{"BASE", 1, "BASE-2026-12-14"},
                                           DatedNameCase{".base", 3, ".base-2026-12-14-3"},
                                           DatedNameCase{"bases.2026/CIM97", 1, "bases.2026/CIM97-2026-12-14"},
                                           DatedNameCase{"bases/CIM97.CSV", 2, "bases/CIM97-2026-12-14-2.CSV"}));

class BaseReplaceTest : public testing::InTempDir {};

// Directory iteration has no defined order, hence the sort before names are compared. Hidden files
// are listed too, so a lock file left in the folder would make a comparison fail.
std::vector<std::string> FilesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// Writes `lines` in place of `path` on `day`; the name of the copy kept.
std::string Replace(const std::string& path, const std::vector<std::string>& lines, const char* day) {
    BaseReplace base;
    // EXPECT and not ASSERT throughout this helper: a fatal assertion returns without a value,
    // which only a void function allows. After a failed Begin the later steps therefore still run
    // and report their own failures.
    EXPECT_TRUE(base.Begin(path)) << base.Error();
    for (const std::string& line : lines) EXPECT_TRUE(base.AppendLine(line));
    EXPECT_TRUE(base.Commit(day)) << base.Error();
    EXPECT_EQ(base.Error(), "");
    // Read after Commit, which settles the name. It is empty when there was no base to replace.
    return base.KeptCopy();
}

// Each round's copy holds what the round before wrote, so the contents run one step behind the
// names: the copy numbered 2 holds the two lines of the first replace, and the one numbered 3
// holds the SALMONELLOSE line of the second.
TEST_F(BaseReplaceTest, KeepsEachReplacedBaseUnderTheFirstFreeDatedName) {
    // Bytes a base may hold that no line rule should touch on their way to the copy.
    const std::string original = std::string("A00;CHOLERA\r\nB\0;X\nY\r\x1A", 21) + "after the end";
    // The explicit length of 21 carries the zero byte in the middle of the text, where a plain
    // literal would stop. The lone line ends, the 0x1A and the bytes after it must all reach the
    // copy unchanged.
    WriteFile("CIM97.CSV", original);
    // chmod is not filtered by the umask, so the base has exactly 0640 and the check further down
    // has a known value to compare with.
    ASSERT_EQ(::chmod("CIM97.CSV", 0640), 0);

    EXPECT_EQ(Replace("CIM97.CSV", {"A00;CHOLERA", "A01;TYPHOIDE"}, "2026-12-14"), "CIM97-2026-12-14.CSV");
    EXPECT_EQ(ReadFile("CIM97.CSV"), "A00;CHOLERA\r\nA01;TYPHOIDE\r\n");
    EXPECT_EQ(ReadFile("CIM97-2026-12-14.CSV"), original);
    struct stat replaced {};
    ASSERT_EQ(::stat("CIM97.CSV", &replaced), 0);
    // The mask drops the file type bits of st_mode and keeps the permission, set-id and sticky
    // bits.
    EXPECT_EQ(replaced.st_mode & 07777, 0640u) << "the new base keeps the rights of the one it replaced";

    EXPECT_EQ(Replace("CIM97.CSV", {"A02;SALMONELLOSE"}, "2026-12-14"), "CIM97-2026-12-14-2.CSV");
    EXPECT_EQ(Replace("CIM97.CSV", {"A03;SHIGELLOSE"}, "2026-12-14"), "CIM97-2026-12-14-3.CSV");
    // Numbering belongs to the day: the first replace on the 15th gets a name without a number
    // although the 14th already reached 3.
    EXPECT_EQ(Replace("CIM97.CSV", {"A04;INFECTION"}, "2026-12-15"), "CIM97-2026-12-15.CSV");

    EXPECT_EQ(ReadFile("CIM97.CSV"), "A04;INFECTION\r\n");
    EXPECT_EQ(ReadFile("CIM97-2026-12-14.CSV"), original);
    EXPECT_EQ(ReadFile("CIM97-2026-12-14-2.CSV"), "A00;CHOLERA\r\nA01;TYPHOIDE\r\n");
    EXPECT_EQ(ReadFile("CIM97-2026-12-14-3.CSV"), "A02;SALMONELLOSE\r\n");
    EXPECT_EQ(ReadFile("CIM97-2026-12-15.CSV"), "A03;SHIGELLOSE\r\n");
    // The numbered copies come first in the sorted list because '-' sorts before '.'.
    EXPECT_EQ(FilesHere(), (std::vector<std::string>{"CIM97-2026-12-14-2.CSV", "CIM97-2026-12-14-3.CSV",
                                                     "CIM97-2026-12-14.CSV", "CIM97-2026-12-15.CSV", "CIM97.CSV"}));
}

TEST_F(BaseReplaceTest, ANewBaseKeepsNoCopyAndTakesBytesAsGiven) {
    fs::create_directory("bases");
    BaseReplace base;
    ASSERT_TRUE(base.Begin("bases/AUTRE.CSV")) << base.Error();
    // Append adds and converts nothing, so the bare line feed after "free text" stays as it is,
    // while AppendLine puts a carriage return and line feed after its text.
    EXPECT_TRUE(base.Append("Z99;AS IT IS\r\nfree text\n"));
    EXPECT_TRUE(base.AppendLine("Z98;LINE"));
    ASSERT_TRUE(base.Commit("2026-12-14")) << base.Error();
    EXPECT_EQ(base.KeptCopy(), "");
    EXPECT_EQ(ReadFile("bases/AUTRE.CSV"), "Z99;AS IT IS\r\nfree text\nZ98;LINE\r\n");
    // FilesHere lists the working folder only, without going down into bases, so this shows that
    // nothing was dropped outside the base's own folder.
    EXPECT_EQ(FilesHere(), std::vector<std::string>{"bases"});
    EXPECT_EQ(fs::directory_iterator("bases")->path().filename(), "AUTRE.CSV");
}

TEST_F(BaseReplaceTest, BasesLargerThanTheWriteBufferArriveInTheirOrder) {
    // Lines gathered, then a piece larger than any buffer (the editor saves a base in one), then
    // lines again: each part in its place, nothing lost across the buffer's edges.
    std::string expected;
    BaseReplace base;
    ASSERT_TRUE(base.Begin("CIM97.CSV")) << base.Error();
    // Builds the expected text alongside the calls, adding the line end that AppendLine supplies
    // itself. The caller gives the first number, so the lines after the large piece go on from
    // 60000 and a misplaced block cannot pass for another.
    const auto addLines = [&](int from, int count) {
        for (int i = from; i < from + count; ++i) {
            std::string line = "C";
            line.append(std::to_string(i)).append(";LIBELLE NUMERO ").append(std::to_string(i));
            EXPECT_TRUE(base.AppendLine(line));
            expected.append(line).append("\r\n");
        }
    };
    // From number 10000 on, each line takes 29 bytes with its line end, so those 50000 lines alone
    // make 1450000 bytes.
    addLines(0, 60000);  // past 1 MiB in short lines
    std::string piece;
    for (int i = 0; i < 150000; ++i) piece.append("P").append(std::to_string(i)).append(";PIECE\r\n");
    // One call of more than 2 MB made while earlier short lines may still be waiting: they have to
    // reach the file before this piece does.
    EXPECT_TRUE(base.Append(piece));
    expected += piece;
    addLines(60000, 10);
    ASSERT_TRUE(base.Commit("2026-12-14")) << base.Error();
    // Compared whole, not printed: a diff of megabytes would drown the failure.
    const std::string written = ReadFile("CIM97.CSV");
    // Both ends are given, so texts of different lengths can be compared without reading past the
    // shorter one. If one is the start of the other, the offset reported is the length of the
    // shorter.
    const auto differ = std::mismatch(written.begin(), written.end(), expected.begin(), expected.end());
    EXPECT_TRUE(written == expected) << written.size() << " bytes written for " << expected.size()
                                     << ", first difference at byte " << (differ.first - written.begin());
}

// Both members are functions because they depend on the working folder of the running test: an
// absolute path computed while the table is built would name another folder.
struct LinkCase {
    const char* name;
    std::function<void()> links;        // made in the working folder, over "partage/CIM97.CSV"
    std::function<std::string()> kept;  // the dated copy's name, as Commit tells it
};

// The test library finds this overload by argument-dependent lookup. Without it, a failing case
// would be printed as the raw bytes of the struct.
void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.name; }

class BaseReplaceLinkTest : public testing::InTempDir, public ::testing::WithParamInterface<LinkCase> {};

// The shared file a link leads to is the base replaced, in its own folder: every link stays as
// it was, the dated copy beside the shared file holds its bytes, not a link.
TEST_P(BaseReplaceLinkTest, TheFileTheLinkLeadsToIsReplacedInItsFolder) {
    fs::create_directories("partage");
    WriteFile("partage/CIM97.CSV", "A00;OLD\r\n");
    ASSERT_EQ(::chmod("partage/CIM97.CSV", 0640), 0);
    GetParam().links();
    // Every link and its target is noted before the replace, including links inside subfolders, so
    // that a chain is checked hop by hop afterwards. Normalising strips the leading "./" from the
    // names.
    std::map<std::string, fs::path> links;
    for (const auto& entry : fs::recursive_directory_iterator("."))
        if (entry.is_symlink()) links[entry.path().lexically_normal()] = fs::read_symlink(entry.path());

    // The base is named by its link, yet the copy's name must come back in the folder of the
    // shared file.
    EXPECT_EQ(Replace("CIM97.CSV", {"A00;NEW"}, "2026-12-14"), GetParam().kept());
    EXPECT_EQ(ReadFile("partage/CIM97.CSV"), "A00;NEW\r\n");
    EXPECT_FALSE(fs::is_symlink("partage/CIM97.CSV"));
    struct stat replaced {};
    ASSERT_EQ(::stat("partage/CIM97.CSV", &replaced), 0);
    EXPECT_EQ(replaced.st_mode & 07777, 0640u) << "the shared file keeps its rights";
    EXPECT_EQ(ReadFile("partage/CIM97-2026-12-14.CSV"), "A00;OLD\r\n");
    EXPECT_FALSE(fs::is_symlink("partage/CIM97-2026-12-14.CSV")) << "the copy holds the bytes replaced";
    for (const auto& [link, target] : links) {
        ASSERT_TRUE(fs::is_symlink(link)) << link;
        // read_symlink gives the stored target text without resolving it, so a link rewritten to
        // another path leading to the same file would fail here.
        EXPECT_EQ(fs::read_symlink(link), target) << link;
    }
    EXPECT_EQ(FilesIn("partage"), (std::vector<std::string>{"CIM97-2026-12-14.CSV", "CIM97.CSV"}))
        << "no lock nor temporary left";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BaseReplaceLinkTest,
    ::testing::Values(LinkCase{"Relative", [] { fs::create_symlink("partage/CIM97.CSV", "CIM97.CSV"); },
                               [] { return std::string("partage/CIM97-2026-12-14.CSV"); }},
                      LinkCase{"Absolute", [] { fs::create_symlink(fs::absolute("partage/CIM97.CSV"), "CIM97.CSV"); },
                               [] { return fs::absolute("partage/CIM97-2026-12-14.CSV").string(); }},
                      // Each hop read from the folder of its own link.
                      LinkCase{"Chain",
                               [] {
                                   // CIM97.CSV leads to liens/CIM.CSV, whose target
                                   // ../partage/CIM97.CSV counts from liens. Joined, that gives
                                   // liens/../partage/CIM97.CSV, and the copy's name keeps this
                                   // form without being simplified. Read from the working folder
                                   // instead, the second hop would leave it.
                                   fs::create_directories("liens");
                                   fs::create_symlink("../partage/CIM97.CSV", "liens/CIM.CSV");
                                   fs::create_symlink("liens/CIM.CSV", "CIM97.CSV");
                               },
                               [] { return std::string("liens/../partage/CIM97-2026-12-14.CSV"); }}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(BaseReplaceTest, AbandonedOrDroppedBeforeCommitLeavesTheBaseAlone) {
    WriteFile("CIM97.CSV", "A00;OLD\r\n");
    {
        // The block ends this object before the second attempt begins, so the two ways of giving
        // up are tried one after the other on the same base.
        BaseReplace base;
        ASSERT_TRUE(base.Begin("CIM97.CSV"));
        EXPECT_TRUE(base.AppendLine("A00;NEW"));
        base.Abandon();
        EXPECT_FALSE(base.Commit("2026-12-14")) << "nothing is left to commit";
    }
    {
        // No Abandon here: leaving the block destroys the object, and its destructor alone has to
        // clear away what Begin and AppendLine made.
        BaseReplace base;
        ASSERT_TRUE(base.Begin("CIM97.CSV"));
        EXPECT_TRUE(base.AppendLine("A00;NEW"));
    }
    EXPECT_EQ(ReadFile("CIM97.CSV"), "A00;OLD\r\n");
    EXPECT_EQ(FilesHere(), std::vector<std::string>{"CIM97.CSV"});
}

struct RefusalCase {
    const char* name;
    std::function<void()> prepare;  // in the working folder
    const char* path;
    const char* reason;
    // Puts back the rights that prepare took away. The default does nothing, for cases that only
    // create files.
    std::function<void()> undo = [] {};
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class BaseReplaceRefusalTest : public testing::InTempDir, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(BaseReplaceRefusalTest, RefusedAtTheStartAndNothingChanged) {
    const RefusalCase& c = GetParam();
    WriteFile("CDAM97.CSV", "AAFA001;ACTE\r\n");
    c.prepare();
    // Listed after prepare, so the links, folders or pipes of the case count as part of the state
    // to be preserved.
    const std::vector<std::string> before = FilesHere();
    BaseReplace base;
    const bool begun = base.Begin(c.path);
    // Error and result are saved first because undo must run before any check: the checks need the
    // test's own rights back, and a failed one must not leave the process under another user.
    const std::string error = base.Error();
    c.undo();
    EXPECT_FALSE(begun);
    EXPECT_EQ(error, c.reason);
    EXPECT_EQ(FilesHere(), before);
    EXPECT_EQ(ReadFile("CDAM97.CSV"), "AAFA001;ACTE\r\n");
}

// The reasons are compared whole, so a change of wording in the program has to be made here too.
// The pipe cases also show that Begin does not hang: opening a pipe to read normally blocks until
// a writer comes.
INSTANTIATE_TEST_SUITE_P(
    Cases, BaseReplaceRefusalTest,
    ::testing::Values(
        RefusalCase{"FolderInThePlaceOfTheBase", [] { fs::create_directory("CIM97.CSV"); }, "CIM97.CSV",
                    "c'est un dossier, pas un fichier"},
        RefusalCase{"PipeInThePlaceOfTheBase", [] { ASSERT_EQ(::mkfifo("CIM97.CSV", 0644), 0); }, "CIM97.CSV",
                    "ce n'est pas un fichier ordinaire"},
        RefusalCase{"MissingFolder", [] {}, "absent/CIM97.CSV", "fichier ou dossier introuvable"},
        // A read-only folder does not stop root: as root, the test gives up its rights.
        RefusalCase{"FolderWithoutWriteAccess",
                    [] {
                        // The rights of the folder are cut before the user changes, since the
                        // second user could not chmod a folder owned by root. Mode 0555 still lets
                        // that user list the files.
                        ASSERT_EQ(::chmod(".", 0555), 0);
                        if (::geteuid() == 0) {
                            ASSERT_EQ(::seteuid(65534), 0);
                        }
                    },
                    "CDAM97.CSV", "permission refusée",
                    [] {
                        // The real user is tested, not the effective one: seteuid changed only the
                        // latter, so getuid still returns 0 and root can be taken back. This has
                        // to come before the chmod.
                        if (::getuid() == 0) {
                            ASSERT_EQ(::seteuid(0), 0);
                        }
                        ASSERT_EQ(::chmod(".", 0755), 0);
                    }},
        // The lock file is never followed nor taken for another kind of file.
        RefusalCase{"LinkInTheLocksPlace", [] { fs::create_symlink("CDAM97.CSV", ".CIM97.CSV-verrou"); }, "CIM97.CSV",
                    "le verrou « .CIM97.CSV-verrou » de la base ne peut pas être ouvert : trop de liens "
                    "symboliques"},
        RefusalCase{"FolderInTheLocksPlace", [] { fs::create_directory(".CIM97.CSV-verrou"); }, "CIM97.CSV",
                    "le verrou « .CIM97.CSV-verrou » de la base ne peut pas être ouvert : c'est un "
                    "dossier, pas un fichier"},
        RefusalCase{"PipeInTheLocksPlace", [] { ASSERT_EQ(::mkfifo(".CIM97.CSV-verrou", 0644), 0); }, "CIM97.CSV",
                    "le verrou « .CIM97.CSV-verrou » de la base ne peut pas être ouvert : ce n'est pas "
                    "un fichier ordinaire"},
        // A base written where a link leads to nothing would be one no one reads.
        RefusalCase{"DanglingLink", [] { fs::create_symlink("absent/CIM97.CSV", "CIM97.CSV"); }, "CIM97.CSV",
                    "c'est un lien symbolique vers « absent/CIM97.CSV », qui n'existe pas (un partage "
                    "non monté, un fichier déplacé ?)"},
        RefusalCase{"DanglingEndOfAChain",
                    [] {
                        // CIM97.CSV leads to lien.csv, which leads to the absent parti.csv. The
                        // refusal names parti.csv, the end of the chain where the file is missing,
                        // and not the first hop.
                        fs::create_symlink("parti.csv", "lien.csv");
                        fs::create_symlink("lien.csv", "CIM97.CSV");
                    },
                    "CIM97.CSV",
                    "c'est un lien symbolique vers « parti.csv », qui n'existe pas (un partage non "
                    "monté, un fichier déplacé ?)"},
        RefusalCase{"LinkLoop",
                    [] {
                        // A link may be made before its target exists, which is what allows the
                        // two to point at each other.
                        fs::create_symlink("CIM97.CSV", "boucle.csv");
                        fs::create_symlink("boucle.csv", "CIM97.CSV");
                    },
                    "CIM97.CSV",
                    "c'est un lien symbolique qui ne mène à aucun fichier : trop de liens symboliques "
                    "(une boucle ?)"},
        RefusalCase{"LinkToAFolder",
                    [] {
                        fs::create_directory("dossier");
                        fs::create_symlink("dossier", "CIM97.CSV");
                    },
                    "CIM97.CSV", "c'est un dossier, pas un fichier (la base est un lien symbolique vers « dossier »)"},
        // Never the link made a file of its own instead: the shared base would be left behind.
        RefusalCase{"LinkIntoAFolderWithoutWriteAccess",
                    [] {
                        fs::create_directory("lecture");
                        WriteFile("lecture/CIM97.CSV", "A00;SHARED\r\n");
                        fs::create_symlink("lecture/CIM97.CSV", "CIM97.CSV");
                        ASSERT_EQ(::chmod("lecture", 0555), 0);
                        if (::geteuid() == 0) {
                            ASSERT_EQ(::seteuid(65534), 0);
                        }
                    },
                    "CIM97.CSV", "permission refusée (la base est un lien symbolique vers « lecture/CIM97.CSV »)",
                    [] {
                        if (::getuid() == 0) {
                            ASSERT_EQ(::seteuid(0), 0);
                        }
                        ASSERT_EQ(::chmod("lecture", 0755), 0);
                        // FilesHere does not look inside lecture, so the shared base and the
                        // absence of leftovers beside it are checked here, once the rights are
                        // back.
                        EXPECT_EQ(ReadFile("lecture/CIM97.CSV"), "A00;SHARED\r\n");
                        EXPECT_EQ(FilesIn("lecture"), std::vector<std::string>{"CIM97.CSV"});
                    }}),
    [](const auto& param) { return std::string(param.param.name); });

// Two processes replace one base a hundred times each, as fast as they can: every base written is
// kept, the last one as the base and each earlier one under a dated name of its own.
TEST_F(BaseReplaceTest, TwoProcessesRacingLoseNoBase) {
    constexpr int kRounds = 100;
    WriteFile("CIM97.CSV", "A00;FIRST\r\n");
    const auto line = [](char writer, int round) {
        std::string text(1, writer);
        return text.append(std::to_string(round)).append(";BASE");
    };
    const auto start = [&](char writer) {
        // A failed fork returns -1 through the same path as the parent and is caught by the
        // ASSERT_GT below. The child never returns from this lambda.
        const pid_t pid = ::fork();
        if (pid != 0) return pid;
        // A failed expectation in the child would be recorded in the child's memory only, so
        // failures are counted and passed on through the exit status. Leaving by _exit also keeps
        // the child from running the test's own cleanup in the shared folder.
        int failures = 0;
        for (int round = 0; round < kRounds; ++round) {
            BaseReplace base;
            // Long enough that no round fails by waiting, however slow the machine: what this
            // tells is the lock's alone.
            base.SetLockWait(std::chrono::minutes(2));
            // The first step that fails skips the rest of the round, so the error printed is that
            // step's own.
            if (!base.Begin("CIM97.CSV", writer == 'I' ? BaseWriter::Import : BaseWriter::Editor) ||
                !base.AppendLine(line(writer, round)) || !base.Commit("2026-12-14")) {
                ++failures;
                std::fprintf(stderr, "%s: %s\n", line(writer, round).c_str(), base.Error().c_str());
            }
        }
        ::_exit(failures == 0 ? 0 : 1);
    };
    const std::array<pid_t, 2> writers = {start('I'), start('E')};
    for (const pid_t writer : writers) {
        ASSERT_GT(writer, 0);
        int status = 0;
        ASSERT_EQ(::waitpid(writer, &status, 0), writer);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a writer failed a replace";
    }

    // A multiset, so that a base kept twice is noticed as well as one lost. With 100 rounds for
    // each of two writers and the first base, 201 contents are expected: the current base and 200
    // dated copies.
    std::multiset<std::string> expected = {"A00;FIRST\r\n"};
    for (int round = 0; round < kRounds; ++round)
        for (const char writer : {'I', 'E'}) expected.insert(line(writer, round) + "\r\n");
    std::multiset<std::string> kept;
    for (const std::string& name : FilesHere()) kept.insert(ReadFile(name));
    EXPECT_EQ(kept, expected) << "each base once: the base or a dated copy, and nothing else in the folder";
    const std::string last = ReadFile("CIM97.CSV");
    // Each writer goes through its rounds in order, so the last commit of all must be round 99 of
    // one or the other. Which one depends on the race.
    EXPECT_TRUE(last == line('I', kRounds - 1) + "\r\n" || last == line('E', kRounds - 1) + "\r\n") << last;
}

// The lock taken as another writer takes it, with `record` as what it tells of itself.
class ForeignLock {
public:
    // O_EXCL makes the opening fail if the lock file is already there, so the record is written
    // into a new, empty file.
    explicit ForeignLock(const std::string& record)
        : fd_(::open(".CIM97.CSV-verrou", O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644)) {
        // Zeroed because a length of 0 locks up to the end of the file however far it grows, which
        // covers the record written afterwards, and because the F_OFD commands require l_pid to be
        // 0.
        struct flock whole {};
        whole.l_type = F_WRLCK;
        whole.l_whence = SEEK_SET;
        // An open file description lock belongs to this opening of the file and not to the
        // process, so it also blocks a BaseReplace of the same process. Ordinary fcntl locks of
        // one process never conflict with each other.
        EXPECT_EQ(::fcntl(fd_, F_OFD_SETLK, &whole), 0);
        EXPECT_EQ(::write(fd_, record.data(), record.size()), static_cast<ssize_t>(record.size()));
    }
    // Closing the descriptor lets the lock go but leaves the file and its record in the folder.
    ~ForeignLock() { ::close(fd_); }
    // A copy would close the same descriptor twice.
    ForeignLock(const ForeignLock&) = delete;
    ForeignLock& operator=(const ForeignLock&) = delete;

private:
    int fd_;
};

struct HolderCase {
    const char* name;
    // A std::string and not a C string, since the Binary record holds zero bytes that must be
    // written too.
    std::string record;
    const char* reason;
};

void PrintTo(const HolderCase& c, std::ostream* os) { *os << c.name; }

class BaseReplaceHeldTest : public testing::InTempDir, public ::testing::WithParamInterface<HolderCase> {};

constexpr const char* kUnknownHolder =
    "elle est en cours d'écriture par un autre programme (son verrou « .CIM97.CSV-verrou » est pris) ; réessayez "
    "quand ce sera fini";

// A base another writer holds is refused once the wait is over, with who holds it as it told;
// the base, the holder's lock file and what it wrote there stay as they were.
TEST_P(BaseReplaceHeldTest, RefusedAfterTheWaitWithTheHolderNamed) {
    WriteFile("CIM97.CSV", "A00;OLD\r\n");
    // Taken before the folder is listed, so the lock file is part of the state that must not
    // change.
    const ForeignLock held(GetParam().record);
    const std::vector<std::string> before = FilesHere();
    BaseReplace base;
    base.SetLockWait(std::chrono::milliseconds(20));  // held all through: any wait ends the same
    EXPECT_FALSE(base.Begin("CIM97.CSV", BaseWriter::Editor));
    EXPECT_EQ(base.Error(), GetParam().reason);
    EXPECT_EQ(FilesHere(), before);
    EXPECT_EQ(ReadFile("CIM97.CSV"), "A00;OLD\r\n");
    // A refused writer must neither truncate the record nor put its own in its place, or the next
    // one refused would be told of the wrong holder.
    EXPECT_EQ(ReadFile(".CIM97.CSV-verrou"), GetParam().record);
}

// The record is used whole or not at all: a missing process, an unknown writer, an unreadable time
// or a control byte each lead to the general wording, even where the other fields are good. In a
// good record the start is turned round, 2026-12-14 becoming 14/12/2026.
INSTANTIATE_TEST_SUITE_P(
    Cases, BaseReplaceHeldTest,
    ::testing::Values(
        HolderCase{"AnImport",
                   "utilisateur=amelie\necrit=import\nprocessus=4242\nhote=poste-dim\ndebut=2026-12-14 10:32:05\n",
                   "elle est en cours d'écriture : amelie y importe une liste (commencé le 14/12/2026 à 10:32:05, "
                   "processus 4242 sur poste-dim) ; réessayez quand ce sera fini"},
        HolderCase{"TheEditor",
                   "utilisateur=bruno\necrit=editeur\nprocessus=77\nhote=dim-2.hopital.fr\ndebut=2026-01-03 08:00:59\n",
                   "elle est en cours d'écriture : bruno l'enregistre depuis l'éditeur de bases (commencé le "
                   "03/01/2026 à 08:00:59, processus 77 sur dim-2.hopital.fr) ; réessayez quand ce sera fini"},
        HolderCase{"NothingWrittenYet", "", kUnknownHolder},
        HolderCase{"NoProcess", "utilisateur=amelie\necrit=import\nhote=poste-dim\ndebut=2026-12-14 10:32:05\n",
                   kUnknownHolder},
        HolderCase{"UnknownWriter",
                   "utilisateur=amelie\necrit=autre\nprocessus=4242\nhote=poste-dim\ndebut=2026-12-14 10:32:05\n",
                   kUnknownHolder},
        HolderCase{"NotATime", "utilisateur=amelie\necrit=import\nprocessus=4242\nhote=poste-dim\ndebut=hier matin\n",
                   kUnknownHolder},
        HolderCase{"ControlBytes",
                   "utilisateur=ame\x1B[2Jlie\necrit=import\nprocessus=4242\nhote=poste-dim\ndebut=2026-12-14 "
                   "10:32:05\n",
                   kUnknownHolder},
        HolderCase{"Binary", std::string("\0\xFF\x1Autilisateur=\0", 17), kUnknownHolder}),
    [](const auto& param) { return std::string(param.param.name); });

// User and host names may hold characters with a meaning in a pattern. Each is given a backslash,
// so dim-2.hopital.fr becomes dim-2\.hopital\.fr and its dots match only dots.
std::string RegexQuoted(const std::string& text) {
    static const std::regex special(R"([.^$|()\[\]{}*+?\\])");
    // In the replacement, $& stands for the character matched and the backslash before it is
    // copied as it is.
    return std::regex_replace(text, special, R"(\$&)");
}

// The lock as the program takes it tells this process: its user, its host, its process, when.
// Once let go, the same writer goes on.
TEST_F(BaseReplaceTest, TheProgramsOwnLockTellsItsHolder) {
    WriteFile("CIM97.CSV", "A00;OLD\r\n");
    BaseLock held;
    ASSERT_TRUE(held.Take("CIM97.CSV", BaseWriter::Import, std::chrono::milliseconds(0))) << held.Error();
    BaseReplace base;
    base.SetLockWait(std::chrono::milliseconds(20));
    EXPECT_FALSE(base.Begin("CIM97.CSV", BaseWriter::Editor));
    const passwd* user = ::getpwuid(::geteuid());
    ASSERT_NE(user, nullptr);
    // Zero-filled and offered one byte short, so the name ends with a zero even if gethostname
    // cuts it without adding one.
    std::array<char, 256> host{};
    ASSERT_EQ(::gethostname(host.data(), host.size() - 1), 0);
    // Only the time is left open to the pattern, as the test cannot know the second at which the
    // lock was taken. User, process and host must be exactly those of this process.
    const std::regex told("elle est en cours d'écriture : " + RegexQuoted(user->pw_name) +
                          R"( y importe une liste \(commencé le \d\d/\d\d/\d{4} à \d\d:\d\d:\d\d, processus )" +
                          std::to_string(::getpid()) + " sur " + RegexQuoted(host.data()) +
                          R"(\) ; réessayez quand ce sera fini)");
    EXPECT_TRUE(std::regex_match(base.Error(), told)) << base.Error();

    // Released by hand and not by the end of the scope, because the same test then shows that the
    // folder is clear and that a replace goes through.
    held.Release();
    EXPECT_EQ(FilesHere(), std::vector<std::string>{"CIM97.CSV"}) << "the lock file goes with its holder";
    EXPECT_EQ(Replace("CIM97.CSV", {"A00;NEW"}, "2026-12-14"), "CIM97-2026-12-14.CSV");
    EXPECT_EQ(FilesHere(), (std::vector<std::string>{"CIM97-2026-12-14.CSV", "CIM97.CSV"}));
}

}  // namespace
}  // namespace talvane
