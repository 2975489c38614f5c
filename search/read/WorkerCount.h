#pragma once

#include <cstddef>
#include <string_view>

namespace talvane {

// How many threads share a search or a count: no more than the processors the process may run
// on, and no more than the content's size pays for.
//
// The processors a process may run on are those of its CPU affinity (taskset, a container's
// cpuset), fewer where a cgroup caps its CPU time: a quota of 1.5 processors' time lets it run on
// 2 at most. The machine's processor count says neither.

// The processors the affinity allows, capped by a cgroup CPU quota written as cgroup v2's
// "cpu.max" is ("QUOTA PERIOD" in microseconds, QUOTA "max" for none; v1's cpu.cfs_quota_us and
// cpu.cfs_period_us, joined by a space, read the same way, with -1 for none): the quota's share of
// the period rounded up. A quota text that cannot be read caps nothing. At least 1.
unsigned ProcessorsWithin(unsigned affinity, std::string_view quota);

// Each thread started costs about what scanning this many bytes of a base in the page cache costs
// (its start, its stack, its hand-over and its join, measured on 2 and 15 processors): a
// content shares its work among one thread for each such share, at most `processors`.
inline constexpr std::size_t kBytesPerWorker = std::size_t{8} << 20;

// The worker count for a content of `contentSize` bytes on `processors` processors: one for each
// kBytesPerWorker bytes, rounded down, at least 1 and at most `processors`.
unsigned WorkersFor(unsigned processors, std::size_t contentSize);

// The processors this process may run on now: its affinity (sched_getaffinity), capped by the
// quota of its cgroup and of the cgroups above it; the machine's count when the system does not
// tell.
unsigned UsableProcessors();

}  // namespace talvane
