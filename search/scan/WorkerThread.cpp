#include "WorkerThread.h"

#include <system_error>
#include <utility>

#include <pthread.h>

namespace talvane {

struct WorkerThread::Running {
    std::function<void()> body;
    pthread_t thread{};
};

namespace {

extern "C" void* RunBody(void* running) {
    // noexcept: an exception leaving the body ends the process here, as it would a std::thread.
    [](const std::function<void()>& body) noexcept { body(); }(*static_cast<std::function<void()>*>(running));
    return nullptr;
}

// The attributes of a worker: a stack of kStackSize bytes, or the system's default where the
// system refuses that size.
class WorkerAttributes {
public:
    WorkerAttributes() {
        ready_ = ::pthread_attr_init(&attributes_) == 0;
        if (ready_) ::pthread_attr_setstacksize(&attributes_, WorkerThread::kStackSize);
    }
    ~WorkerAttributes() {
        if (ready_) ::pthread_attr_destroy(&attributes_);
    }
    WorkerAttributes(const WorkerAttributes&) = delete;
    WorkerAttributes& operator=(const WorkerAttributes&) = delete;

    const pthread_attr_t* Get() const { return ready_ ? &attributes_ : nullptr; }

private:
    pthread_attr_t attributes_{};
    bool ready_ = false;
};

}  // namespace

WorkerThread::WorkerThread(std::function<void()> body) : running_(std::make_unique<Running>()) {
    running_->body = std::move(body);
    const WorkerAttributes attributes;
    const int failed = ::pthread_create(&running_->thread, attributes.Get(), RunBody, &running_->body);
    if (failed != 0) {
        running_.reset();
        throw std::system_error(failed, std::generic_category(), "pthread_create");
    }
}

WorkerThread::~WorkerThread() { Join(); }

WorkerThread::WorkerThread(WorkerThread&& other) noexcept : running_(std::move(other.running_)) {}

WorkerThread& WorkerThread::operator=(WorkerThread&& other) noexcept {
    if (this != &other) {
        Join();
        running_ = std::move(other.running_);
    }
    return *this;
}

void WorkerThread::Join() {
    if (!running_) return;
    ::pthread_join(running_->thread, nullptr);
    running_.reset();
}

}  // namespace talvane
