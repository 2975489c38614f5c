#include "PiecePipeline.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <system_error>
#include <vector>

#include "WorkerThread.h"

namespace talvane {

namespace {

// Pieces in flight for each worker: one worked on while the last is delivered. More let workers
// run further ahead of a slow consumer, at the cost of the memory their findings take.
constexpr std::size_t kSlotsPerWorker = 2;

// The turn a slot is given when the run ends: no piece waits for it.
constexpr std::size_t kRunOver = SIZE_MAX;

// One slot's hand-over. A worker that claimed piece p waits until the slot's turn is p (piece
// p - Slots() delivered), works, then tells the slot done; the calling thread waits for that,
// delivers, and gives the slot its next turn. Each wait is on the slot's own word, so that a
// hand-over wakes the one thread it concerns, and no lock is shared.
struct alignas(64) Slot {
    std::atomic<std::size_t> turn{0};  // the piece that may be worked on in the slot
    std::atomic<std::size_t> done{0};  // one past the piece last worked on in it
    std::exception_ptr failure;        // that piece's exception, read once done is seen
};

struct Shared {
    Shared(std::size_t slotCount, std::size_t pieces) : slots(std::make_unique<Slot[]>(slotCount)), end(pieces) {}

    std::unique_ptr<Slot[]> slots;
    std::atomic<std::size_t> next{0};  // the next piece to claim
    std::atomic<std::size_t> end;      // no piece from here on is content
    std::atomic<bool> stop{false};     // read by the work, and by workers between pieces

    // A piece ends the content: no piece after it is worked on or delivered.
    void EndAfter(std::size_t piece) {
        std::size_t was = end.load(std::memory_order_relaxed);
        while (piece + 1 < was && !end.compare_exchange_weak(was, piece + 1, std::memory_order_release)) {
        }
    }
};

// Stops the workers and joins them, however the run ends.
class WorkerThreads {
public:
    WorkerThreads(Shared& shared, std::size_t slots) : shared_(shared), slots_(slots) {}
    ~WorkerThreads() {
        shared_.stop.store(true, std::memory_order_release);
        // A worker may wait for a turn that never comes: every slot's turn changes, and wakes it.
        for (std::size_t slot = 0; slot < slots_; ++slot) {
            shared_.slots[slot].turn.store(kRunOver, std::memory_order_release);
            shared_.slots[slot].turn.notify_all();
        }
        for (WorkerThread& thread : threads_) thread.Join();
    }
    WorkerThreads(const WorkerThreads&) = delete;
    WorkerThreads& operator=(const WorkerThreads&) = delete;

    // Starts up to `count` workers; as many as the system allows.
    template <class Body>
    void Start(unsigned count, const Body& body) {
        threads_.reserve(count);
        for (unsigned worker = 0; worker < count; ++worker) {
            try {
                threads_.emplace_back([&body, worker] { body(worker); });
            } catch (const std::system_error&) {
                break;
            }
        }
    }
    bool None() const { return threads_.empty(); }

private:
    Shared& shared_;
    std::size_t slots_;
    std::vector<WorkerThread> threads_;
};

}  // namespace

PiecePipeline::PiecePipeline(std::size_t pieces, unsigned workers)
    : pieces_(pieces),
      workers_(static_cast<unsigned>(std::clamp<std::size_t>(pieces, 1, std::max(1U, workers)))),
      slots_(kSlotsPerWorker * workers_) {}

bool PiecePipeline::Run(const Work& work, const Deliver& deliver) {
    Shared shared(slots_, pieces_);
    for (std::size_t slot = 0; slot < slots_; ++slot) shared.slots[slot].turn.store(slot, std::memory_order_relaxed);

    auto body = [&](unsigned worker) {
        for (;;) {
            const std::size_t piece = shared.next.fetch_add(1, std::memory_order_relaxed);
            if (piece >= shared.end.load(std::memory_order_acquire)) return;
            Slot& slot = shared.slots[piece % slots_];
            for (std::size_t turn = slot.turn.load(std::memory_order_acquire); turn != piece;
                 turn = slot.turn.load(std::memory_order_acquire)) {
                if (turn == kRunOver) return;
                slot.turn.wait(turn, std::memory_order_acquire);
            }
            if (shared.stop.load(std::memory_order_acquire) || piece >= shared.end.load(std::memory_order_acquire))
                return;
            bool more = true;
            try {
                more = work(piece, piece % slots_, worker, shared.stop);
                slot.failure = nullptr;
            } catch (...) {
                slot.failure = std::current_exception();
                more = false;
            }
            if (!more) shared.EndAfter(piece);
            slot.done.store(piece + 1, std::memory_order_release);
            slot.done.notify_one();
        }
    };

    WorkerThreads workers(shared, slots_);
    workers.Start(workers_, body);
    if (workers.None()) {
        for (std::size_t piece = 0; piece < pieces_; ++piece) {
            const bool more = work(piece, piece % slots_, 0, shared.stop);
            if (!deliver(piece, piece % slots_)) return false;
            if (!more) break;
        }
        return true;
    }

    for (std::size_t piece = 0;; ++piece) {
        // A piece that ended the content was delivered before: its end is seen here.
        if (piece >= shared.end.load(std::memory_order_acquire)) return true;
        Slot& slot = shared.slots[piece % slots_];
        for (std::size_t done = slot.done.load(std::memory_order_acquire); done != piece + 1;
             done = slot.done.load(std::memory_order_acquire))
            slot.done.wait(done, std::memory_order_acquire);
        if (slot.failure) std::rethrow_exception(slot.failure);
        if (!deliver(piece, piece % slots_)) return false;
        slot.turn.store(piece + slots_, std::memory_order_release);
        slot.turn.notify_all();  // the worker of that piece, should it wait already
    }
}

}  // namespace talvane
