#pragma once

#include <string_view>

namespace talvane::suggest {

// The content of ABREVIATIONS.CSV as this folder writes it, built into the library from the file
// itself (StarterAbbreviations.cpp is generated from it by CMake).
std::string_view StarterAbbreviations();

}  // namespace talvane::suggest
