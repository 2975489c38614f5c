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
    const auto [first, last] = data->DotlessRange(DotlessCode(code));
    return first != last;
}

CodeFamily FamilyOf(const BaseVocabulary& vocabulary, std::string_view code, std::size_t subCodeLimit) {
    CodeFamily family;
    const BaseVocabulary::Data* data = vocabulary.Shared();
    if (data == nullptr) return family;
    const std::string dotless = DotlessCode(code);
    const auto& index = data->dotless;

    // The category: the longest proper beginning, three characters at least, that is a code;
    // among codes of one dotless form, the first in the base's order (the order's tie-break).
    for (std::size_t length = dotless.size(); length-- > 3 && family.category == nullptr;) {
        const std::string_view head(dotless.data(), length);
        const auto it = std::lower_bound(index.begin(), index.end(), head,
                                         [](const BaseVocabulary::Data::DotlessEntry& e, std::string_view key) {
                                             return e.dotless < key;
                                         });
        if (it != index.end() && it->dotless == head) family.category = &data->codes[it->index];
    }

    // The sub-codes: the longer forms that begin with this one, then put back in the base's order.
    auto [first, last] = data->DotlessRange(dotless);
    while (first != last && index[first].dotless.size() == dotless.size()) ++first;
    std::vector<std::uint32_t> positions;
    positions.reserve(last - first);
    for (std::size_t i = first; i < last; ++i) positions.push_back(index[i].index);
    family.subCodeCount = positions.size();
    const std::size_t kept = std::min(subCodeLimit, positions.size());
    std::partial_sort(positions.begin(), positions.begin() + static_cast<std::ptrdiff_t>(kept), positions.end());
    family.subCodes.reserve(kept);
    for (std::size_t i = 0; i < kept; ++i) family.subCodes.push_back(&data->codes[positions[i]]);
    return family;
}

}  // namespace talvane
