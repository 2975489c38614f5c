#pragma once

namespace talvane {

// The comparison of two bases from the command line: "talvane compare ANCIENNE NOUVELLE". Needs
// no display and starts no Qt: the same core as the window's list of changes.
inline constexpr const char* kCompareCommand = "compare";

// Runs the comparison with the arguments that follow kCompareCommand on the command line (argv[0]
// is the first of them); both bases are read in the current folder, the working folder. Returns
// the exit status: 0 when the bases differ (or the help written), 1 when they hold the same
// entries, 2 on an error, told in French on standard error.
int RunCompare(int argc, char* argv[]);

}  // namespace talvane
