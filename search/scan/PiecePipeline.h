#pragma once

#include <atomic>
#include <cstddef>
#include <functional>

namespace talvane {

// Pieces 0 to pieces-1 of a content, worked on by worker threads in the order of the pieces and
// handed on, in that order, on the calling thread. A piece's findings live in one of Slots()
// slots (piece % Slots()) from its work until its delivery: workers run at most that many
// pieces ahead of delivery, so memory stays that of the slots. Each worker claims its next piece
// by an atomic count; a hand-over wakes only the thread it concerns (the calling thread when a
// piece is done, the worker waiting for a slot when the slot's piece is delivered), and a thread
// that does not have to wait makes no system call.
class PiecePipeline {
public:
    // Works on a piece, on a worker thread numbered 0 to workers-1 (the same thread for the same
    // number): true when content goes on after the piece, false when the piece ends it (no later
    // piece is worked on or delivered). Should end early once `stop` holds: the result is
    // delivered to no one then. An exception is thrown again on the calling thread when the
    // piece's turn to be delivered comes.
    using Work =
        std::function<bool(std::size_t piece, std::size_t slot, unsigned worker, const std::atomic<bool>& stop)>;
    // Hands a piece on, on the calling thread; false stops the pipeline: nothing more is worked
    // on or delivered.
    using Deliver = std::function<bool(std::size_t piece, std::size_t slot)>;

    // At most one worker a piece.
    PiecePipeline(std::size_t pieces, unsigned workers);

    std::size_t Slots() const { return slots_; }
    unsigned Workers() const { return workers_; }

    // Returns once every piece up to the end of the content has been delivered (true), or
    // delivery stopped it (false); the workers are stopped and joined by then, exceptions
    // included. Should no thread start, the calling thread does the work itself.
    bool Run(const Work& work, const Deliver& deliver);

private:
    std::size_t pieces_;
    unsigned workers_;
    std::size_t slots_;
};

}  // namespace talvane
