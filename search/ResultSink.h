#pragma once

#include <cstdint>
#include <string_view>

namespace talvane {

// Rows a search (and the clear command) empties before writing its own: 0 to 500.
inline constexpr int kClearedRowCount = 501;
// The warning comes right after this many matches.
inline constexpr int kTooManyAnswers = 500;

// What a search needs of the window. RunSearch calls these in the order of its steps;
// the main window implements them, tests record them.
class ResultSink {
public:
    virtual ~ResultSink() = default;

    // Empties the answer counter.
    virtual void ClearCounter() = 0;
    // Empties columns 0, 1 and 2 of rows 0 to 500 (kClearedRowCount rows).
    virtual void ClearRows() = 0;
    // Moves the current cell to column 0, then to row 0.
    virtual void ResetCurrentCell() = 0;
    // The source, or "OUT.CSV" for writing, could not be opened; the search has stopped.
    virtual void CannotOpen() = 0;
    // Progress of the scan, 0 to 100; a value above 100 shows a full bar. Called only when
    // the value as shown changes.
    virtual void SetProgress(std::int64_t value) = 0;
    // Writes the code into column 1 and the label into column 2 of that row, whatever the
    // current row count. The views are valid during the call only.
    virtual void PutRow(std::int32_t row, std::string_view code, std::string_view label) = 0;
    // "Il y a plus de 500 réponses possibles…", once per search, right after the 500th match.
    virtual void WarnTooMany() = 0;
    // The search is over: shows the count, sets the row count, brings the result page forward.
    virtual void Finish(std::int32_t count) = 0;
    // A read or write error stopped the search at a line; fileName names the file, reason is
    // the system's text. The search's files are closed and Finish is not called.
    virtual void ReportIoError(std::string_view fileName, std::string_view reason) = 0;
};

}  // namespace talvane
