#pragma once

#include <QLabel>
#include <QList>
#include <QPointer>
#include <QStyledItemDelegate>

#include <memory>

#include "FittedText.h"
#include "Highlight.h"

namespace talvane {

// Where the terms of the last search stand in a shown label, in characters of the shown text
// (each Windows-1252 byte is one character).
QList<talvane::TermHighlighter::Span> HighlightSpans(const talvane::TermHighlighter* highlighter, const QString& text);

// Paints the code and label columns of the result grid, the parts that hold a term of the last
// search in bold on a light tint of the palette's highlight colour: in a label as in a code, a
// term is found by the highlighter's rule (TermHighlighter). Only the painting changes: the
// cells' text, copying, the answers file and the report stay as they are. Every cell of the two
// columns, with a term or without, is painted here on the baseline that its font and its
// rectangle give, so that the code and the label of a row stand on one baseline; the work per
// row is a search through the shown text, which is cut at 2000 characters.
class LabelHighlightDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void SetHighlighter(std::shared_ptr<const talvane::TermHighlighter> highlighter);
    // The highlighted parts of a cell's shown text; none outside the code and label columns.
    QList<talvane::TermHighlighter::Span> Spans(const QModelIndex& index) const;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    std::shared_ptr<const talvane::TermHighlighter> highlighter_;
};

// The full-label panel: a plain-text label of fixed size that shows the terms of the last search
// as the grid does, its text fitted into its contents (FittedText: wrapped, short of the
// controls kept clear, ended with « … » when it does not fit). text() stays the plain label.
class HighlightLabel : public QLabel {
    Q_OBJECT

public:
    using QLabel::QLabel;

    void SetHighlighter(std::shared_ptr<const talvane::TermHighlighter> highlighter);
    QList<talvane::TermHighlighter::Span> Spans() const;
    // Controls of the same parent that stand over the label: its text never goes under them
    // while they show (a label with a text, under its text only).
    void KeepClearOf(const QList<QWidget*>& controls);
    // The text as painted now, in the label's coordinates.
    FittedText Fitted() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::shared_ptr<const talvane::TermHighlighter> highlighter_;
    QList<QPointer<QWidget>> keptClear_;
};

}  // namespace talvane
