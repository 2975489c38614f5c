#pragma once

#include <string>

namespace talvane::bench {

// The synthetic workbook to import: shaped like the CCAM the ATIH publishes for coders, an .xlsx
// of a presentation sheet and then the acts' sheet, kWorkbookRows rows under a header row, of
// kWorkbookColumns columns each: the code, the PMSI extension (a number shown as "00"), a short
// and a long label (shared strings with accents, one long label in ten on two lines), the
// activity, the phase, then tariffs, flags and dates as numbers. Each act has two rows, activity 1
// and 4, with the same code and labels: kWorkbookRows / 2 acts, in the order of their codes. The
// same for every run.
inline constexpr int kWorkbookRows = 30'000;
inline constexpr int kWorkbookColumns = 50;

// Writes the workbook into `path` and waits until it is on the disk.
void WriteWorkbook(const std::string& path);

}  // namespace talvane::bench
