// A base written in place of another: the dated copy of the replaced base, and the refusals that
// leave everything as it was.

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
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

struct DatedNameCase {
    const char* path;
    int number;
    const char* dated;
};

class DatedNameTest : public ::testing::TestWithParam<DatedNameCase> {};

TEST_P(DatedNameTest, PutsTheDayBeforeTheExtension) {
    EXPECT_EQ(DatedName(GetParam().path, "2026-12-14", GetParam().number), GetParam().dated);
}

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

// Writes `lines` in place of `path` on `day`; the name of the copy kept.
std::string Replace(const std::string& path, const std::vector<std::string>& lines, const char* day) {
    BaseReplace base;
    EXPECT_TRUE(base.Begin(path)) << base.Error();
    for (const std::string& line : lines) EXPECT_TRUE(base.AppendLine(line));
    EXPECT_TRUE(base.Commit(day)) << base.Error();
    EXPECT_EQ(base.Error(), "");
    return base.KeptCopy();
}

TEST_F(BaseReplaceTest, KeepsEachReplacedBaseUnderTheFirstFreeDatedName) {
    // Bytes a base may hold that no line rule should touch on their way to the copy.
    const std::string original = std::string("A00;CHOLERA\r\nB\0;X\nY\r\x1A", 21) + "after the end";
    WriteFile("CIM97.CSV", original);
    ASSERT_EQ(::chmod("CIM97.CSV", 0640), 0);

    EXPECT_EQ(Replace("CIM97.CSV", {"A00;CHOLERA", "A01;TYPHOIDE"}, "2026-12-14"), "CIM97-2026-12-14.CSV");
    EXPECT_EQ(ReadFile("CIM97.CSV"), "A00;CHOLERA\r\nA01;TYPHOIDE\r\n");
    EXPECT_EQ(ReadFile("CIM97-2026-12-14.CSV"), original);
    struct stat replaced {};
    ASSERT_EQ(::stat("CIM97.CSV", &replaced), 0);
    EXPECT_EQ(replaced.st_mode & 07777, 0640u) << "the new base keeps the rights of the one it replaced";

    EXPECT_EQ(Replace("CIM97.CSV", {"A02;SALMONELLOSE"}, "2026-12-14"), "CIM97-2026-12-14-2.CSV");
    EXPECT_EQ(Replace("CIM97.CSV", {"A03;SHIGELLOSE"}, "2026-12-14"), "CIM97-2026-12-14-3.CSV");
    EXPECT_EQ(Replace("CIM97.CSV", {"A04;INFECTION"}, "2026-12-15"), "CIM97-2026-12-15.CSV");

    EXPECT_EQ(ReadFile("CIM97.CSV"), "A04;INFECTION\r\n");
    EXPECT_EQ(ReadFile("CIM97-2026-12-14.CSV"), original);
    EXPECT_EQ(ReadFile("CIM97-2026-12-14-2.CSV"), "A00;CHOLERA\r\nA01;TYPHOIDE\r\n");
    EXPECT_EQ(ReadFile("CIM97-2026-12-14-3.CSV"), "A02;SALMONELLOSE\r\n");
    EXPECT_EQ(ReadFile("CIM97-2026-12-15.CSV"), "A03;SHIGELLOSE\r\n");
    EXPECT_EQ(FilesHere(), (std::vector<std::string>{"CIM97-2026-12-14-2.CSV", "CIM97-2026-12-14-3.CSV",
                                                     "CIM97-2026-12-14.CSV", "CIM97-2026-12-15.CSV", "CIM97.CSV"}));
}

TEST_F(BaseReplaceTest, ANewBaseKeepsNoCopyAndTakesBytesAsGiven) {
    fs::create_directory("bases");
    BaseReplace base;
    ASSERT_TRUE(base.Begin("bases/AUTRE.CSV")) << base.Error();
    EXPECT_TRUE(base.Append("Z99;AS IT IS\r\nfree text\n"));
    EXPECT_TRUE(base.AppendLine("Z98;LINE"));
    ASSERT_TRUE(base.Commit("2026-12-14")) << base.Error();
    EXPECT_EQ(base.KeptCopy(), "");
    EXPECT_EQ(ReadFile("bases/AUTRE.CSV"), "Z99;AS IT IS\r\nfree text\nZ98;LINE\r\n");
    EXPECT_EQ(FilesHere(), std::vector<std::string>{"bases"});
    EXPECT_EQ(fs::directory_iterator("bases")->path().filename(), "AUTRE.CSV");
}

