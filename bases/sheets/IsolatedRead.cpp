// Why fork without exec is safe here, in a program that may run other threads (the window imports
// on a worker thread): the child holds only the thread that forked, and any lock another thread
// held at that moment stays taken in it for ever. glibc's fork takes and releases malloc's own
// locks around the fork, so the allocator works in the child; the child calls nothing else but
// the library it isolates and write(2), then _exit, which runs no atexit handler, flushes no
// stdio buffer and destroys no object of the parent's. A child that still blocks on a lock some
// other thread held (inside the library's own calls, iconv's for one) sends nothing more and is
// killed when the quiet bound passes: the cost is a refused file, never a hang.

#include "IsolatedRead.h"

#include <array>
#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include "FileIo.h"

namespace talvane::sheets {

namespace {

constexpr std::size_t kChunkBytes = std::size_t{64} << 10;

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() { Close(); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int Get() const { return fd_; }
    void Close() {
        if (fd_ >= 0) close(fd_);
        fd_ = -1;
    }

private:
    int fd_;
};

// The child process, killed if it still runs and reaped when it goes: no path leaves a zombie.
class Child {
public:
    explicit Child(pid_t pid) : pid_(pid) {}
    ~Child() {
        if (pid_ <= 0) return;
        kill(pid_, SIGKILL);
        Reap();
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    // Waits for the child's end: whether it exited with 0.
    bool Reap() {
        int status = 0;
        pid_t reaped = -1;
        do {
            reaped = waitpid(pid_, &status, 0);
        } while (reaped < 0 && errno == EINTR);
        pid_ = -1;
        return reaped > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

private:
    pid_t pid_;
};

[[noreturn]] void RunChild(const std::function<bool(int fd)>& send, int fd) {
    // A parent that stops reading makes write(2) fail with EPIPE here rather than end the child
    // unseen; the parent itself never writes to the pipe.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, nullptr);
    bool sent = false;
    try {
        sent = send(fd);
    } catch (...) {
        sent = false;
    }
    _exit(sent ? 0 : 1);
}

IsolatedOutcome Ended(IsolatedOutcome::End end, int errorNumber = 0) {
    IsolatedOutcome outcome;
    outcome.end = end;
    outcome.errorNumber = errorNumber;
    return outcome;
}

}  // namespace

IsolatedOutcome ReadIsolated(const std::function<bool(int fd)>& send, const IsolatedLimits& limits) {
    std::array<int, 2> ends{};
    if (pipe2(ends.data(), O_CLOEXEC) != 0) return Ended(IsolatedOutcome::End::SystemError, errno);
    Descriptor reading(ends[0]);
    Descriptor writing(ends[1]);
    const pid_t pid = fork();
    if (pid < 0) return Ended(IsolatedOutcome::End::SystemError, errno);
    if (pid == 0) {
        reading.Close();
        RunChild(send, writing.Get());
    }
    Child child(pid);
    // With the parent's write end closed, the stream ends when the child closes its own.
    writing.Close();

    IsolatedOutcome outcome;
    std::array<char, kChunkBytes> chunk{};
    for (;;) {
        pollfd ready{reading.Get(), POLLIN, 0};
        const int count = poll(&ready, 1, limits.quietMilliseconds);
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) return Ended(IsolatedOutcome::End::SystemError, errno);
        if (count == 0) return Ended(IsolatedOutcome::End::Stalled);
        const ssize_t got = ReadSome(reading.Get(), chunk.data(), chunk.size());
        if (got < 0) return Ended(IsolatedOutcome::End::SystemError, errno);
        if (got == 0) break;
        const auto size = static_cast<std::size_t>(got);
        if (size > limits.mostBytes - outcome.bytes.size()) return Ended(IsolatedOutcome::End::TooLarge);
        outcome.bytes.append(chunk.data(), size);
    }
    outcome.end = child.Reap() ? IsolatedOutcome::End::Sent : IsolatedOutcome::End::Failed;
    return outcome;
}

}  // namespace talvane::sheets
