/*
 * Runs one export from the row count to the finished file: the format's writer fills the
 * descriptor of a ReplacedFile, and Commit is called only while outcome.failure is empty. On
 * failure rowsWritten stays 0.
 */
#include "AnswerExport.h"

#include <cerrno>

#include "CsvAnswers.h"
#include "ReplacedFile.h"
#include "XlsxAnswers.h"

namespace talvane {

ExportOutcome ExportAnswers(const std::string& fileName, ExportFormat format, const ExportedRows& rows) {
    ExportOutcome outcome;
    const std::int64_t count = rows.Count();
    // Refused before the file is touched.
    if (format == ExportFormat::Xlsx && (outcome.failure = WorkbookCountRefusal(count))) return outcome;
    ReplacedFile file;
    if (!file.Begin(fileName)) {
        outcome.failure = {file.ErrorNumber(), file.Error()};
        return outcome;
    }
    if (format == ExportFormat::Csv) {
        // outcome.failure stays empty here, so Commit is still called and the error is then taken
        // from the file.
        if (!WriteCsvAnswers(file.Fd(), rows)) file.Fail(errno);
    } else {
        outcome.failure = WriteXlsxAnswers(file.Fd(), rows);
    }
    if (!outcome.failure && !file.Commit()) outcome.failure = {file.ErrorNumber(), file.Error()};
    if (!outcome.failure) outcome.rowsWritten = count;
    return outcome;
}

}  // namespace talvane
