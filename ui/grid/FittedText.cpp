/*
 * Lays a text out in a box around the places kept clear, and shortens it when it does not fit. The
 * constructor does all the work: it asks BandAt for the room at each height, gives that room to
 * the next line of whole_, and calls ElideLastLine if text is left over. That one replaces the
 * last line with a layout of its own, last_, and takes it off shownLines_. Shown, LineRects and
 * Draw then read the first shownLines_ lines of whole_ followed by last_.
 */
#include "FittedText.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextOption>

#include <algorithm>
#include <limits>

namespace talvane {

namespace {

const QString kEllipsis = QStringLiteral("…");

// The room of one line at `top`, `height` high, beside the places kept clear.
struct Band {
    qreal left = 0;
    qreal right = 0;
    bool holdsALine = false;
    qreal nextTop = 0;  // when it holds none: where the next band to try starts
};

Band BandAt(const QRect& box, const QList<QRect>& keptClear, qreal top, qreal height) {
    // The right edge is left plus width, as QRect::right() would give one pixel less.
    Band band{static_cast<qreal>(box.left()), static_cast<qreal>(box.left() + box.width()), true, 0};
    qreal clearedAt = std::numeric_limits<qreal>::max();
    const qreal middle = box.left() + box.width() / 2.0;
    for (const QRect& place : keptClear) {
        // Strict comparisons: a place that only touches the band's top or bottom takes nothing
        // from it.
        const bool beside = place.top() < top + height && place.top() + place.height() > top;
        const bool over = place.left() < box.left() + box.width() && place.left() + place.width() > box.left();
        if (!beside || !over) continue;
        // The lowest edge of the place that ends first, where the room may widen. It lies below
        // `top` for each place counted here, so the constructor's loop moves down at each retry.
        clearedAt = std::min(clearedAt, static_cast<qreal>(place.top() + place.height()));
        // The place's centre decides the side, the exact middle counting as right. In a box from 0
        // to 300, a place from 200 to 260 has its centre at 230 and ends the band at 196.
        if (place.left() + place.width() / 2.0 >= middle)
            band.right = std::min(band.right, static_cast<qreal>(place.left() - FittedText::kGapToKeptClear));
        else
            band.left =
                std::max(band.left, static_cast<qreal>(place.left() + place.width() + FittedText::kGapToKeptClear));
    }
    // In a box 300 wide, a band of 100 still holds a line and one of 99 does not.
    if (band.right - band.left < box.width() / 3.0) {
        band.holdsALine = false;
        band.nextTop = clearedAt;
    }
    return band;
}

// The formats of the whole text that fall in its part from `start`, `length` long, placed in it.
QList<QTextLayout::FormatRange> FormatsOfPart(const QList<QTextLayout::FormatRange>& formats, int start, int length) {
    QList<QTextLayout::FormatRange> part;
    for (const QTextLayout::FormatRange& range : formats) {
        // A range from 10, 8 long, in a part that starts at 12 becomes 0 to 6. One that lies
        // wholly outside the part gives from >= to and is dropped.
        const int from = std::max(range.start - start, 0);
        const int to = std::min(range.start + range.length - start, length);
        if (from < to) part.append({from, to - from, range.format});
    }
    return part;
}

// A text on one line, unwrapped, with its formats.
std::unique_ptr<QTextLayout> OneLine(const QString& text, const QFont& font,
                                     const QList<QTextLayout::FormatRange>& formats) {
    auto layout = std::make_unique<QTextLayout>(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout->setTextOption(option);
    layout->setFormats(formats);
    layout->beginLayout();
    layout->createLine();
    layout->endLayout();
    return layout;
}

bool DroppedBeforeEllipsis(QChar c) {
    return c.isSpace() || c == QLatin1Char(',') || c == QLatin1Char(';') || c == QLatin1Char(':') ||
           c == QLatin1Char('-');
}

// The kept part of `rest`, `length` characters, less what is dropped before « … ».
QString KeptPart(const QString& rest, int length) {
    QString kept = rest.left(length);
    while (!kept.isEmpty() && DroppedBeforeEllipsis(kept.back())) kept.chop(1);
    return kept;
}

}  // namespace

FittedText::FittedText(const QString& text, const QFont& font, const QList<QTextLayout::FormatRange>& formats,
                       const QRect& box, const QList<QRect>& keptClear)
    : whole_(std::make_unique<QTextLayout>(text, font)) {
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    whole_->setTextOption(option);
    whole_->setFormats(formats);
    const qreal height = QFontMetricsF(font).height();
    const qreal bottom = box.top() + box.height();
    qreal top = box.top();
    whole_->beginLayout();
    // Ends when no further line fits above the bottom, or when createLine finds no text left.
    while (top + height <= bottom) {
        const Band band = BandAt(box, keptClear, top, height);
        if (!band.holdsALine) {
            top = band.nextTop;
            continue;
        }
        QTextLine line = whole_->createLine();
        if (!line.isValid()) break;
        line.setLineWidth(band.right - band.left);
        line.setPosition(QPointF(band.left, top));
        top += line.height();
        ++shownLines_;
    }
    whole_->endLayout();

    const int laidOut =
        shownLines_ == 0 ? 0
                         : whole_->lineAt(shownLines_ - 1).textStart() + whole_->lineAt(shownLines_ - 1).textLength();
    // Blanks alone left over do not count as cut text. When no line could be placed, laidOut is 0
    // and the whole text counts as left out, with no line to put the ellipsis on.
    elided_ = !text.mid(laidOut).trimmed().isEmpty();
    if (elided_ && shownLines_ > 0) ElideLastLine(text, font, formats);
}

// A move empties whole_ but leaves shownLines_ as it was, so an object moved from can only be
// assigned to or destroyed.
FittedText::FittedText(FittedText&&) noexcept = default;
FittedText& FittedText::operator=(FittedText&&) noexcept = default;
FittedText::~FittedText() = default;

void FittedText::ElideLastLine(const QString& text, const QFont& font, const QList<QTextLayout::FormatRange>& formats) {
    const QTextLine line = whole_->lineAt(shownLines_ - 1);
    const int start = line.textStart();
    // Runs to the end of the text, past this line's own end; `fits` turns down what is too long.
    const QString rest = text.mid(start);
    const qreal room = line.width();
    const auto fits = [&](const QString& kept) {
        // Measured with its formats, as bold characters are wider. They stop at the kept part, so
        // the ellipsis takes none.
        return OneLine(kept + kEllipsis, font, FormatsOfPart(formats, start, static_cast<int>(kept.size())))
                   ->lineAt(0)
                   .naturalTextWidth() <= room;
    };
    // The ends of its words, as candidates: the longest that fits is kept. The widths grow with
    // the kept part, so that a binary search finds it.
    QList<int> wordEnds;
    // A word ends at a blank that follows a non-blank. In "joint, plat - rond" the ends are 6, 11
    // and 13, kept as "joint", "joint, plat" and "joint, plat" again; the last word has no blank
    // after it and is no candidate.
    for (int i = 1; i < rest.size(); ++i)
        if (rest[i].isSpace() && !rest[i - 1].isSpace() && !KeptPart(rest, i).isEmpty()) wordEnds.append(i);
    // Stays -1 when not even the first candidate fits; otherwise it holds the longest found to fit
    // so far.
    int fitting = -1;
    for (int low = 0, high = static_cast<int>(wordEnds.size()) - 1; low <= high;) {
        const int middle = (low + high) / 2;
        if (fits(KeptPart(rest, wordEnds[middle]))) {
            fitting = middle;
            low = middle + 1;
        } else {
            high = middle - 1;
        }
    }
    int keptLength = 0;
    if (fitting >= 0) {
        keptLength = static_cast<int>(KeptPart(rest, wordEnds[fitting]).size());
    } else {
        // Not one whole word leaves room: as many of its characters as do.
        const int firstWord = wordEnds.isEmpty() ? static_cast<int>(rest.size()) : wordEnds.front();
        // If not one character fits, keptLength stays 0 and the line is the ellipsis alone.
        for (int low = 1, high = firstWord; low <= high;) {
            const int middle = (low + high) / 2;
            if (fits(rest.left(middle))) {
                keptLength = middle;
                low = middle + 1;
            } else {
                high = middle - 1;
            }
        }
    }
    const QString kept = rest.left(keptLength);
    last_ = OneLine(kept + kEllipsis, font, FormatsOfPart(formats, start, keptLength));
    last_->lineAt(0).setPosition(line.position());
    // The replaced line stays in whole_ but is no longer counted, or it would be drawn under
    // last_.
    --shownLines_;
}

QString FittedText::Shown() const {
    QString shown;
    const QString& text = whole_->text();
    for (int i = 0; i < shownLines_; ++i)
        shown += text.mid(whole_->lineAt(i).textStart(), whole_->lineAt(i).textLength());
    if (last_ != nullptr) shown += last_->text();
    return shown;
}

QList<QRectF> FittedText::LineRects() const {
    QList<QRectF> rects;
    // Takes the layout with the line, since the positions in last_ count from its own text, not
    // from the whole one.
    const auto add = [&rects](const QTextLayout& layout, const QTextLine& line) {
        // The characters' width, without the blanks a wrapped line ends with.
        int end = line.textStart() + line.textLength();
        while (end > line.textStart() && layout.text()[end - 1].isSpace()) --end;
        // cursorToX includes the line's own x, which is taken off to leave a width.
        rects.append(QRectF(line.position(), QSizeF(line.cursorToX(end) - line.x(), line.height())));
    };
    for (int i = 0; i < shownLines_; ++i) add(*whole_, whole_->lineAt(i));
    if (last_ != nullptr) add(*last_, last_->lineAt(0));
    return rects;
}

void FittedText::Draw(QPainter& painter) const {
    // The offset is zero because the lines were already positioned in the box's coordinates.
    for (int i = 0; i < shownLines_; ++i) whole_->lineAt(i).draw(&painter, QPointF(0, 0));
    if (last_ != nullptr) last_->lineAt(0).draw(&painter, QPointF(0, 0));
}

}  // namespace talvane
