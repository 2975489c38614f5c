#pragma once

#include <QString>

class QFontDialog;

namespace talvane {

// A font's style name as fontconfig gives it, which is the font file's own and in English
// ("Regular", "Bold Italic", "Condensed Bold Oblique", "Book"), in French, word by word in the
// same order, with the words Qt's French translation gives the styles it names itself ("Normal",
// "Gras", "Italique", "Oblique", "Maigre"...): "Gras Italique", "Condensé Gras Oblique". The words
// of the regular weight (Regular, Book, Roman, Normal) read "Normal" alone and go beside another
// word ("Book Oblique" is "Oblique"). A word outside the table stays as it is.
QString FrenchFontStyleName(const QString& style);

// Shows the style names of Qt's own font dialog in French (its list of styles and the field above
// it), by FrenchFontStyleName. Only what is drawn changes: the dialog goes on looking fonts up by
// fontconfig's names. Called once, on a dialog that is not native.
void ShowFrenchFontStyles(QFontDialog& dialog);

}  // namespace talvane
