#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace talvane {

// How Unicode text (a label or a code read from a list, or typed by a user) becomes the
// Windows-1252 bytes of a base line.
//
// - LabelForm::Capitals writes the bases' own form: capitals without accents. É È Ê Ë → E,
//   Ç → C, Œ → OE, Æ → AE, ß → SS, every other letter of the code page to its base letter
//   (as cp1252::WithoutAccents does); µ and the signs stay.
//   LabelForm::AsWritten keeps accents and case; such a base is found with "Ignorer les
//   accents" only.
// - A character Windows-1252 cannot hold becomes its nearest letters in either form (ő → o,
//   ł → l, ș → s, ĳ → ij, ẞ → SS, ﬁ → fi, a full-width A → A, a combining accent joined to
//   the letter before it where the code page has that letter) or, with no nearest letter
//   (Greek, CJK, emoji, ...), is dropped.
// - A line end inside the text (CR, LF, CR LF, U+0085, U+2028, U+2029) becomes one space, which
//   also takes the place of the spaces and tabs around it; a tab becomes a space; every other
//   control character (NUL and Ctrl-Z among them) and a byte that is not UTF-8 are dropped.
// - Spaces at both ends are trimmed; runs of spaces inside are kept as they are.
//
// Counted: `replaced`, the characters written as something else than themselves for want of
// room in the code page or for being line ends or tabs (not the capitals and accents the form
// asks for); `dropped`, the characters left out.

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

// Why a code typed by a user cannot go into a base, in French, or empty when it can: it is not
// empty and it fits (see FitsBaseCode), the reason naming what it holds.
std::string CodeRefusal(std::string_view code);

}  // namespace talvane
