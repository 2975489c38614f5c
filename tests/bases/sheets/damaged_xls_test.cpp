// .xls files damaged as a disk or a download damages them: cut short, or with bytes flipped. The
// library that reads them may fault on such a file; the workbook is then refused, and the test
// process, which reads them all, neither crashes nor keeps a child behind.

#include <gtest/gtest.h>

#include <cerrno>
#include <random>
#include <string>
#include <vector>

#include <sys/wait.h>

#include "SheetReader.h"
#include "TempFolder.h"

namespace talvane {
namespace {

constexpr std::uint32_t kSeed = 20261216;
constexpr int kVariants = 300;

bool NoChildLeft() {
    int status = 0;
    return waitpid(-1, &status, WNOHANG) == -1 && errno == ECHILD;
}

// The variant `round` of `whole`: cut at a place drawn, or with 1 to 8 bytes flipped.
std::string Damaged(const std::string& whole, int round) {
    std::seed_seq seed{kSeed, static_cast<std::uint32_t>(round)};
    std::mt19937 random(seed);
    auto pick = [&random](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };
    std::string bytes = whole;
    if (pick(3) == 0) return bytes.substr(0, pick(bytes.size()));
    for (std::size_t flips = 1 + pick(8); flips > 0; --flips) {
        const std::size_t at = pick(bytes.size());
        bytes[at] = static_cast<char>(bytes[at] ^ (1 + pick(255)));
    }
    return bytes;
}

class DamagedXls : public testing::InTempDir {};

TEST_F(DamagedXls, IsReadOrRefusedWithItsReasonAndLeavesNoChild) {
    const std::string whole = testing::ReadFile(std::string(TALVANE_IMPORT_FIXTURES) + "/classeur.xls");
    ASSERT_GT(whole.size(), 512U);
    int refused = 0;
    int read = 0;
    for (int round = 0; round < kVariants; ++round) {
        SCOPED_TRACE("variant " + std::to_string(round));
        const std::string path = "abime-" + std::to_string(round) + ".xls";
        testing::WriteFile(path, Damaged(whole, round));

        const SheetList list = ListSheets(path);
        if (list.failure) {
            EXPECT_EQ(list.failure.fileName, path);
            EXPECT_TRUE(list.names.empty());
        }
        SheetReader reader;
        std::vector<std::string_view> fields;
        if (reader.Open(path)) {
            EXPECT_GE(reader.SheetNumber(), 1U);
            std::size_t records = 1;  // the first, read when the sheet was opened
            while (reader.Next(fields)) {
                EXPECT_FALSE(fields.empty());
                ++records;
            }
            EXPECT_LE(records, reader.Total());
        }
        if (reader.Failure()) {
            ++refused;
            EXPECT_EQ(reader.Failure().fileName, path);
            EXPECT_FALSE(reader.Failure().reason.empty());
        } else {
            ++read;
        }
        EXPECT_TRUE(NoChildLeft());
    }
    // Cut short, most variants cannot be read; with a byte or two flipped in a cell's text, many can.
    EXPECT_GT(refused, 0);
    EXPECT_GT(read, 0);
}

// The workbook cut in two: its sheets are beyond the cut, and the refusal says it is damaged.
TEST_F(DamagedXls, CutInTwoIsRefusedAsDamaged) {
    const std::string whole = testing::ReadFile(std::string(TALVANE_IMPORT_FIXTURES) + "/classeur.xls");
    testing::WriteFile("coupe.xls", whole.substr(0, whole.size() / 2));
    SheetReader reader;
    EXPECT_FALSE(reader.Open("coupe.xls"));
    EXPECT_EQ(reader.Failure().fileName, "coupe.xls");
    EXPECT_EQ(reader.Failure().errorNumber, 0);
    EXPECT_EQ(reader.Failure().reason.rfind("le classeur .xls est endommagé", 0), 0U) << reader.Failure().reason;
    EXPECT_TRUE(NoChildLeft());
}

}  // namespace
}  // namespace talvane
