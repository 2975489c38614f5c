// How many threads share a search: the processors the process may use (its affinity, a cgroup's
// CPU quota) and the size of the content, as a pure rule.

#include <gtest/gtest.h>

#include <cstddef>
#include <string_view>
#include <vector>

#include "ParallelSettings.h"
#include "WorkerCount.h"

namespace talvane {
namespace {

struct QuotaCase {
    unsigned affinity;
    std::string_view quota;  // as cgroup v2's cpu.max, or v1's quota and period joined
    unsigned processors;
};

TEST(WorkerCountTest, QuotaCapsTheAffinityRoundedUp) {
    const std::vector<QuotaCase> cases = {
        {15, "", 15},                            // no cgroup file
        {15, "max 100000", 15},                  // v2, no quota
        {15, "-1 100000", 15},                   // v1, no quota
        {15, "200000 100000", 2},                // two processors' time
        {15, "150000 100000\n", 2},              // one and a half: two may run
        {15, "50000 100000", 1},                 // half of one
        {15, "1000 100000", 1},                  // a sliver still runs
        {2, "800000 100000", 2},                 // the affinity is the lower cap
        {0, "max 100000", 1},                    // at least one
        {4, "garbage", 4},                       // unreadable: no cap
        {4, "100000", 4},                        // no period: no cap
        {4, "100000 0", 4},                      // a period of 0: no cap
        {8, "  300000   100000", 3},             // spaces as the system may write them
        {64, "6400000 100000", 64},              // as many as allowed
        {64, "9223372036854775807 100000", 64},  // a quota far above the machine
    };
    for (const QuotaCase& c : cases)
        EXPECT_EQ(ProcessorsWithin(c.affinity, c.quota), c.processors)
            << "affinity " << c.affinity << ", quota \"" << c.quota << "\"";
}

struct SizeCase {
    unsigned processors;
    std::size_t contentSize;
    unsigned workers;
};

TEST(WorkerCountTest, OneWorkerForEachShareOfTheContentUpToTheProcessors) {
    constexpr std::size_t kShare = kBytesPerWorker;
    const std::vector<SizeCase> cases = {
        {15, 0, 1},          {15, kShare - 1, 1},     {15, kShare, 1},           {15, 2 * kShare - 1, 1},
        {15, 2 * kShare, 2}, {15, 5 * kShare + 7, 5}, {15, 14 * kShare + 1, 14}, {15, 40 * kShare, 15},
        {2, 40 * kShare, 2}, {1, 40 * kShare, 1},     {0, 40 * kShare, 1},       {4, 3 * kShare, 3},
    };
    for (const SizeCase& c : cases)
        EXPECT_EQ(WorkersFor(c.processors, c.contentSize), c.workers)
            << c.processors << " processors, " << c.contentSize << " bytes";
}

// Settings that name a count keep it (the tests' pipelines), whatever the content; otherwise the
// count follows the rule, never above the processors the process may use.
TEST(WorkerCountTest, SettingsKeepTheirCountOrFollowTheRule) {
    ParallelSettings named;
    named.workers = 8;
    EXPECT_EQ(named.Workers(0), 8U);
    EXPECT_EQ(named.Workers(std::size_t{1} << 30), 8U);
    const ParallelSettings byRule;
    const unsigned usable = UsableProcessors();
    EXPECT_GE(usable, 1U);
    EXPECT_EQ(byRule.Workers(std::size_t{1} << 30), WorkersFor(usable, std::size_t{1} << 30));
    EXPECT_EQ(byRule.Workers(1000), 1U);
}

}  // namespace
}  // namespace talvane
