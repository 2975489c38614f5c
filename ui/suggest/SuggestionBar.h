#pragma once

#include <QObject>
#include <QRect>
#include <QString>

#include <array>
#include <vector>

#include "NothingFoundHelp.h"
#include "Suggestions.h"

class QLabel;
class QPushButton;
class QWidget;

namespace talvane {

// What the result page shows after a search that found nothing when other queries would find
// something: « Aucune réponse. Essayez : » and one link-like button per query, its changed query
// as its text (`shown`), its reason as its tooltip, its rank as its access key (Alt+1 to Alt+4,
// underlined before the text). A button is pressed by a click, its access key, or Tab to it and
// Enter: Chosen then says which; nothing is ever run without that.
//
// The line stands over the full-label panel, which has no answer to show then, on room no other
// control takes:
// its first row along the panel's top, short of the picture at its right; a second row, under it,
// only while the accent hint is hidden (that row is the hint's), clear of the counter's caption.
// A row in use covers the panel's text under it. The queries keep their order: one that does not
// fit in the rest of its row goes on to the next, or, when that would leave some out, is cut with
// an ellipsis to that rest (its tooltip then gives it whole); what still does not fit is not shown.
class SuggestionBar : public QObject {
    Q_OBJECT

public:
    struct Surroundings {
        QWidget* page = nullptr;          // the result page, the controls' parent
        QWidget* fullLabel = nullptr;     // the area the line stands over
        QWidget* accentHint = nullptr;    // takes the second row while it shows
        std::vector<QWidget*> keptClear;  // controls the line never covers (caption, picture)
    };

    explicit SuggestionBar(const Surroundings& around);

    // Shows these queries (at most kOfferedQueries), or hides the line when there are none.
    void Show(const std::vector<Suggestion>& suggestions);
    void Hide();
    bool Shown() const;
    // The buttons, first to last, for the window's Tab order.
    const std::array<QPushButton*, kOfferedQueries>& Buttons() const { return buttons_; }

    // A row of the line: where it stands and the room it has.
    struct Row {
        int y = 0;
        int left = 0;
        int right = 0;  // the first x past the row
    };

signals:
    void Chosen(const talvane::Suggestion& suggestion);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Where a query's button goes, with its caption (cut with an ellipsis or whole).
    struct Placed {
        QRect place;
        QString caption;
        bool cut = false;
        std::size_t row = 0;
    };
    // The queries in order over the rows, as many as fit, each moved on to the next row when the
    // rest of its row is too short, or with `cutToFit` cut to that rest when it can hold a
    // readable part.
    std::vector<Placed> Flow(const std::vector<Row>& rows, bool cutToFit) const;
    void Place();

    Surroundings around_;
    QLabel* lead_ = nullptr;
    // Behind each row in use, in the panel's own colour: what the panel still says (the hint
    // before any row was chosen, the label of a row chosen earlier) never shows through the line.
    std::array<QWidget*, 2> strips_{};
    std::array<QPushButton*, kOfferedQueries> buttons_{};
    std::vector<Suggestion> suggestions_;
};

}  // namespace talvane
