// The program as the user starts it. The look-up runs here on the core alone, so that a terminal
// look-up loads no graphical library and starts in a blink; everything else (the window, --help,
// --version, the window's options) is the window program's, started in this process's place
// with the same arguments.

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "FileIo.h"
#include "Lookup.h"

namespace {

// The window program sits beside this one in the build tree, and in its own folder when
// installed (TALVANE_WINDOW_FROM_BINDIR, relative to the program's folder).
std::string WindowProgram() {
    char self[4096];
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) return {};
    std::string folder(self, static_cast<std::size_t>(length));
    folder.erase(folder.rfind('/') + 1);
    for (const std::string& candidate : {folder + "talvane-fenetre", folder + TALVANE_WINDOW_FROM_BINDIR}) {
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return folder + TALVANE_WINDOW_FROM_BINDIR;
}

}  // namespace

int main(int argc, char* argv[]) {
    talvane::TreatFileSizeLimitAsWriteError();  // kept by the window program started in its place
    if (argc > 1 && std::strcmp(argv[1], kLookupCommand) == 0) return RunLookup(argc, argv);
    const std::string window = WindowProgram();
    ::execv(window.c_str(), argv);
    const std::string reason = talvane::FrenchReason(errno);
    std::fprintf(stderr, "talvane : impossible de lancer la fenêtre « %s » : %s\n", window.c_str(), reason.c_str());
    return 2;
}
