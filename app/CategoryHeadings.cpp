/*
 * Picks the heading due before an answer by comparing the address of its category with the one
 * kept from before.
 */
#include "CategoryHeadings.h"

#include "CodeFamily.h"

namespace talvane {

const CodeLabel* CategoryHeadings::Before(std::string_view code) {
    const std::size_t start = code.find_first_not_of(" \t");
    // A blank code becomes an empty view, since substr from npos would throw.
    code = start == std::string_view::npos ? std::string_view()
                                           : code.substr(start, code.find_last_not_of(" \t") + 1 - start);
    const CodeFamily family = FamilyOf(vocabulary_, code, /*subCodeLimit=*/0);
    if (family.Subdivided() || family.category == nullptr) {
        current_ = nullptr;
        return nullptr;
    }
    if (family.category == current_) return nullptr;
    current_ = family.category;
    return current_;
}

}  // namespace talvane
