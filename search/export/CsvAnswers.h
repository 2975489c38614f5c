#pragma once

#include <string>
#include <string_view>

#include "ExportedRows.h"

namespace talvane {

// The answers as spreadsheets in France read a CSV file: UTF-8 after its byte order mark, ';'
// between the fields, CR LF after each row; first the row "Code;Libellé", then one row per
// answer, its code and its label turned from Windows-1252 into UTF-8 (cp1252::ToUtf8), nothing
// else changed. A field that holds ';', '"', CR or LF is put between quotes, its own quotes
// doubled; any other field is written as it is, an empty one included.
//
// Writes them to `fd`, a buffer at a time. False when a write failed, errno telling why.
bool WriteCsvAnswers(int fd, const ExportedRows& rows);

// One field as the rule above writes it: `bytes` (Windows-1252) appended to `out` in UTF-8.
void AppendCsvField(std::string_view bytes, std::string& out);

}  // namespace talvane
