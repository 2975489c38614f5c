#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace talvane {

// How Unicode text (a label or a code read from a list, or typed by a user) becomes the
// Windows-1252 bytes of a base line, character by character, so that it is found by what a user
// types. Both forms:
// - White space (space, tab, CR, LF, CR LF as one, U+0085, U+2028, U+2029, the no-break spaces
//   U+00A0 and U+202F, U+2000 to U+200A, U+205F, U+3000) is a space; a run of it is one space,
//   and none is left at either end.
// - Every other control character (U+0000 to U+001F, U+007F to U+009F: NUL and Ctrl-Z among
//   them) and a byte that is not UTF-8 are dropped.
// - The typographic signs become what a user types: ‘ ’ ‚ ‛ ′ ʼ give ', “ ” „ ‟ ″ give ",
//   ‐ ‑ ‒ – — ― − give -, … gives ..., the super- and subscript digits (¹ ² ³ ⁰ ⁴ to ⁹, ₀ to ₉)
//   their digit, ¼ ½ ¾ give 1/4 1/2 3/4.
// - A character Windows-1252 cannot hold becomes its nearest letters (ő → o, ł → l, ș → s,
//   ĳ → ij, ẞ → SS, ﬁ → fi, a full-width A → A, a combining accent joined to the letter just
//   before it where the code page has that letter) or, with no nearest letter (Greek, CJK,
//   emoji, ...), is dropped.
// The forms differ in the letters only:
// - LabelForm::Capitals writes the bases' own form: capitals without accents. a-z → A-Z, É È Ê Ë
//   → E, Ç → C, every other accented letter of the code page to its base letter (as
//   cp1252::FoldLetter does), Œ → OE, Æ → AE, ß → SS, þ → Þ. The other signs the code page holds
//   (« » ° µ § € © ± × ÷ ...) stay as they are.
// - LabelForm::AsWritten keeps the letters of the code page, accents and case, as they are; such
//   a base is found with "Ignorer les accents" only.
//
// Counted: `replaced`, the characters written as something else than themselves beyond the
// capitals and accents the form asks for: each white-space character other than the space (even
// where a run or an end takes it in), each typographic sign made plain, each character given its
// nearest letters; `dropped`, the characters left out. Spaces taken in by a run or an end are
// neither: the form leaves them out by rule.

enum class LabelForm { Capitals, AsWritten };

struct LabelChanges {
    std::int64_t replaced = 0;
    std::int64_t dropped = 0;

    LabelChanges& operator+=(const LabelChanges& other) {
        replaced += other.replaced;
        dropped += other.dropped;
        return *this;
    }
};

// Appends the text's bytes in the base's form to `out`; adds what it changed to `changes`.
void AppendBaseText(std::string_view utf8, LabelForm form, std::string& out, LabelChanges& changes);
std::string BaseText(std::string_view utf8, LabelForm form, LabelChanges& changes);

// Whether text may be a base's code: a code ends at the line's first ';' and a line at CR, LF or
// Ctrl-Z, so a code holding one of them cannot be written; it is refused, never changed.
bool FitsBaseCode(std::string_view text);

}  // namespace talvane
