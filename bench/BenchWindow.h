#pragma once

#include <string>

namespace talvane::bench {

struct WindowBenchOptions {
    std::string self;    // this program, started once per sample
    std::string folder;  // holds base1x.csv; the window runs in a folder of its own inside it
    int runs = 9;
};

// Times the real window on the display in DISPLAY: one fresh process per sample, each paired with
// grep writing the same lines into a file, with and without transparent huge pages. Prints the
// table. Returns the exit status.
int RunWindowBenchmark(const WindowBenchOptions& options);

// One sample, in a process of its own: starts the program's window as the program does, in
// `folder` (which holds the base as CIM97.CSV), and makes `searches` searches for `term`, each
// started by a Return key pressed through the X server. Prints, for each search, the time from
// the key's arrival to the grid painted with the answers (OUT.CSV closed by then) and the peak
// resident memory after it. Returns the exit status.
int RunWindowProcess(int argc, char** argv, const std::string& folder, const std::string& term, int searches);

}  // namespace talvane::bench
