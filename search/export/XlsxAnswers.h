#pragma once

#include <cstdint>

#include "ExportFailure.h"
#include "ExportedRows.h"

namespace talvane {

// A sheet holds 1,048,576 rows: the header and this many answers.
inline constexpr std::int64_t kMostWorkbookAnswers = 1048575;
// A cell holds this many characters at most.
inline constexpr std::int64_t kMostCellCharacters = 32767;

// The answers as a workbook (.xlsx), written by libxlsxwriter: one sheet, "Réponses", whose first
// row holds "Code" and "Libellé" in bold, then one row per answer, its code in column A and its
// label in column B, both as text turned from Windows-1252 into UTF-8: a code never becomes a
// number ("0001" and "AAFA001" keep their form), and a cell's text reads back as it was, the
// characters XML cannot hold included (SpreadsheetML's "_xHHHH_" escapes). Column A is as wide as
// the longest code and two characters more, 10 to 30; column B likewise for the labels, 20 to 100.
//
// The workbook is made in the system's temporary folder ($TMPDIR, else /tmp), then copied to `fd`.
// Refused, and nothing written to `fd`: more answers than kMostWorkbookAnswers, a code or label
// longer than kMostCellCharacters (the CSV form has no such limits). The failure tells why.
ExportFailure WriteXlsxAnswers(int fd, const ExportedRows& rows);

// The refusal of `count` answers, more than a workbook holds; none for fewer.
ExportFailure WorkbookCountRefusal(std::int64_t count);

}  // namespace talvane
