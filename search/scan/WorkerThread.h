#pragma once

#include <cstddef>
#include <functional>
#include <memory>

namespace talvane {

// A scan's worker thread, with a stack of its own size instead of the system's default (8 MiB
// under glibc): a worker searches blocks, records and writes matching lines, and calls nothing
// deep (no recursion, no large array on the stack), so a smaller stack costs the process less
// address space and the system less to set up and take down. Joined when destroyed.
class WorkerThread {
public:
    // What a worker's stack holds at most, with room to spare for a sanitizer's larger frames.
    static constexpr std::size_t kStackSize = std::size_t{256} << 10;

    // Runs `body` on a new thread; throws std::system_error when the system starts none, as
    // std::thread does. An exception that leaves `body` ends the process, as with std::thread.
    explicit WorkerThread(std::function<void()> body);
    ~WorkerThread();
    WorkerThread(WorkerThread&& other) noexcept;
    WorkerThread& operator=(WorkerThread&& other) noexcept;
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    // Waits for the thread's end; nothing when already joined.
    void Join();

private:
    struct Running;
    std::unique_ptr<Running> running_;
};

}  // namespace talvane
