#pragma once

#include <string>
#include <vector>

namespace talvane {

// The look-up from the command line: "talvane cherche ...". Needs no display and starts no Qt:
// the same terms and the same rule as the window, over the same core.
inline constexpr const char* kLookupCommand = "cherche";

// Runs the look-up with the arguments that follow kLookupCommand on the command line (argv[0] is
// the first of them), in the current folder; returns the exit status: 0 when lines were found (or
// the help written), 1 when none, 2 on an error. `launcherWords` are the launcher's arguments
// before the command (the working folder's options), repeated in the commands it suggests.
int RunLookup(int argc, char* argv[], const std::vector<std::string>& launcherWords);

}  // namespace talvane
