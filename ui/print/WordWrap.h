#pragma once

#include <QStringList>
#include <QStringView>

#include <functional>

namespace talvane {

// The width of a text, in the unit a column's width is given in. Widths grow with the text: a
// longer head of a text is never narrower than a shorter one.
using TextMeasure = std::function<qreal(QStringView)>;

// A text laid out in a column `width` wide, one string a line. The text is read as words between
// blanks (spaces, tabs, line breaks); a line holds as many whole words as fit, one space apart,
// and the next word that does not fit starts the next line. So no word is ever cut, but for one:
// a word wider than the whole column, which could not fit on any line. That word starts a line
// of its own and is cut after the last whole character that fits (never inside a surrogate pair,
// and at least one character a line, so that the text always moves on); its tail goes on at the
// start of the next line, as any text does. A text without words gives one empty line.
QStringList WrapAtWords(QStringView text, qreal width, const TextMeasure& measure);

}  // namespace talvane
