#include "FontStyleNames.h"

#include <QFontDialog>
#include <QLineEdit>
#include <QListView>
#include <QSignalBlocker>
#include <QStringList>
#include <QStyledItemDelegate>

#include <utility>

namespace talvane {

namespace {

// The words of fontconfig's style names and their French, those of qtbase_fr where Qt names the
// style itself. An empty French word is a regular weight's: said only when nothing else is.
const std::pair<const char*, const char*> kStyleWords[] = {
    {"Regular", ""},
    {"Normal", ""},
    {"Book", ""},
    {"Roman", ""},
    {"Bold", "Gras"},
    {"Italic", "Italique"},
    {"Oblique", "Oblique"},
    {"Light", "Maigre"},
    {"Thin", "Mince"},
    {"Hairline", "Mince"},
    {"ExtraLight", "Très léger"},
    {"UltraLight", "Très léger"},
    {"Medium", "Moyen"},
    {"Demi", "Demi"},
    {"DemiBold", "Demi-gras"},
    {"SemiBold", "Demi-gras"},
    {"ExtraBold", "Très gras"},
    {"UltraBold", "Très gras"},
    {"Black", "Extra-gras"},
    {"Heavy", "Extra-gras"},
    {"Condensed", "Condensé"},
    {"SemiCondensed", "Semi-condensé"},
    {"Expanded", "Étendu"},
    {"Narrow", "Étroit"},
};

// The French of one word, compared without case ("Semibold" and "SemiBold" alike); null when the
// table does not hold it.
const char* FrenchWord(const QString& word) {
    for (const auto& [english, french] : kStyleWords)
        if (word.compare(QLatin1String(english), Qt::CaseInsensitive) == 0) return french;
    return nullptr;
}

// Draws the style list's names in French; the list's model keeps fontconfig's.
class FrenchStyleDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QString displayText(const QVariant& value, const QLocale& locale) const override {
        return FrenchFontStyleName(QStyledItemDelegate::displayText(value, locale));
    }
};

}  // namespace

QString FrenchFontStyleName(const QString& style) {
    const QStringList words = style.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QStringList french;
    bool regular = false;
    for (qsizetype i = 0; i < words.size(); ++i) {
        // "Extra Light", "Semi Bold": two words fontconfig may also write as one.
        if (i + 1 < words.size()) {
            if (const char* pair = FrenchWord(words[i] + words[i + 1]); pair != nullptr && *pair != '\0') {
                french << QString::fromUtf8(pair);
                ++i;
                continue;
            }
        }
        const char* word = FrenchWord(words[i]);
        if (word == nullptr)
            french << words[i];
        else if (*word == '\0')
            regular = true;
        else
            french << QString::fromUtf8(word);
    }
    if (french.isEmpty()) return regular ? QStringLiteral("Normal") : style;
    return french.join(QLatin1Char(' '));
}

void ShowFrenchFontStyles(QFontDialog& dialog) {
    // Qt's dialog makes its family list and its style list in that order, each with a read-only
    // field above it that hands the focus to the list; the size field hands it to nothing.
    QList<QLineEdit*> fields;
    for (QLineEdit* field : dialog.findChildren<QLineEdit*>())
        if (qobject_cast<QListView*>(field->focusProxy()) != nullptr) fields << field;
    if (fields.size() != 2) return;
    QLineEdit* styleField = fields[1];
    auto* styleList = static_cast<QListView*>(styleField->focusProxy());
    styleList->setItemDelegate(new FrenchStyleDelegate(styleList));
    // The field shows the chosen style; the dialog never reads it back.
    const auto inFrench = [styleField] {
        const QString french = FrenchFontStyleName(styleField->text());
        if (french == styleField->text()) return;
        const QSignalBlocker quiet(styleField);
        styleField->setText(french);
    };
    QObject::connect(styleField, &QLineEdit::textChanged, styleField, inFrench);
    inFrench();
}

}  // namespace talvane
