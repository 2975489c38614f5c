// Benchmark of Talvane as a user feels it.
//
//   talvane_bench [--processes] [--window] [--in-process] [--suggestions] [--runs N] [--dir FOLDER] [--talvane PROGRAM]
//   talvane_bench --nothing-found [--runs N] [--dir FOLDER] [--talvane PROGRAM]
//
// --processes: the command-line look-up as whole processes against wc, grep and ripgrep.
// --nothing-found: of those, only the look-ups that find nothing, with and without suggestions.
// --window: the real window on the X display in DISPLAY (xcb), a fresh process per sample.
// --in-process: warm calls of the search core, named as such.
// --suggestions: the suggestions' rows of the in-process figures alone.
// With none of them, all three. The synthetic bases are written into FOLDER (default: a new
// folder under /tmp) when they are not there yet; PROGRAM defaults to the talvane built beside
// this program.
//
//   talvane_bench --window-process --dir FOLDER --searches N [--no-thp] [--term TERM]
//
// One sample of the window benchmark, started by --window.

#include <sys/prctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "BenchWindow.h"
#include "InProcess.h"
#include "ProcessBench.h"
#include "SuggestBench.h"
#include "SyntheticBase.h"

namespace {

int Usage(const char* program) {
    std::fprintf(stderr,
                 "usage: %s [--processes] [--window] [--in-process] [--suggestions] [--runs N] [--dir FOLDER] "
                 "[--talvane PROGRAM]\n"
                 "       %s --nothing-found [--runs N] [--dir FOLDER] [--talvane PROGRAM]\n"
                 "       %s --window-process --dir FOLDER --searches N [--no-thp] [--term TERM]\n",
                 program, program, program);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 9, searches = 2;
    bool processes = false, window = false, inProcess = false, windowProcess = false, noThp = false;
    bool nothingFound = false, suggestions = false;
    std::string dir, talvane, term = talvane::bench::kCommonTerm;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--processes")
            processes = true;
        else if (arg == "--window")
            window = true;
        else if (arg == "--in-process")
            inProcess = true;
        else if (arg == "--nothing-found")
            nothingFound = true;
        else if (arg == "--suggestions")
            suggestions = true;
        else if (arg == "--window-process")
            windowProcess = true;
        else if (arg == "--no-thp")
            noThp = true;
        else if (arg == "--runs" && hasValue)
            runs = std::max(1, std::atoi(argv[++i]));
        else if (arg == "--searches" && hasValue)
            searches = std::max(1, std::atoi(argv[++i]));
        else if (arg == "--dir" && hasValue)
            dir = argv[++i];
        else if (arg == "--talvane" && hasValue)
            talvane = argv[++i];
        else if (arg == "--term" && hasValue)
            term = argv[++i];
        else
            return Usage(argv[0]);
    }
    if (windowProcess) {
        // Before anything allocates: the whole process runs without transparent huge pages.
        if (noThp && ::prctl(PR_SET_THP_DISABLE, 1, 0, 0, 0) != 0) std::perror("prctl(PR_SET_THP_DISABLE)");
        if (dir.empty()) return Usage(argv[0]);
        return talvane::bench::RunWindowProcess(argc, argv, dir, term, searches);
    }

    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
    if (talvane.empty()) talvane = (self.parent_path().parent_path() / "app" / "talvane").string();
    if (dir.empty())
        dir = (std::filesystem::temp_directory_path() / ("talvane-bench-" + std::to_string(::getpid()))).string();
    std::filesystem::create_directories(dir);
    dir = std::filesystem::canonical(dir).string();
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (suggestions) {
        talvane::bench::RunSuggestionRows(dir, runs);
        if (!processes && !window && !inProcess && !nothingFound) return 0;
    }
    if (nothingFound && !processes && !window && !inProcess)
        return talvane::bench::RunNothingFoundBenchmark({talvane, dir, runs});
    if (!processes && !window && !inProcess) processes = window = inProcess = true;

    int status = 0;
    if (processes) status = std::max(status, talvane::bench::RunProcessBenchmark({talvane, dir, runs}));
    if (window) status = std::max(status, talvane::bench::RunWindowBenchmark({self.string(), dir, runs}));
    if (inProcess) status = std::max(status, talvane::bench::RunInProcessBenchmark(dir, runs));
    return status;
}
