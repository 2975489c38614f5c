/*
 * Finds the run of letters before the cursor and replaces it by position, so a TypedWord holds
 * only for the text it was taken from.
 */
#include "TypedWord.h"

#include "Cp1252.h"
#include "WordLetters.h"

namespace talvane {

bool IsWordLetter(QChar ch) {
    unsigned char byte = 0;
    return talvane::cp1252::FromUnicode(ch.unicode(), byte) && talvane::suggest::IsWordLetter(byte);
}

TypedWord WordAtCursor(const QString& text, qsizetype cursor) {
    if (cursor < 0 || cursor > text.size()) return {};
    if (cursor < text.size() && IsWordLetter(text.at(cursor))) return {};
    qsizetype start = cursor;
    while (start > 0 && IsWordLetter(text.at(start - 1))) --start;
    // In "A FRAC" with the cursor at 6, start is 2 and length 4.
    return {start, cursor - start};
}

QString WithWordReplaced(const QString& text, TypedWord typed, const QString& word) {
    QString replaced = text;
    return replaced.replace(typed.start, typed.length, word);
}

}  // namespace talvane
