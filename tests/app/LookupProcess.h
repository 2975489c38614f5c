#pragma once

// "talvane cherche" and its siblings run as a user runs them: a whole process with no display,
// in the working folder, its outputs read back.

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "TempFolder.h"

namespace talvane::testing {

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs the program in the working folder with the arguments (shell-quoted by the caller).
inline Outcome Talvane(const std::string& arguments) {
    const std::string command = std::string("'") + TALVANE_PROGRAM + "' " + arguments + " > lookup.out 2> lookup.err";
    const int raw = std::system(command.c_str());
    Outcome run;
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = ReadFile("lookup.out");
    run.err = ReadFile("lookup.err");
    std::filesystem::remove("lookup.out");
    std::filesystem::remove("lookup.err");
    return run;
}

}  // namespace talvane::testing
