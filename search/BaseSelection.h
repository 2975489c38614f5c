#pragma once

#include <cstdint>
#include <string>

#include "OpenBlockSource.h"
#include "SearchState.h"

namespace talvane {

struct LineCount {
    enum class Status { Ok, CannotOpen, ReadError };
    Status status = Status::Ok;
    std::int64_t lines = 0;  // with ReadError: the lines counted before the error
    std::string reason;      // the reason when not Ok, in French
    int errorNumber = 0;     // the system's error number when not Ok
    // The base holds LF line ends only, as other systems write them: it reads as one single line.
    bool foreignLineEnds = false;
    bool Ok() const { return status == Status::Ok; }
};

// Counts the lines of a coding base with the line rules of LineRules.h. Holds no line: memory
// stays that of one block whatever the file. A mapped base from reading.parallel.from bytes on is
// counted by several threads.
LineCount CountBaseLines(const std::string& fileName, const SourceSettings& reading = {});

// The base buttons. Diagnostics and Procedures set the file name, then count it into
// BaseLineCount (even after a read error, the lines counted so far). When the file cannot be
// opened, BaseLineCount keeps its value and the caller ends the program.
LineCount SelectDiagnosticsBase(SearchState& state);
LineCount SelectProceduresBase(SearchState& state);
// Counts the selected base again into BaseLineCount, as selecting it does: for a base that has
// just been replaced on disk.
LineCount RecountSelectedBase(SearchState& state);
// Previous answers: sets the file name only; "OUT.CSV" is neither opened nor counted.
void SelectPreviousAnswers(SearchState& state);

}  // namespace talvane
