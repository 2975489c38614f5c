#include "PiecePipeline.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace talvane {

namespace {

// Pieces in flight for each worker: one worked on while the last is delivered. More let workers
// run further ahead of a slow consumer, at the cost of the memory their findings take.
constexpr std::size_t kSlotsPerWorker = 2;

struct Shared {
    std::mutex mutex;
    std::condition_variable slotFree;          // workers wait for a slot, or for the end
    std::condition_variable pieceDone;         // the calling thread waits for the next piece
    std::atomic<bool> stop{false};             // written under the mutex, read by the work without it
    std::size_t next = 0;                      // the next piece to work on
    std::size_t delivered = 0;                 // pieces handed on
    std::size_t end = 0;                       // no piece from here on is content
    std::vector<char> done;                    // by slot: its piece is worked on
    std::vector<std::exception_ptr> failures;  // by slot
};

// Stops the workers and joins them, however the run ends.
class WorkerThreads {
public:
    explicit WorkerThreads(Shared& shared) : shared_(shared) {}
    ~WorkerThreads() {
        {
            const std::lock_guard lock(shared_.mutex);
            shared_.stop = true;
        }
        shared_.slotFree.notify_all();
        for (std::thread& thread : threads_) thread.join();
    }
    WorkerThreads(const WorkerThreads&) = delete;
    WorkerThreads& operator=(const WorkerThreads&) = delete;

    // Starts up to `count` workers; as many as the system allows.
    template <class Body>
    void Start(unsigned count, const Body& body) {
        threads_.reserve(count);
        for (unsigned worker = 0; worker < count; ++worker) {
            try {
                threads_.emplace_back(body, worker);
            } catch (const std::system_error&) {
                break;
            }
        }
    }
    bool None() const { return threads_.empty(); }

private:
    Shared& shared_;
    std::vector<std::thread> threads_;
};

}  // namespace

PiecePipeline::PiecePipeline(std::size_t pieces, unsigned workers)
    : pieces_(pieces), workers_(std::max(1U, workers)), slots_(kSlotsPerWorker * workers_) {}

bool PiecePipeline::Run(const Work& work, const Deliver& deliver) {
    Shared shared;
    shared.end = pieces_;
    shared.done.assign(slots_, 0);
    shared.failures.resize(slots_);

    auto body = [&](unsigned worker) {
        std::unique_lock lock(shared.mutex);
        for (;;) {
            shared.slotFree.wait(lock, [&] {
                return shared.stop || shared.next >= shared.end || shared.next < shared.delivered + slots_;
            });
            if (shared.stop || shared.next >= shared.end) return;
            const std::size_t piece = shared.next++;
            const std::size_t slot = piece % slots_;
            lock.unlock();
            bool more = true;
            std::exception_ptr failure;
            try {
                more = work(piece, slot, worker, shared.stop);
            } catch (...) {
                failure = std::current_exception();
            }
            lock.lock();
            shared.failures[slot] = failure;
            shared.done[slot] = 1;
            if (!more || failure) shared.end = std::min(shared.end, piece + 1);
            shared.pieceDone.notify_one();
        }
    };

    WorkerThreads workers(shared);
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
        const std::size_t slot = piece % slots_;
        {
            std::unique_lock lock(shared.mutex);
            shared.pieceDone.wait(lock, [&] { return piece >= shared.end || shared.done[slot] != 0; });
            if (piece >= shared.end) return true;
            if (shared.failures[slot]) std::rethrow_exception(shared.failures[slot]);
        }
        const bool goOn = deliver(piece, slot);
        {
            const std::lock_guard lock(shared.mutex);
            shared.done[slot] = 0;
            shared.delivered = piece + 1;
            if (!goOn) shared.stop = true;
        }
        shared.slotFree.notify_all();
        if (!goOn) return false;
    }
}

}  // namespace talvane
