#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace talvane {

// The singular forms a French plural may come from, most likely first, for a word in upper case
// (Windows-1252): -S and -X dropped, -AUX to -AL and -AIL, -EAUX to -EAU, -EUX to -EU. A word
// that does not end so gives none. The caller keeps those the base holds.
std::vector<std::string> SingularForms(std::string_view word);

}  // namespace talvane
