#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "BaseVocabulary.h"

namespace talvane {

// A code's place among the base's codes. Codes are compared without their dot: S72.0, S720 and
// S72.00 are read as S720 and S7200. The category of a code is the longest code of the base,
// three characters at least, whose dotless form is a proper beginning of the code's dotless form
// (S72 for S720 and for S72.0; S720 for S7200 when the base holds S720). The sub-codes of a code
// are the base's codes whose dotless form is longer and begins with the code's dotless form, in
// the base's order.
struct CodeFamily {
    const CodeLabel* category = nullptr;     // nullptr when the base holds none
    std::vector<const CodeLabel*> subCodes;  // empty when none; at most the limit asked for
    std::size_t subCodeCount = 0;            // all of them, beyond the limit too
    bool Subdivided() const { return subCodeCount > 0; }
};

CodeFamily FamilyOf(const BaseVocabulary& vocabulary, std::string_view code, std::size_t subCodeLimit = 20);

// The code without its dot (S72.0 -> S720), or the code as it is when it has none; every dot
// goes.
std::string_view::size_type DotlessLength(std::string_view code);
std::string DotlessCode(std::string_view code);

// Whether some code of the base begins, both read without their dot, with `code` (S72.0 begins
// S720, S7200 and S72.00; S720 itself too).
bool SomeCodeBeginsWith(const BaseVocabulary& vocabulary, std::string_view code);

}  // namespace talvane
