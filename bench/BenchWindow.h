#pragma once

namespace talvane::bench {

// Times a search that fills the main window's grid with the term's matches, the window shown
// offscreen; prints the median time and the peak resident memory. Returns the exit status.
int RunWindowBenchmark(int argc, char** argv, int runs, const char* term, double baseMiB);

}  // namespace talvane::bench
