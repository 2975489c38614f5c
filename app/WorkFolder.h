#pragma once

#include <array>
#include <string>
#include <vector>

#include "FileNames.h"

// The working folder: where the program opens its bases "CIM97.CSV" and "CDAM97.CSV" and writes
// "OUT.CSV", all by bare name. Started from a terminal, the program works in the current folder;
// started from the desktop entry it works in the user's data folder, seeded with the demo bases.
// Plain C++: the launcher chooses the folder before any graphical library is loaded.
namespace talvane {

// The bases a working folder holds, by the names the program opens.
inline constexpr std::array<const char*, 2> kBaseFileNames = {kDiagnosticsFile, kProceduresFile};

// The user's data folder: $XDG_DATA_HOME/talvane, ~/.local/share/talvane when that is unset or
// empty (with "/" for the home folder when $HOME is unset or empty), as Qt finds it.
std::string UserDataFolder();

// The demo bases shipped with the program, found from the window program's own folder: where the
// install puts them (share/talvane/demo of the same prefix, in an installed tree as in an unpacked
// package), else share/talvane/demo beside the program's folder (the build tree). Empty when
// neither folder is there.
std::string DemoFolder(const std::string& programFolder);

// True when `folder` is a folder holding a readable "CIM97.CSV": one the window can start in.
bool HoldsDiagnosticsBase(const std::string& folder);

struct FolderPreparation {
    std::string error;                // empty on success; otherwise a French sentence naming the folder or file
    std::vector<std::string> copied;  // the bases copied from the demo folder
};

// Creates `folder` (and its parents) when it is missing, then copies from `demoFolder` each base
// that `folder` does not hold. A base already in `folder` is never touched, so the user's own
// bases and edits stay; in practice the copies happen on the first start only.
FolderPreparation PrepareDataFolder(const std::string& folder, const std::string& demoFolder);

}  // namespace talvane
