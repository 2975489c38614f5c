/*
 * Works out how many processors the process may use and how many threads a content is worth. The
 * count starts from the machine's, gives way to the affinity mask's when that can be read, and is
 * then lowered by the CPU quotas met from the process's cgroup up to the root. A system file that
 * cannot be read leaves the count as it was.
 */
#include "WorkerCount.h"

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string>
#include <thread>

#include "FileIo.h"

namespace talvane {

namespace {

// Takes the number off the front of the text, so that a second call reads the one after it.
bool ReadNumber(std::string_view& text, std::int64_t& number) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc{}) return false;
    text.remove_prefix(static_cast<std::size_t>(end - text.data()));
    return true;
}

// The first line of a small file of the system's; empty when it cannot be read.
std::string FirstLineOf(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {};
    char buffer[256];
    const ssize_t got = ReadSome(fd, buffer, sizeof buffer);
    ::close(fd);
    if (got <= 0) return {};
    std::string line(buffer, static_cast<std::size_t>(got));
    // Without a newline, find gives npos and the whole text is kept.
    line.resize(std::min(line.size(), line.find('\n')));
    return line;
}

// The quota text of the cgroup at `folder` (under a cgroup v2 or a v1 "cpu" hierarchy).
std::string QuotaAt(const std::string& folder, bool v1) {
    if (!v1) return FirstLineOf(folder + "/cpu.max");
    const std::string quota = FirstLineOf(folder + "/cpu.cfs_quota_us");
    const std::string period = FirstLineOf(folder + "/cpu.cfs_period_us");
    return quota.empty() || period.empty() ? std::string() : quota + " " + period;
}

// The processors the quotas of the cgroup at `path` under `root`, and of those above it, allow.
unsigned WithinQuotas(unsigned processors, const std::string& root, std::string path, bool v1) {
    // For "/a/b" this asks "/a/b", "/a", then the root itself. Each result is the ceiling for the
    // next, so the tightest quota wins.
    for (;;) {
        processors = ProcessorsWithin(processors, QuotaAt(root + path, v1));
        const std::size_t slash = path.find_last_of('/');
        if (path.empty() || slash == std::string::npos) return processors;
        path.resize(slash);
    }
}

}  // namespace

unsigned ProcessorsWithin(unsigned affinity, std::string_view quota) {
    affinity = std::max(affinity, 1U);
    std::int64_t share = 0, period = 0;
    if (quota.starts_with("max") || !ReadNumber(quota, share) || !ReadNumber(quota, period)) return affinity;
    if (share <= 0 || period <= 0) return affinity;  // v1's -1: no quota
    // "150000 100000" gives 1 + 1 = 2. Testing the remainder avoids the overflow that adding to a
    // huge share could cause.
    const std::int64_t processors = share / period + (share % period != 0 ? 1 : 0);
    // Clamped while still 64 bits wide, so a huge quota cannot wrap when narrowed.
    return static_cast<unsigned>(std::clamp<std::int64_t>(processors, 1, affinity));
}

unsigned WorkersFor(unsigned processors, std::size_t contentSize) {
    const std::size_t shares = contentSize / kBytesPerWorker;
    // 20 MiB gives 2 workers, and anything under 16 MiB gives 1. The inner max keeps the upper
    // bound from falling below 1, which clamp does not allow.
    return static_cast<unsigned>(std::clamp<std::size_t>(shares, 1, std::max(processors, 1U)));
}

unsigned UsableProcessors() {
    unsigned processors = std::max(1U, std::thread::hardware_concurrency());
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (::sched_getaffinity(0, sizeof allowed, &allowed) == 0) processors = std::max(1, CPU_COUNT(&allowed));
    // Each line of /proc/self/cgroup is "ID:CONTROLLERS:PATH"; cgroup v2's has no controllers.
    const int fd = ::open("/proc/self/cgroup", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return processors;
    char buffer[4096];
    const ssize_t got = ReadSome(fd, buffer, sizeof buffer);
    ::close(fd);
    std::string_view text(buffer, got > 0 ? static_cast<std::size_t>(got) : 0);
    while (!text.empty()) {
        const std::string_view line = text.substr(0, text.find('\n'));
        // The last line may lack its newline; min keeps the removal within the text.
        text.remove_prefix(std::min(text.size(), line.size() + 1));
        const std::size_t first = line.find(':');
        const std::size_t second = first == std::string_view::npos ? first : line.find(':', first + 1);
        if (second == std::string_view::npos) continue;
        const std::string_view controllers = line.substr(first + 1, second - first - 1);
        std::string path(line.substr(second + 1));
        // An empty path stops the root from being read twice.
        if (path == "/") path.clear();
        if (controllers.empty()) {
            processors = WithinQuotas(processors, "/sys/fs/cgroup", path, false);
        } else if (controllers == "cpu" || controllers.starts_with("cpu,") ||
                   controllers.find(",cpu,") != std::string_view::npos || controllers.ends_with(",cpu")) {
            processors = WithinQuotas(processors, "/sys/fs/cgroup/cpu", path, true);
        }
    }
    return processors;
}

}  // namespace talvane
