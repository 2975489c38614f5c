/*
 * Derives a heading's anchor in one pass, without merging hyphens: "A & b" gives "a--b".
 */
#include "HeadingAnchor.h"

namespace talvane {

QString HeadingAnchor(const QString& heading) {
    QString anchor;
    anchor.reserve(heading.size());
    for (const QChar c : heading.toLower()) {
        if (c == QLatin1Char(' '))
            anchor += QLatin1Char('-');
        else if (c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('_'))
            anchor += c;
    }
    return anchor;
}

}  // namespace talvane
