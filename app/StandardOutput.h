#pragma once

#include <string_view>

namespace talvane {

// Writes `text` whole to standard output, for the answers that are the program's whole output
// (help, version). Returns 0; when it cannot be written (a full disk, a reader gone while SIGPIPE
// is ignored), says "talvane : impossible d'écrire sur la sortie standard : <raison>" on standard
// error and returns 2, so that a script learns its copy of the text is not whole.
int WriteWholeOutput(std::string_view text);

}  // namespace talvane
