#pragma once

#include <string>

namespace talvane {

// The import from the command line: "talvane importe FICHIER --vers BASE ...". Needs no display
// and starts no Qt: the list turned into a base by the same core as the window's assistant.
inline constexpr const char* kImportCommand = "importe";

// Runs the import with the arguments that follow kImportCommand on the command line (argv[0] is
// the first of them). The base is written in the current folder, the working folder; a list named
// by a relative path is read from `callerFolder`, the folder the program was started in (empty:
// the current folder). Returns the exit status: 0 when the base is written (or the help), 2 on an
// error, told in French on standard error.
int RunImport(int argc, char* argv[], const std::string& callerFolder);

}  // namespace talvane
