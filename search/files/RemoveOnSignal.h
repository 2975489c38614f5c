#pragma once

namespace talvane {

// A file name removed when the process ends by a signal it can catch (an interrupt, a hang-up,
// a termination, a closed pipe, a fault, ...), then the signal takes its usual course. Only
// signals whose action is still the default one are watched: a signal the program ignores or
// handles itself stays so. SIGKILL cannot be caught: what it leaves is for the next store to
// clean (see AnswerFile).
//
// The handler is async-signal-safe: it only reads names kept in static buffers. A few names
// can be kept at once; when every place is taken the name is simply not watched.
class RemoveOnSignal {
public:
    explicit RemoveOnSignal(const char* path);
    ~RemoveOnSignal();
    RemoveOnSignal(const RemoveOnSignal&) = delete;
    RemoveOnSignal& operator=(const RemoveOnSignal&) = delete;

private:
    int slot_ = -1;
};

}  // namespace talvane
