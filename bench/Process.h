#pragma once

#include <string>
#include <vector>

namespace talvane::bench {

// One program to start: its arguments (the first is looked up in PATH when it holds no slash),
// whether it runs in the C locale (LC_ALL=C added to the environment), and where its output goes.
struct Command {
    std::vector<std::string> argv;
    bool cLocale = false;
};

// Commands joined by pipes, the first reading nothing, the last writing into `output`
// (opened before the clock starts; empty: /dev/null). Standard error stays the caller's.
struct Job {
    std::vector<Command> stages;
    std::string output;
};

struct JobResult {
    double ms = 0;        // wall clock from the first spawn to the last wait
    bool failed = false;  // a stage could not start, was killed, or exited with 2 or more
    long peakKiB = 0;     // the largest peak resident memory of its stages
};

// Starts every stage directly (posix_spawn, no shell) and waits for all of them. The last
// stage's standard error goes into the file `errors` when it is named.
JobResult RunJob(const Job& job, const std::string& errors = {});

// Runs one program as RunJob does, but started by fork and exec: its peak memory is then its
// own, whereas a program spawned by vfork (posix_spawn) counts its parent's peak as its own.
JobResult RunForked(const Command& command, const std::string& output);

// Starts a program with this process's standard streams, without waiting for it: the pid, or -1.
int StartProcess(const Command& command);
// Waits for a started program: true when it exited with 0.
bool WaitProcess(int pid);

// Writes the file's dirty pages out, then drops its pages from the page cache.
void EvictFromPageCache(const std::string& path);
// The share of the file's pages now in the page cache, 0 to 1 (-1 when it cannot be told).
double ResidentShare(const std::string& path);
// Reads the whole file once, so that its pages are in the page cache.
void ReadThrough(const std::string& path);

}  // namespace talvane::bench
