#include "MappedFile.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <utility>

#include <sys/mman.h>
#include <unistd.h>

namespace talvane {

namespace {

// The guard's record of one mapping. The handler may interrupt anything, so a slot is taken and
// given back through lock-free atomics only; `start` is published last and withdrawn first, so
// the handler never sees a slot half filled.
struct GuardSlot {
    std::atomic<char*> start{nullptr};
    std::atomic<std::size_t> size{0};
    std::atomic<bool> taken{false};
    std::atomic<bool> shrunk{false};
};
static_assert(std::atomic<char*>::is_always_lock_free && std::atomic<std::size_t>::is_always_lock_free &&
              std::atomic<bool>::is_always_lock_free);

constexpr int kGuardSlots = 8;
GuardSlot gSlots[kGuardSlots];
struct sigaction gPreviousBusHandler {};

void OnBusError(int signal, siginfo_t* info, void* context) {
    auto* address = static_cast<char*>(info->si_addr);
    for (GuardSlot& slot : gSlots) {
        char* start = slot.start.load(std::memory_order_acquire);
        const std::size_t size = slot.size.load(std::memory_order_relaxed);
        if (start == nullptr || address < start || address >= start + size) continue;
        const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
        char* from = start + (static_cast<std::size_t>(address - start) / page) * page;
        if (::mmap(from, static_cast<std::size_t>(start + size - from), PROT_READ,
                   MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) == MAP_FAILED) {
            // No zero pages to read in their place: the fault comes again on return and ends the
            // process, as it would have without the guard.
            ::signal(SIGBUS, SIG_DFL);
            return;
        }
        slot.shrunk.store(true, std::memory_order_relaxed);
        return;
    }
    // Not a mapping of ours: what would have happened without the guard.
    if (gPreviousBusHandler.sa_flags & SA_SIGINFO) {
        gPreviousBusHandler.sa_sigaction(signal, info, context);
    } else if (gPreviousBusHandler.sa_handler != SIG_DFL && gPreviousBusHandler.sa_handler != SIG_IGN) {
        gPreviousBusHandler.sa_handler(signal);
    } else {
        ::signal(SIGBUS, SIG_DFL);  // the fault comes again on return, and ends the process
    }
}

bool InstallGuard() {
    static const bool installed = [] {
        struct sigaction action {};
        action.sa_sigaction = OnBusError;
        action.sa_flags = SA_SIGINFO | SA_NODEFER;
        sigemptyset(&action.sa_mask);
        return ::sigaction(SIGBUS, &action, &gPreviousBusHandler) == 0;
    }();
    return installed;
}

int Guard(char* start, std::size_t size) {
    if (!InstallGuard()) return -1;
    for (int i = 0; i < kGuardSlots; ++i) {
        GuardSlot& slot = gSlots[i];
        bool wasTaken = false;
        if (!slot.taken.compare_exchange_strong(wasTaken, true, std::memory_order_acquire)) continue;
        slot.shrunk.store(false, std::memory_order_relaxed);
        slot.size.store(size, std::memory_order_relaxed);
        slot.start.store(start, std::memory_order_release);
        return i;
    }
    return -1;
}

void Unguard(int i) {
    gSlots[i].start.store(nullptr, std::memory_order_release);
    gSlots[i].taken.store(false, std::memory_order_release);
}

}  // namespace

MappedFile::~MappedFile() { Unmap(); }

MappedFile::MappedFile(MappedFile&& other) noexcept
    : start_(std::exchange(other.start_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      slot_(std::exchange(other.slot_, -1)) {}

MappedFile& MappedFile::operator=(MappedFile&& other) noexcept {
    if (this != &other) {
        Unmap();
        start_ = std::exchange(other.start_, nullptr);
        size_ = std::exchange(other.size_, 0);
        slot_ = std::exchange(other.slot_, -1);
    }
    return *this;
}

bool MappedFile::Map(int fd, std::size_t size) {
    Unmap();
    if (size == 0) return false;
    void* mapping = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (mapping == MAP_FAILED) return false;
    const int slot = Guard(static_cast<char*>(mapping), size);
    if (slot < 0) {
        ::munmap(mapping, size);
        return false;
    }
    start_ = static_cast<char*>(mapping);
    size_ = size;
    slot_ = slot;
    return true;
}

void MappedFile::Unmap() {
    if (start_ == nullptr) return;
    // Withdrawn from the guard first: once unmapped, the addresses may be reused by anyone.
    Unguard(slot_);
    ::munmap(start_, size_);
    start_ = nullptr;
    size_ = 0;
    slot_ = -1;
}

void MappedFile::Release(std::size_t offset, std::size_t size) const {
    if (start_ == nullptr || offset >= size_) return;
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    // The mapping starts on a page: only pages wholly inside the range are dropped, so that the
    // bytes around it, maybe read by another thread, keep their pages.
    const std::size_t first = (offset + page - 1) / page * page;
    const std::size_t last = std::min(offset + size, size_) / page * page;
    if (first < last) ::madvise(start_ + first, last - first, MADV_DONTNEED);
}

bool MappedFile::Shrunk() const { return slot_ >= 0 && gSlots[slot_].shrunk.load(std::memory_order_relaxed); }

}  // namespace talvane
