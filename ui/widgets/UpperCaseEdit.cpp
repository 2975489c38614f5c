/*
 * Filters a field's text through Normalize: validate rewrites the input and cursor in place, and
 * emits Refused when something was dropped, which the edit answers with a beep.
 */
#include "UpperCaseEdit.h"

#include <QApplication>

#include <algorithm>

#include "Cp1252.h"

namespace talvane {

QString UpperCaseValidator::Normalize(const QString& input, int* pos, int* removed) {
    QString out;
    out.reserve(input.size());
    int dropped = 0;
    int newPos = pos != nullptr ? *pos : 0;
    for (qsizetype i = 0; i < input.size();) {
        char32_t ch = input.at(i).unicode();
        qsizetype width = 1;
        if (input.at(i).isHighSurrogate() && i + 1 < input.size() && input.at(i + 1).isLowSurrogate()) {
            ch = QChar::surrogateToUcs4(input.at(i), input.at(i + 1));
            width = 2;
        }
        // Control characters below 0x20, such as a tab, are dropped too.
        if (talvane::cp1252::CanEncode(ch) && ch >= 0x20) {
            out += QChar(static_cast<char16_t>(talvane::cp1252::ToUpper(ch)));
        } else {
            ++dropped;
            // Only units dropped before the cursor move it back: with *pos 3, a surrogate pair at
            // i = 1 takes off min(2, 2), leaving 1.
            if (pos != nullptr && i < *pos) newPos -= static_cast<int>(std::min<qsizetype>(width, *pos - i));
        }
        i += width;
    }
    if (pos != nullptr) *pos = newPos;
    if (removed != nullptr) *removed = dropped;
    return out;
}

QValidator::State UpperCaseValidator::validate(QString& input, int& pos) const {
    int removed = 0;
    input = Normalize(input, &pos, &removed);
    if (removed > 0) emit Refused();
    // Acceptable even after a drop: the input is already rewritten, so the rest of a paste still
    // enters.
    return Acceptable;
}

void UpperCaseValidator::fixup(QString& input) const { input = Normalize(input); }

UpperCaseEdit::UpperCaseEdit(QWidget* parent) : QLineEdit(parent) {
    auto* validator = new UpperCaseValidator(this);
    connect(validator, &UpperCaseValidator::Refused, this, [] { QApplication::beep(); });
    setValidator(validator);
}

}  // namespace talvane
