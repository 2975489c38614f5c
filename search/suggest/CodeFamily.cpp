#include "CodeFamily.h"

#include <algorithm>

#include "BaseVocabularyData.h"

namespace talvane {

std::string_view::size_type DotlessLength(std::string_view code) {
    return code.size() - static_cast<std::size_t>(std::count(code.begin(), code.end(), '.'));
}

std::string DotlessCode(std::string_view code) {
    std::string out;
    out.reserve(code.size());
    for (const char c : code)
        if (c != '.') out += c;
    return out;
}

bool SomeCodeBeginsWith(const BaseVocabulary& vocabulary, std::string_view code) {
    const BaseVocabulary::Data* data = vocabulary.Shared();
    if (data == nullptr) return false;
    const auto [first, last] = data->DotlessRange(code);
    return first != last;
}

CodeFamily FamilyOf(const BaseVocabulary& vocabulary, std::string_view code, std::size_t subCodeLimit) {
    CodeFamily family;
    const BaseVocabulary::Data* data = vocabulary.Shared();
    if (data == nullptr) return family;
    const std::string dotless = DotlessCode(code);

    // The category: the longest proper beginning, three characters at least, that is a code;
    // among codes of one dotless form, the first in the base's order (the order's tie-break).
    for (std::size_t length = dotless.size(); length-- > 3 && family.category == nullptr;) {
        const auto [first, last] = data->DotlessRange(std::string_view(dotless.data(), length), true);
        if (first != last) family.category = &data->ByDotless(first);
    }

    // The sub-codes: the longer forms that begin with this one, then put back in the base's order.
    const std::size_t longer = data->DotlessRange(dotless, true).second;
    const std::size_t last = data->DotlessRange(dotless).second;
    std::vector<std::uint32_t> positions(data->byDotless.begin() + static_cast<std::ptrdiff_t>(longer),
                                         data->byDotless.begin() + static_cast<std::ptrdiff_t>(last));
    family.subCodeCount = positions.size();
    const std::size_t kept = std::min(subCodeLimit, positions.size());
    std::partial_sort(positions.begin(), positions.begin() + static_cast<std::ptrdiff_t>(kept), positions.end());
    family.subCodes.reserve(kept);
    for (std::size_t i = 0; i < kept; ++i) family.subCodes.push_back(&data->codes[positions[i]]);
    return family;
}

}  // namespace talvane
