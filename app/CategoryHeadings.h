#pragma once

#include <string_view>

#include "BaseVocabulary.h"

namespace talvane {

// The category lines of "talvane cherche --categorie". The answers come in the base's order; the
// line of their category (CodeFamily's) is written once above each run of consecutive answers
// that share it. An answer that is itself a category (the base holds codes below it) or that has
// none gets no line and ends the run: the answer after it starts a new one.
class CategoryHeadings {
public:
    explicit CategoryHeadings(const BaseVocabulary& vocabulary) : vocabulary_(vocabulary) {}

    // The category to write above the answer of `code` (as the line holds it), or nullptr when
    // none goes there. Called once for each answer, in order.
    const CodeLabel* Before(std::string_view code);

private:
    const BaseVocabulary& vocabulary_;
    const CodeLabel* current_ = nullptr;  // the category of the run going on, nullptr outside one
};

}  // namespace talvane
