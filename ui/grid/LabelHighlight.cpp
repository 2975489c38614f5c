#include "LabelHighlight.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QStyle>
#include <QTextCharFormat>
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

void HighlightLabel::KeepClearOf(const QList<QWidget*>& controls) {
    keptClear_.clear();
    for (QWidget* control : controls) keptClear_.append(control);
    update();
}

FittedText HighlightLabel::Fitted() const {
    QList<QRect> keptClear;
    for (const QPointer<QWidget>& control : keptClear_) {
        if (control == nullptr || control->isHidden() || control->parentWidget() != parentWidget()) continue;
        QRect place = control->geometry();
        const auto* label = qobject_cast<const QLabel*>(control.data());
        if (label != nullptr && !label->text().isEmpty())
            place = style()
                        ->itemTextRect(label->fontMetrics(), label->contentsRect(),
                                       static_cast<int>(label->alignment()), label->isEnabled(), label->text())
                        .translated(place.topLeft());
        keptClear.append(place.translated(-pos()));
    }
    QList<QTextLayout::FormatRange> formats;
    const QTextCharFormat format = MatchFormat(palette(), false);
    for (const auto& span : Spans())
        formats.append({static_cast<int>(span.start), static_cast<int>(span.length), format});
    return FittedText(text(), font(), formats, contentsRect().adjusted(margin(), margin(), -margin(), -margin()),
                      keptClear);
}

void HighlightLabel::paintEvent(QPaintEvent* event) {
    // The frame and background as QLabel draws them, then the text fitted into the label.
    QFrame::paintEvent(event);
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    Fitted().Draw(painter);
}

}  // namespace talvane
