#pragma once

#include <string>

namespace talvane::bench {

// Times the search core called within this process, warm after its first call: the core's own
// cost, without the process start, the first touch of memory or the window. Not what a user
// feels: the whole-process and window figures are. Prints one table. Returns the exit status.
int RunInProcessBenchmark(const std::string& folder, int runs);

}  // namespace talvane::bench
