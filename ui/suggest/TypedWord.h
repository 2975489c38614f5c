#pragma once

#include <QString>

namespace talvane {

// Whether a character of a query field is a letter of a word as the base's vocabulary reads words
// (suggest::IsWordLetter: a-z, A-Z and the accented letters of Windows-1252).
bool IsWordLetter(QChar ch);

// The word being typed in a field: the run of letters that ends at the cursor, when no letter
// follows the cursor (in "FRAC|TURE" nothing is being typed, the word is already there).
// Characters from `start` on, `length` of them; length 0 when there is none.
struct TypedWord {
    qsizetype start = 0;
    qsizetype length = 0;
};
TypedWord WordAtCursor(const QString& text, qsizetype cursor);

// The field's text with the typed word replaced by `word`, the rest kept as it was.
QString WithWordReplaced(const QString& text, TypedWord typed, const QString& word);

}  // namespace talvane
