#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace talvane::sheets {

// A read done by a library we cannot trust with a damaged file, run in a child process so that
// its faults (a crash, a read out of bounds, a loop without end) stay out of ours: the child
// writes what it read to a pipe, and the parent keeps all of it in memory.
//
// `send` runs in the child, made with fork() without exec: it is given the pipe's write end and
// returns whether it sent everything. It may call only the library, the allocator and write(2);
// the child then ends with _exit, so that neither the parent's atexit handlers nor its objects'
// destructors run there. An exception thrown by `send` ends the child as a failure.
//
// The parent takes the bytes until the child closes the pipe, and then reaps the child. It kills
// and reaps the child when the stream passes `mostBytes` or when no byte comes for
// `quietMilliseconds`. On every path the child is reaped before the call returns, and neither
// pipe end outlives it (both are close-on-exec meanwhile).
struct IsolatedLimits {
    std::size_t mostBytes = std::size_t{512} << 20;
    int quietMilliseconds = 30'000;
};

struct IsolatedOutcome {
    enum class End {
        Sent,         // the child sent its stream, closed it and exited with 0
        Failed,       // the child died by a signal or exited with another status
        TooLarge,     // the stream passed mostBytes
        Stalled,      // no byte for quietMilliseconds
        SystemError,  // no pipe or no child could be made, or the pipe could not be read
    };
    End end = End::Failed;
    std::string bytes;    // the stream, whole when Sent
    int errorNumber = 0;  // the system's, for SystemError
};

IsolatedOutcome ReadIsolated(const std::function<bool(int fd)>& send, const IsolatedLimits& limits = {});

}  // namespace talvane::sheets
