#pragma once

#include <string>
#include <string_view>

namespace talvane {

// Text given by the user (a term, an option, a file name) as a terminal can show it: UTF-8
// characters as they are, control characters and bytes that are not UTF-8 written \xHH.
std::string Shown(std::string_view text);

// "dossier /le/dossier" for a file's folder, or why there is no folder to name (a working folder
// removed).
std::string FolderOf(const std::string& file);

}  // namespace talvane
