#pragma once

#include <string>
#include <string_view>

namespace talvane {

// What a code typed by a user (UTF-8) becomes in a base, or why it cannot go there.
//
// The code is written in the bases' form, as the import writes a list's code (BaseText,
// LabelForm::Capitals): lower case is raised (s72.9 → S72.9; é → E, the base's letters being
// capitals without accents), white space at either end is padding and goes, every other control
// character is dropped.
//
// It is refused, with a French sentence that names it, when:
// - it holds ';', CR, LF or Ctrl-Z as typed: a code ends at a line's first ';' and a line at CR,
//   LF or Ctrl-Z, so such a code is refused, never changed;
// - nothing is left of it: « Le code est vide. » when it was empty or only white space, another
//   sentence when it held only characters the base cannot write;
// - it holds a space once written (a tab is one too): a code is one token, and a search of
//   "S72.9X" would never find "S72.9 X"; the user corrects it.
struct TypedCode {
    std::string code;     // Windows-1252, in the bases' form; empty when refused
    std::string refusal;  // UTF-8, one sentence ending with its full stop; empty when accepted
};

TypedCode CodeFromTyped(std::string_view typed);

}  // namespace talvane
