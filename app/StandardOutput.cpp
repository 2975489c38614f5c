/*
 * Writes through the descriptor with WriteAll and turns a failure, read from errno at once, into a
 * message and status 2.
 */
#include "StandardOutput.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "FileIo.h"

namespace talvane {

int WriteWholeOutput(std::string_view text) {
    if (WriteAll(STDOUT_FILENO, text)) return 0;
    const std::string reason = FrenchReason(errno);
    std::fprintf(stderr, "talvane : impossible d'écrire sur la sortie standard : %s\n", reason.c_str());
    return 2;
}

}  // namespace talvane
