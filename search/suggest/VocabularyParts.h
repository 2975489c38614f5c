#pragma once

#include <memory>
#include <string_view>

#include "BaseVocabularyData.h"

namespace talvane::suggest {

// The vocabulary of a base's whole content held in memory (a mapped base: Ctrl-Z and all), built
// by `parts` threads at once (the calling one among them): the content is cut at line ends into
// that many parts (fewer when its lines are too long for so many), each part's lines gathered by
// a VocabularyBuilder of its own, the parts then appended in the base's order. The same
// vocabulary as one builder given the content's blocks.
std::shared_ptr<const BaseVocabulary::Data> VocabularyInParts(std::string_view content, unsigned parts);

}  // namespace talvane::suggest
