#pragma once

#include <QObject>
#include <QString>

#include <cstddef>
#include <string>
#include <vector>

#include "BaseVocabulary.h"
#include "CodeFamily.h"

class QFont;
class QLabel;
class QPushButton;
class QWidget;

namespace talvane {

// The text of the category of a code: « S72 — fracture du femur », the category's code and its
// label lower-cased as the grid shows labels (A-Z only).
QString CategoryText(const CodeLabel& category);

// The code's place in its base, on a small line at the top of the full-label panel, the panel's
// own text pushed down under it by a top margin (the panel's text itself stays the label):
// the category of the selected code when the base holds one (CategoryText), and for a code the
// base subdivides « catégorie subdivisée : choisissez un code plus précis » with the link
// « voir les N sous-codes » (Alt+V, or Tab to it and Enter), which asks for that code to be
// searched so that its sub-codes fill the grid. Nothing shows, and the panel has no margin, for
// an empty row or a code with neither a category nor sub-codes. When the panel is too narrow for
// all of it on one row, the category is cut with an ellipsis (its tooltip gives it whole), or,
// when too little of it would be left, the mark and its link go on a second row under it.
class CodePlaceLine : public QObject {
    Q_OBJECT

public:
    // `keptClear`: the page's controls that stand over the panel's right part (the picture), which
    // the line never covers. `font`: the line's, the page's captions' own.
    CodePlaceLine(QLabel* fullLabel, std::vector<QWidget*> keptClear, const QFont& font);

    // The place of `code` (as the row shows it) among the vocabulary's codes.
    void Show(const QString& code, const BaseVocabulary& vocabulary);
    void Hide();
    bool Shown() const;
    QPushButton* SubCodesLink() const { return link_; }

signals:
    // The link was pressed: search this code (as the base writes it).
    void SubCodesAsked(const QString& code);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Place();
    // The width a row of the line at `y` (in the panel) may take, short of the controls kept clear.
    int RowWidth(int y, int height) const;

    QLabel* fullLabel_;
    std::vector<QWidget*> keptClear_;
    QWidget* line_ = nullptr;
    QLabel* category_ = nullptr;
    QLabel* subdivided_ = nullptr;
    QPushButton* link_ = nullptr;
    QString categoryText_;
    QString code_;
};

}  // namespace talvane
