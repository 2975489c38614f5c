#pragma once

// The import as its rules say it, read one byte at a time: the reference the real import is
// compared with on seeded random lists. Plain and slow on purpose, and sharing no code with the
// import: its own record splitting, its own Windows-1252 and UTF-8 decoding, its own table of the
// label form.
//
// The label form's table holds every character Windows-1252 holds and, beyond it, only the
// characters the tests draw; a text that needs another one is outside the model, which says so
// (`outsideModel`) rather than guess.

#include <cstdint>
#include <string>
#include <string_view>

#include "Import.h"

namespace talvane::testing {

struct ModelOutcome {
    std::string base;      // the bytes written; empty when refused
    bool refused = false;  // no line written, or more than half of them repeat an earlier code
    std::int64_t recordsRead = 0;
    std::int64_t linesWritten = 0;
    std::int64_t identicalLines = 0;  // the same code and label as a line written: not written again
    std::int64_t withoutCode = 0;
    std::int64_t unfitCode = 0;
    std::int64_t duplicates = 0;
    std::int64_t recordsReadAsWindows1252 = 0;
    bool outsideModel = false;  // a code or label held a character the table does not have
};

// The import of the list `list` (its bytes) as `request` reads it: the layout's encoding,
// separator, quotes and header, the code column and the label columns, in LabelForm::Capitals.
// A line whose code and label are those of a line already written is left out; a code written
// again with another label is a repeated code.
// The layout's line end, byte order mark and column count change nothing.
ModelOutcome ImportByModel(std::string_view list, const ImportRequest& request);

// Whether the bytes are well-formed UTF-8: no stray or truncated sequence, no overlong form, no
// surrogate, nothing beyond U+10FFFF.
bool IsWellFormedUtf8(std::string_view bytes);

}  // namespace talvane::testing