TEST_F(BaseReplaceTest, BasesLargerThanTheWriteBufferArriveInTheirOrder) {
    // Lines gathered, then a piece larger than any buffer (the editor saves a base in one), then
    // lines again: each part in its place, nothing lost across the buffer's edges.
    std::string expected;
    BaseReplace base;
    ASSERT_TRUE(base.Begin("CIM97.CSV")) << base.Error();
    const auto addLines = [&](int from, int count) {
        for (int i = from; i < from + count; ++i) {
            std::string line = "C";
            line.append(std::to_string(i)).append(";LIBELLE NUMERO ").append(std::to_string(i));
            EXPECT_TRUE(base.AppendLine(line));
            expected.append(line).append("\r\n");
        }
    };
    addLines(0, 60000);  // past 1 MiB in short lines
    std::string piece;
    for (int i = 0; i < 150000; ++i) piece.append("P").append(std::to_string(i)).append(";PIECE\r\n");
    EXPECT_TRUE(base.Append(piece));
    expected += piece;
    addLines(60000, 10);
    ASSERT_TRUE(base.Commit("2026-12-14")) << base.Error();
    // Compared whole, not printed: a diff of megabytes would drown the failure.
    const std::string written = ReadFile("CIM97.CSV");
    const auto differ = std::mismatch(written.begin(), written.end(), expected.begin(), expected.end());
    EXPECT_TRUE(written == expected) << written.size() << " bytes written for " << expected.size()
                                     << ", first difference at byte " << (differ.first - written.begin());
}

TEST_F(BaseReplaceTest, ALinkIsReplacedAndItsTargetKept) {
    fs::create_directory("elsewhere");
    WriteFile("elsewhere/CIM97.CSV", "A00;OLD\r\n");
    fs::create_symlink("elsewhere/CIM97.CSV", "CIM97.CSV");

    EXPECT_EQ(Replace("CIM97.CSV", {"A00;NEW"}, "2026-12-14"), "CIM97-2026-12-14.CSV");
    EXPECT_FALSE(fs::is_symlink("CIM97.CSV"));
    EXPECT_EQ(ReadFile("CIM97.CSV"), "A00;NEW\r\n");
    EXPECT_EQ(ReadFile("elsewhere/CIM97.CSV"), "A00;OLD\r\n");
    ASSERT_TRUE(fs::is_symlink("CIM97-2026-12-14.CSV")) << "the copy kept is the link that was replaced";
    EXPECT_EQ(fs::read_symlink("CIM97-2026-12-14.CSV"), "elsewhere/CIM97.CSV");
}

TEST_F(BaseReplaceTest, AbandonedOrDroppedBeforeCommitLeavesTheBaseAlone) {
    WriteFile("CIM97.CSV", "A00;OLD\r\n");
    {
        BaseReplace base;
        ASSERT_TRUE(base.Begin("CIM97.CSV"));
        EXPECT_TRUE(base.AppendLine("A00;NEW"));
        base.Abandon();
        EXPECT_FALSE(base.Commit("2026-12-14")) << "nothing is left to commit";
    }
    {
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
    std::function<void()> undo = [] {};
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class BaseReplaceRefusalTest : public testing::InTempDir, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(BaseReplaceRefusalTest, RefusedAtTheStartAndNothingChanged) {
    const RefusalCase& c = GetParam();
    WriteFile("CDAM97.CSV", "AAFA001;ACTE\r\n");
    c.prepare();
    const std::vector<std::string> before = FilesHere();
    BaseReplace base;
    const bool begun = base.Begin(c.path);
    const std::string error = base.Error();
    c.undo();
    EXPECT_FALSE(begun);
    EXPECT_EQ(error, c.reason);
    EXPECT_EQ(FilesHere(), before);
    EXPECT_EQ(ReadFile("CDAM97.CSV"), "AAFA001;ACTE\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BaseReplaceRefusalTest,
    ::testing::Values(RefusalCase{"FolderInThePlaceOfTheBase", [] { fs::create_directory("CIM97.CSV"); }, "CIM97.CSV",
                                  "c'est un dossier, pas un fichier"},
                      RefusalCase{"PipeInThePlaceOfTheBase", [] { ASSERT_EQ(::mkfifo("CIM97.CSV", 0644), 0); },
                                  "CIM97.CSV", "ce n'est pas un fichier ordinaire"},
                      RefusalCase{"MissingFolder", [] {}, "absent/CIM97.CSV", "fichier ou dossier introuvable"},
                      // A read-only folder does not stop root: as root, the test gives up its rights.
                      RefusalCase{"FolderWithoutWriteAccess",
                                  [] {
                                      ASSERT_EQ(::chmod(".", 0555), 0);
                                      if (::geteuid() == 0) {
                                          ASSERT_EQ(::seteuid(65534), 0);
                                      }
                                  },
                                  "CDAM97.CSV", "permission refusée",
                                  [] {
                                      if (::getuid() == 0) {
                                          ASSERT_EQ(::seteuid(0), 0);
                                      }
                                      ASSERT_EQ(::chmod(".", 0755), 0);
                                  }}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace talvane
