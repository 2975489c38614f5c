#include <gtest/gtest.h>

#include <malloc.h>

#include <string>
#include <vector>

#include "SheetReader.h"
#include "TempFolder.h"
#include "WorkbookWriting.h"

#if defined(__SANITIZE_ADDRESS__)
// The AddressSanitizer runtime's count (its allocator keeps no mallinfo); GCC ships no header for it.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();  // NOLINT(bugprone-reserved-identifier)
#endif

namespace talvane {
namespace {

// The heap in use now, by whichever allocator the program runs with.
std::size_t HeapInUse() {
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
#endif
}

constexpr std::size_t kRows = 30000;
constexpr std::size_t kColumns = 50;

std::string ColumnName(std::size_t column) {
    std::string name;
    for (std::size_t c = column + 1; c > 0; c = (c - 1) / 26)
        name.insert(name.begin(), static_cast<char>('A' + (c - 1) % 26));
    return name;
}

std::string CodeOf(std::size_t row) {
    std::string digits = std::to_string(row % 1000);
    return std::string(1, static_cast<char>('A' + row / 1000 % 26)) + "BCD" + std::string(3 - digits.size(), '0') +
           digits;
}

// A sheet the size of the CCAM's: a code, a label (shared strings), then numbers and short texts
// (inline) over 50 columns.
void WriteLargeWorkbook(const std::string& path) {
    std::string sheetData;
    std::vector<std::string> labels;
    labels.reserve(kRows);
    for (std::size_t r = 0; r < kRows; ++r) {
        const std::string number = std::to_string(r + 1);
        sheetData += "<row r=\"" + number + "\">";
        sheetData += "<c r=\"A" + number + "\" t=\"inlineStr\"><is><t>" + CodeOf(r) + "</t></is></c>";
        labels.push_back("Acte inventé numéro " + number + ", par voie endoscopique");
        sheetData += "<c r=\"B" + number + "\" t=\"s\"><v>" + std::to_string(r) + "</v></c>";
        for (std::size_t c = 2; c < kColumns; ++c) {
            sheetData += "<c r=\"" + ColumnName(c) + number + "\"><v>" + std::to_string((r * 7 + c) % 100) + "</v></c>";
        }
        sheetData += "</row>";
    }
    testing::WriteZip(path, testing::XlsxParts("CCAM", sheetData, labels));
}

class LargeSheet : public testing::InTempDir {};

TEST_F(LargeSheet, ACcamSizedSheetIsReadWholeHoldingLittleMoreThanItsSharedStrings) {
    WriteLargeWorkbook("ccam.xlsx");
    const std::size_t before = HeapInUse();
    std::size_t most = before;
    std::size_t rows = 0;
    std::uint64_t sheetBytes = 0;
    {
        SheetReader reader;
        ASSERT_TRUE(reader.Open("ccam.xlsx")) << reader.Failure().reason;
        std::vector<std::string_view> fields;
        while (reader.Next(fields)) {
            ASSERT_EQ(fields.size(), kColumns) << "row " << reader.RowNumber();
            ASSERT_EQ(fields[0], CodeOf(rows));
            if (rows == 12345) {
                EXPECT_EQ(fields[1], "Acte inventé numéro 12346, par voie endoscopique");
                EXPECT_EQ(fields[49], std::to_string((12345 * 7 + 49) % 100));
            }
            ++rows;
            most = std::max(most, HeapInUse());
        }
        EXPECT_FALSE(reader.Failure()) << reader.Failure().reason;
        sheetBytes = reader.Total();
    }
    EXPECT_EQ(rows, kRows);
    // The shared strings (about 1.7 MB here) are held, the sheet's XML only a block at a time: far
    // less than the sheet itself, which holding would cost its XML or its cells.
    constexpr std::size_t kBound = std::size_t{8} << 20;
    EXPECT_GT(sheetBytes, 4 * kBound);
    EXPECT_LT(most - before, kBound);
}

}  // namespace
}  // namespace talvane
