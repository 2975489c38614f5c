#include "RemoveOnSignal.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <iterator>

#include <unistd.h>

namespace talvane {

namespace {

constexpr int kSlots = 4;
constexpr std::size_t kPathSize = 4096;

struct Slot {
    std::atomic<bool> taken{false};  // owned by a RemoveOnSignal
    std::atomic<bool> armed{false};  // path holds a name to remove
    char path[kPathSize] = {};
};
Slot gSlots[kSlots];

// The signals whose default action ends the process and that a handler can catch. SIGBUS is
// MappedFile's (its guard keeps the mapping of a shrinking file readable), SIGKILL and SIGSTOP
// cannot be caught.
constexpr int kSignals[] = {SIGHUP,  SIGINT,    SIGQUIT, SIGILL,  SIGTRAP, SIGABRT, SIGFPE,
                            SIGSEGV, SIGPIPE,   SIGALRM, SIGTERM, SIGUSR1, SIGUSR2, SIGXCPU,
                            SIGXFSZ, SIGVTALRM, SIGPROF, SIGSYS,  SIGPOLL, SIGPWR,  SIGSTKFLT};

void OnEndingSignal(int signal) {
    const int saved = errno;
    for (Slot& slot : gSlots) {
        if (slot.armed.load()) ::unlink(slot.path);
    }
    errno = saved;
    // SA_RESETHAND put the default action back, and SA_NODEFER lets it act at once.
    ::raise(signal);
}

void InstallOnce() {
    static const bool installed = [] {
        for (const int signal : kSignals) {
            struct sigaction current {};
            if (::sigaction(signal, nullptr, &current) != 0) continue;
            if ((current.sa_flags & SA_SIGINFO) != 0 || current.sa_handler != SIG_DFL) continue;
            struct sigaction action {};
            action.sa_handler = OnEndingSignal;
            action.sa_flags = SA_RESETHAND | SA_NODEFER;
            sigemptyset(&action.sa_mask);
            ::sigaction(signal, &action, nullptr);
        }
        return true;
    }();
    (void)installed;
}

}  // namespace

RemoveOnSignal::RemoveOnSignal(const char* path) {
    if (std::strlen(path) >= kPathSize) return;
    InstallOnce();
    for (int i = 0; i < kSlots; ++i) {
        bool expected = false;
        if (!gSlots[i].taken.compare_exchange_strong(expected, true)) continue;
        std::strcpy(gSlots[i].path, path);
        gSlots[i].armed.store(true);
        slot_ = i;
        return;
    }
}

RemoveOnSignal::~RemoveOnSignal() {
    if (slot_ < 0) return;
    gSlots[slot_].armed.store(false);
    gSlots[slot_].taken.store(false);
}

}  // namespace talvane
