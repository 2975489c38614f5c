#pragma once

#include <QFont>
#include <QList>
#include <QRect>
#include <QRectF>
#include <QString>
#include <QTextLayout>

#include <memory>

class QPainter;

namespace talvane {

// A text fitted into a fixed box, as the full-label panel shows a label:
//
// - The lines go from the box's top down, wrapped at word boundaries (a word longer than a line
//   is cut where the line ends), and a line is shown only when it fits whole above the box's
//   bottom.
// - Each line takes the width its band of the box leaves beside the places kept clear (the
//   controls that stand over the box): a place over the right half of the box ends the lines
//   beside it kGapToKeptClear short of it, one over the left half starts them as far after it; a
//   band left narrower than a third of the box holds no line.
// - When the text does not fit, the last line shown ends with « … » right after the last whole
//   word that leaves room for it (the blanks and the , ; : - before it dropped), or, when not even
//   its first word does, after as many of its characters as leave room.
//
// The formats (the highlighted terms) are those of the whole text; the shown part keeps them.
class FittedText {
public:
    static constexpr int kGapToKeptClear = 4;

    // `box` and `keptClear` are in the coordinates the lines are drawn in.
    FittedText(const QString& text, const QFont& font, const QList<QTextLayout::FormatRange>& formats, const QRect& box,
               const QList<QRect>& keptClear);
    FittedText(FittedText&&) noexcept;
    FittedText& operator=(FittedText&&) noexcept;
    ~FittedText();

    // Whether part of the text is left out (the last line then ends with « … »).
    bool Elided() const { return elided_; }
    // The text as the lines show it, one line after another with nothing between them.
    QString Shown() const;
    // Where each line is drawn: its top left and the width its characters take, and its height.
    QList<QRectF> LineRects() const;
    // Draws the lines with the painter's pen.
    void Draw(QPainter& painter) const;

private:
    // The last line shown ended with « … »: a layout of its own, over the same place.
    void ElideLastLine(const QString& text, const QFont& font, const QList<QTextLayout::FormatRange>& formats);

    std::unique_ptr<QTextLayout> whole_;
    int shownLines_ = 0;                 // of whole_, drawn as laid out (the elided one excepted)
    std::unique_ptr<QTextLayout> last_;  // the elided last line, when the text does not fit
    bool elided_ = false;
};

}  // namespace talvane
