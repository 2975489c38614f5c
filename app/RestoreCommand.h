#pragma once

namespace talvane {

// A dated copy of a base brought back from the command line: "talvane restaure BASE" lists the
// base's dated copies, "talvane restaure BASE COPIE" puts COPIE back in the base's place. Needs
// no display and starts no Qt: the same core as the window's "Restaurer une base précédente".
inline constexpr const char* kRestoreCommand = "restaure";

// Runs the command with the arguments that follow kRestoreCommand on the command line (argv[0]
// is the first of them), in the current folder, the working folder. Returns the exit status: 0
// when the copies are listed (none, too), the copy restored or the help written; 2 on an error,
// told in French on standard error.
int RunRestore(int argc, char* argv[]);

}  // namespace talvane
