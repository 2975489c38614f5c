#include "FrenchSingular.h"

namespace talvane {

std::vector<std::string> SingularForms(std::string_view word) {
    std::vector<std::string> forms;
    // A singular of one letter is no word the bases keep.
    if (word.size() < 3) return forms;
    const std::string_view stem = word.substr(0, word.size() - 1);
    if (word.back() == 'S') {
        forms.emplace_back(stem);
    } else if (word.back() == 'X') {
        // -AUX is most often -AL (MEDICAUX, CANAUX), then -AU (TUYAUX, and -EAUX always), then
        // -AIL (TRAVAUX); -EUX is -EU; any other -X only drops it.
        const bool aux = word.ends_with("AUX") && !word.ends_with("EAUX");
        if (aux) forms.push_back(std::string(word.substr(0, word.size() - 2)) + "L");
        forms.emplace_back(stem);
        if (aux) forms.push_back(std::string(word.substr(0, word.size() - 2)) + "IL");
    }
    return forms;
}

}  // namespace talvane
