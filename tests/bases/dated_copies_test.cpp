// The dated copies of a base: which names are copies of which base, how they are found beside it
// (or beside the file its links lead to), ordered and counted.

#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "BaseReplace.h"
#include "DatedCopies.h"
#include "TempFolder.h"

namespace talvane {
namespace {

namespace fs = std::filesystem;
using testing::WriteFile;

struct NameCase {
    const char* name;
    std::optional<DatedCopyName> read;
};

void PrintTo(const NameCase& c, std::ostream* os) { *os << c.name; }

class ReadDatedNameTest : public ::testing::TestWithParam<NameCase> {};

// A dated name reads back as the base, day and number DatedName made it from, and nothing else does.
TEST_P(ReadDatedNameTest, ReadsOnlyTheNamesDatedNameMakes) {
    const NameCase& c = GetParam();
    EXPECT_EQ(ReadDatedName(c.name), c.read);
    if (c.read) {
        EXPECT_EQ(DatedName(c.read->base, c.read->day, c.read->number), c.name);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadDatedNameTest,
    ::testing::Values(NameCase{"CIM97-2026-12-14.CSV", DatedCopyName{"CIM97.CSV", "2026-12-14", 1}},
                      NameCase{"CIM97-2026-12-14-2.CSV", DatedCopyName{"CIM97.CSV", "2026-12-14", 2}},
                      NameCase{"CDAM97-2025-01-31-11.CSV", DatedCopyName{"CDAM97.CSV", "2025-01-31", 11}},
                      NameCase{"liste.v2-2026-12-14.txt", DatedCopyName{"liste.v2.txt", "2026-12-14", 1}},
                      NameCase{"BASE-2026-12-14", DatedCopyName{"BASE", "2026-12-14", 1}},
                      NameCase{".base-2026-12-14-3", DatedCopyName{".base", "2026-12-14", 3}},
                      NameCase{"CIM97-2024-02-29.CSV", DatedCopyName{"CIM97.CSV", "2024-02-29", 1}},
                      NameCase{"CIM97.CSV", std::nullopt},
                      NameCase{"CIM97-2026-12-14-1.CSV", std::nullopt},   // number 1 has no number
                      NameCase{"CIM97-2026-12-14-02.CSV", std::nullopt},  // no leading zero
                      NameCase{"CIM97-2026-12-14-.CSV", std::nullopt},
                      NameCase{"CIM97-2026-13-01.CSV", std::nullopt},  // no such day
                      NameCase{"CIM97-2026-02-29.CSV", std::nullopt}, NameCase{"CIM97-2026-12-00.CSV", std::nullopt},
                      NameCase{"CIM97-26-12-14.CSV", std::nullopt}, NameCase{"CIM97-2026-12-14.CSV.tmp", std::nullopt},
                      NameCase{"CIM97_2026-12-14.CSV", std::nullopt},
                      NameCase{"-2026-12-14.CSV", std::nullopt},  // no base before the day
                      NameCase{".CIM97.CSV-verrou", std::nullopt},
                      NameCase{"bases/CIM97-2026-12-14.CSV", std::nullopt}),  // a name, not a path
    [](const auto& param) {
        std::string name;
        for (const char c : std::string(param.param.name))
            name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name + "_" + std::to_string(param.index);
    });

class DatedCopiesTest : public testing::InTempDir {};

struct Found {
    std::string path;
    std::string day;
    int number;
    std::int64_t lines;
    std::string error;
    bool operator==(const Found&) const = default;
};

void PrintTo(const Found& f, std::ostream* os) {
    *os << f.path << " " << f.day << " n" << f.number << " " << f.lines << " lines " << f.error;
}

std::vector<Found> Listed(const DatedCopies& found) {
    std::vector<Found> listed;
    for (const DatedCopy& copy : found.copies)
        listed.push_back({copy.path, copy.day, copy.number, copy.lines, copy.error});
    return listed;
}

// Only the base's own dated names are taken (not those of a base with a similar name, nor other
// spellings), the newest first by day then number, each counted as the search counts lines.
TEST_F(DatedCopiesTest, FindsTheBasesCopiesNewestFirstWithTheirLines) {
    fs::create_directory("bases");
    WriteFile("bases/CIM97.CSV", "A00;CHOLERA\r\n");
    WriteFile("bases/CIM97-2025-12-01.CSV", "A00;CHOLERA\r\nA01;TYPHOIDE");  // no final line end
    WriteFile("bases/CIM97-2026-12-14.CSV",
              "A00;CHOLERA\r\n\x1A"
              "B00;APRES LA FIN\r\n");
    WriteFile("bases/CIM97-2026-12-14-2.CSV", "A00;CHOLERA\r\nA01;TYPHOIDE\r\nA02;SALMONELLOSE\r\n");
    WriteFile("bases/CIM97-2026-12-14-10.CSV", "A00;CHOLERA\nA01;TYPHOIDE\n");  // LF alone: one line
    fs::create_directory("bases/CIM97-2026-12-13.CSV");
    for (const char* other :
         {"CIM97X-2026-12-14.CSV", "CIM9-2026-12-14.CSV", "CIM97-2026-12-14.csv", "CDAM97-2026-12-14.CSV",
          "CIM97-2026-12-14-1.CSV", "CIM97-2026-12-14.CSV.tmp", "CIM97.CSV-2026-12-14", "CIM97-2026-12-14"})
        WriteFile(std::string("bases/") + other, "Z99;AUTRE\r\n");

    const DatedCopies found = FindDatedCopies("bases/CIM97.CSV");
    EXPECT_EQ(found.error, "");
    EXPECT_EQ(found.folder, "bases/");
    EXPECT_EQ(Listed(found), (std::vector<Found>{
                                 {"bases/CIM97-2026-12-14-10.CSV", "2026-12-14", 10, 1, ""},
                                 {"bases/CIM97-2026-12-14-2.CSV", "2026-12-14", 2, 3, ""},
                                 {"bases/CIM97-2026-12-14.CSV", "2026-12-14", 1, 1, ""},
                                 {"bases/CIM97-2026-12-13.CSV", "2026-12-13", 1, 0, "c'est un dossier, pas un fichier"},
                                 {"bases/CIM97-2025-12-01.CSV", "2025-12-01", 1, 2, ""},
                             }));
}

// The copies of a base removed are still found; a base without any has none.
TEST_F(DatedCopiesTest, CopiesOfABaseRemovedAndOfABaseWithout) {
    WriteFile("CIM97-2026-12-14.CSV", "A00;CHOLERA\r\n");
    WriteFile("CDAM97.CSV", "AAFA001;ACTE\r\n");
    EXPECT_EQ(Listed(FindDatedCopies("CIM97.CSV")),
              (std::vector<Found>{{"CIM97-2026-12-14.CSV", "2026-12-14", 1, 1, ""}}));
    const DatedCopies none = FindDatedCopies("CDAM97.CSV");
    EXPECT_EQ(none.folder, ".");
    EXPECT_EQ(none.error, "");
    EXPECT_TRUE(none.copies.empty());
}

// A base that is a link has its copies beside the file it leads to, where BaseReplace keeps them;
// files of the same names beside the link are no copies of it.
TEST_F(DatedCopiesTest, ALinksCopiesAreBesideItsTarget) {
    fs::create_directory("partage");
    WriteFile("partage/CIM2026.CSV", "A00;CHOLERA\r\n");
    WriteFile("partage/CIM2026-2026-12-14.CSV", "A00;CHOLERA\r\nA01;TYPHOIDE\r\n");
    fs::create_symlink("partage/CIM2026.CSV", "CIM97.CSV");
    WriteFile("CIM97-2026-12-14.CSV", "A00;ICI\r\n");
    const DatedCopies found = FindDatedCopies("CIM97.CSV");
    EXPECT_EQ(found.folder, "partage/");
    EXPECT_EQ(Listed(found), (std::vector<Found>{{"partage/CIM2026-2026-12-14.CSV", "2026-12-14", 1, 2, ""}}));
}

TEST_F(DatedCopiesTest, AFolderThatCannotBeReadIsSaid) {
    const DatedCopies found = FindDatedCopies("absent/CIM97.CSV");
    EXPECT_EQ(found.error, "fichier ou dossier introuvable");
    EXPECT_TRUE(found.copies.empty());
}

TEST(CopyTitleTest, TellsTheDayAndTheNumberFromTwoOn) {
    EXPECT_EQ(CopyTitle({"CIM97-2026-12-14.CSV", "2026-12-14", 1, 3, ""}), "copie du 14/12/2026");
    EXPECT_EQ(CopyTitle({"CIM97-2026-01-03-12.CSV", "2026-01-03", 12, 3, ""}), "copie n° 12 du 03/01/2026");
}

}  // namespace
}  // namespace talvane
