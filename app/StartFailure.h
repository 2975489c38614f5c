#pragma once

namespace talvane {

// The window program's one argument, given by the launcher only: a failure of the start that the
// launcher has told on the terminal already, followed by its text, for the window program to show
// in a box, since a start from the desktop's menu has no terminal. The window program then ends
// with status 2.
inline constexpr const char* kStartFailureOption = "--echec-du-demarrage";

}  // namespace talvane
