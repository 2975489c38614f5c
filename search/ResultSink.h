#pragma once

#include <cstdint>
#include <string_view>

namespace talvane {

// The warning comes right after this many matches.
inline constexpr int kTooManyAnswers = 500;

// What a search needs of the window. RunSearch calls these in the order of its steps;
// the main window implements them, tests record them.
class ResultSink {
public:
    virtual ~ResultSink() = default;

    // Empties the answer counter.
    virtual void ClearCounter() = 0;
    // Empties the rows a search replaces.
    virtual void ClearRows() = 0;
    // Moves the current cell to column 0, then to row 0.
    virtual void ResetCurrentCell() = 0;
    // The source could not be opened, or the answers could not be written (fileName says which;
    // errorNumber is the system's error number); the search has stopped, nothing was read.
    virtual void CannotOpen(std::string_view fileName, int errorNumber) = 0;
    // Progress of the scan, 0 to 100; a value above 100 shows a full bar. Called only when
    // the value as shown changes.
    virtual void SetProgress(std::int64_t value) = 0;
    // Writes the code into column 1 and the label into column 2 of that row, whatever the
    // current row count. The views are valid during the call only. False when the window could
    // not keep the row (it has told the user why): the search stops and counts nothing.
    virtual bool PutRow(std::int32_t row, std::string_view code, std::string_view label) = 0;
    // "Il y a plus de 500 réponses possibles…", once per search, right after the 500th match.
    virtual void WarnTooMany() = 0;
    // The search is over: shows the count, sets the row count, brings the result page forward.
    virtual void Finish(std::int32_t count) = 0;
    // A read or write error stopped the search at a line; fileName names the file, reason is
    // the system's reason in French. The previous answers stay as they were, Finish is not called.
    virtual void ReportIoError(std::string_view fileName, std::string_view reason) = 0;
};

}  // namespace talvane
