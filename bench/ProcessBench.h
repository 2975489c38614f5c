#pragma once

#include <string>

namespace talvane::bench {

struct ProcessBenchOptions {
    std::string talvane;  // the program
    std::string folder;   // holds the bases; the jobs write their output here
    int runs = 9;
};

// Times whole processes: the command-line look-up against wc, grep and ripgrep doing the same
// work, in pairs run in turn, on the base in the page cache at 1x and 4x its size, then on the
// 1x base evicted from the page cache before each process. Prints one table each. Returns the
// exit status.
int RunProcessBenchmark(const ProcessBenchOptions& options);

// Of those, only the table of look-ups that find nothing: with suggestions to make, with none,
// and the scan alone. Returns the exit status.
int RunNothingFoundBenchmark(const ProcessBenchOptions& options);

}  // namespace talvane::bench
