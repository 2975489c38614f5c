#include "WordWrap.h"

namespace talvane {

namespace {

// The number of characters at the head of `word` that fit in `width`: at least one character,
// and never the first half of a surrogate pair alone.
qsizetype HeadThatFits(QStringView word, qreal width, const TextMeasure& measure) {
    qsizetype low = 0;                 // fits
    qsizetype high = word.size() - 1;  // the whole word does not fit
    while (low < high) {
        const qsizetype mid = low + (high - low + 1) / 2;
        if (measure(word.left(mid)) <= width)
            low = mid;
        else
            high = mid - 1;
    }
    if (low > 0 && word[low - 1].isHighSurrogate()) --low;
    if (low == 0) low = word.size() > 1 && word[0].isHighSurrogate() && word[1].isLowSurrogate() ? 2 : 1;
    return low;
}

}  // namespace

QStringList WrapAtWords(QStringView text, qreal width, const TextMeasure& measure) {
    QStringList lines;
    QString line;
    qsizetype at = 0;
    while (at < text.size()) {
        if (text[at].isSpace()) {
            ++at;
            continue;
        }
        qsizetype end = at;
        while (end < text.size() && !text[end].isSpace()) ++end;
        QStringView word = text.mid(at, end - at);
        at = end;

        if (!line.isEmpty()) {
            const QString longer = line + QLatin1Char(' ') + word.toString();
            if (measure(longer) <= width) {
                line = longer;
                continue;
            }
            lines << line;
            line.clear();
        }
        // The word begins a line; only one wider than the whole column is cut.
        while (measure(word) > width) {
            const qsizetype head = HeadThatFits(word, width, measure);
            if (head >= word.size()) break;
            lines << word.left(head).toString();
            word = word.mid(head);
        }
        line = word.toString();
    }
    if (!line.isEmpty() || lines.isEmpty()) lines << line;
    return lines;
}

}  // namespace talvane
