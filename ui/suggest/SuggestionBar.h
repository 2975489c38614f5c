#pragma once

#include <QObject>
#include <QPointer>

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
// The line stands over the full-label panel, which is empty then, on room no other control takes:
// its first row along the panel's top, short of the picture at its right; a second row, under it,
// only while the accent hint is hidden (that row is the hint's), clear of the counter's caption.
// A query that does not fit in what is left is not shown, nor the ones after it; one too wide for
// a whole row is cut with an ellipsis, its tooltip giving it whole.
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

signals:
    void Chosen(const talvane::Suggestion& suggestion);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Place();

    Surroundings around_;
    QLabel* lead_ = nullptr;
    std::array<QPushButton*, kOfferedQueries> buttons_{};
    std::vector<Suggestion> suggestions_;
};

}  // namespace talvane
