#pragma once

#include <cstdint>
#include <string>

#include "ExportFailure.h"
#include "ExportFormat.h"
#include "ExportedRows.h"

namespace talvane {

struct ExportOutcome {
    std::int64_t rowsWritten = 0;  // the answers in the file, once it is written
    ExportFailure failure;
};

// Writes the answers to `fileName` for a spreadsheet, as CsvAnswers or XlsxAnswers lay them out,
// and replaces that file whole (files/ReplacedFile): unseen until complete, made durable, then
// renamed over the file of that name, whose rights it keeps; a link is replaced, never written
// through. On any failure (a folder without write access or gone, a folder in the file's place, a
// full disk, answers a workbook cannot hold) the file of that name stays as it was and the
// failure tells why.
ExportOutcome ExportAnswers(const std::string& fileName, ExportFormat format, const ExportedRows& rows);

}  // namespace talvane
