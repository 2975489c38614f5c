#include "LabelHighlight.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <cmath>
#include <string>

#include "Cp1252Text.h"

namespace talvane {

namespace {

constexpr int kCodeColumn = 1;
constexpr int kLabelColumn = 2;

QTextCharFormat MatchFormat(const QPalette& palette, bool selected) {
    QTextCharFormat format;
    format.setFontWeight(QFont::Bold);
    if (!selected) {
        QColor tint = palette.color(QPalette::Highlight);
        tint.setAlpha(56);
        format.setBackground(tint);
    }
    return format;
}

// Where a cell's text stands: the baseline of the cell's font with its line centred in the text
// rectangle, moved to a whole pixel of the device painted on. It depends on the font and the
// rectangle only, never on the text nor on its bold parts (a bold face may rise higher than the
// regular one), so that the code and the label of a row stand on one baseline at any scale.
qreal CellBaseline(const QRectF& textRect, const QFont& font, qreal devicePixelRatio) {
    const QFontMetricsF metrics(font);
    const qreal baseline = textRect.top() + (textRect.height() - metrics.height()) / 2 + metrics.ascent();
    return std::round(baseline * devicePixelRatio) / devicePixelRatio;
}

}  // namespace

QList<talvane::TermHighlighter::Span> HighlightSpans(const talvane::TermHighlighter* highlighter, const QString& text) {
    QList<talvane::TermHighlighter::Span> spans;
    if (highlighter == nullptr || highlighter->Empty() || text.isEmpty()) return spans;
    // One byte for each character, so that the spans' places are the text's.
    for (const auto& span : highlighter->Spans(ToCp1252(text, '?'))) spans.append(span);
    return spans;
}

void LabelHighlightDelegate::SetHighlighter(std::shared_ptr<const talvane::TermHighlighter> highlighter) {
    highlighter_ = std::move(highlighter);
}

QList<talvane::TermHighlighter::Span> LabelHighlightDelegate::Spans(const QModelIndex& index) const {
    if (index.column() != kCodeColumn && index.column() != kLabelColumn) return {};
    return HighlightSpans(highlighter_.get(), index.data(Qt::DisplayRole).toString());
}

void LabelHighlightDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const {
    if (index.column() != kCodeColumn && index.column() != kLabelColumn)
        return QStyledItemDelegate::paint(painter, option, index);

    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    const QWidget* widget = opt.widget;
    QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
    const QString text = opt.text;
    QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget);
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    textRect.adjust(margin, 0, -margin, 0);

    // Background, selection and focus as usual, without the text.
    opt.text.clear();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
    if (text.isEmpty()) return;

    const bool selected = opt.state & QStyle::State_Selected;
    const QTextCharFormat format = MatchFormat(opt.palette, selected);
    QList<QTextLayout::FormatRange> ranges;
    for (const auto& span : Spans(index))
        ranges.append({static_cast<int>(span.start), static_cast<int>(span.length), format});
    QTextLayout layout(text, opt.font);
    layout.setFormats(ranges);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (line.isValid()) line.setLineWidth(1e6);  // one line, cut at the cell's edge as the grid does
    layout.endLayout();
    if (!line.isValid()) return;

    painter->save();
    painter->setClipRect(textRect);
    const QPalette::ColorGroup group = opt.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
    painter->setPen(opt.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
    const qreal baseline = CellBaseline(textRect, opt.font, painter->device()->devicePixelRatio());
    layout.draw(painter, QPointF(textRect.left(), baseline - line.ascent()));
    painter->restore();
}

void HighlightLabel::SetHighlighter(std::shared_ptr<const talvane::TermHighlighter> highlighter) {
    highlighter_ = std::move(highlighter);
    update();
}

QList<talvane::TermHighlighter::Span> HighlightLabel::Spans() const {
    return HighlightSpans(highlighter_.get(), text());
}

void HighlightLabel::paintEvent(QPaintEvent* event) {
    const QList<talvane::TermHighlighter::Span> spans = Spans();
    if (spans.isEmpty()) return QLabel::paintEvent(event);

    // The frame and background as QLabel draws them, then the text wrapped to the label's width.
    QFrame::paintEvent(event);
    const QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    QTextDocument document;
    document.setDocumentMargin(0);
    document.setDefaultFont(font());
    document.setPlainText(text());
    document.setTextWidth(area.width());
    const QTextCharFormat format = MatchFormat(palette(), false);
    for (const auto& span : spans) {
        QTextCursor cursor(&document);
        cursor.setPosition(static_cast<int>(span.start));
        cursor.setPosition(static_cast<int>(span.start + span.length), QTextCursor::KeepAnchor);
        cursor.mergeCharFormat(format);
    }
    QPainter painter(this);
    painter.translate(area.topLeft());
    painter.setClipRect(QRect(QPoint(0, 0), area.size()));
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette = palette();
    context.palette.setColor(QPalette::Text, palette().color(foregroundRole()));
    document.documentLayout()->draw(&painter, context);
}

}  // namespace talvane
