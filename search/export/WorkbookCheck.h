#pragma once

#include <cstdint>

namespace talvane {

// Whether the workbook libxlsxwriter wrote to `fd` is whole. The library does not check its own
// writes to its temporary files: on a full disk it can close a workbook whose sheet is cut short
// and report no error. Every part of the archive is read through, its checksum checked; each XML
// part must end with the closing tag of its root element, and the sheet must hold `sheetRows`
// rows. `fd` stays open.
bool IsWholeWorkbook(int fd, std::int64_t sheetRows);

}  // namespace talvane
