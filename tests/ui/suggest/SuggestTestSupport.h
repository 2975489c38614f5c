// Shared by the suggestion tests: a small diagnostics base of our own, undotted as the bases are,
// and the window's help controls by their names.
#pragma once

#include <QAbstractItemView>
#include <QCompleter>
#include <QPushButton>

#include <string>
#include <vector>

#include "CodePlaceLine.h"
#include "SuggestionBar.h"
#include "WindowSuggestions.h"
#include "WindowTestSupport.h"
#include "WordCompletion.h"

// S72 holds three sub-codes, S720 one; FRACTURE stands in five labels, FEMUR in three.
inline const std::vector<std::string> kDiagnostics = {
    "A00;CHOLERA",
    "I61;HEMORRAGIE INTRACEREBRALE",
    "I64;ACCIDENT VASCULAIRE CEREBRAL, NON PRECISE COMME HEMORRAGIQUE OU PAR INFARCTUS",
    "S72;FRACTURE DU FEMUR",
    "S720;FRACTURE DU COL DU FEMUR",
    "S7200;FRACTURE DU COL DU FEMUR, PARTIE INTRACAPSULAIRE",
    "S721;FRACTURE PERTROCHANTERIENNE",
    "S82;FRACTURE DE LA JAMBE",
};
inline const std::vector<std::string> kProcedures = {"AAFA001;BIOPSIE DU CERVEAU", "NEKA020;ARTHROPLASTIE DE HANCHE"};

inline QStringList ShownCodes(TForm1& form) {
    QStringList codes;
    for (int row = 0; row < form.State().ResultCount; ++row) codes << form.GridModel()->index(row, 1).data().toString();
    return codes;
}

inline std::array<UpperCaseEdit*, 6> Fields(TForm1& form) {
    return {Control<UpperCaseEdit>(form, "Trouve1"), Control<UpperCaseEdit>(form, "Trouve2"),
            Control<UpperCaseEdit>(form, "Trouve3"), Control<UpperCaseEdit>(form, "Trouve4"),
            Control<UpperCaseEdit>(form, "Trouve5"), Control<UpperCaseEdit>(form, "Trouve6")};
}

inline QStringList FieldTexts(TForm1& form) {
    QStringList texts;
    for (UpperCaseEdit* edit : Fields(form)) texts << edit->text();
    return texts;
}

// The offers on show, whole (a button's text may be cut to its room; its name for a screen reader,
// « Essayez ... », never is).
inline QStringList OfferedQueries(TForm1& form) {
    QStringList shown;
    for (QPushButton* button : form.Suggestions()->Bar()->Buttons())
        if (button->isVisibleTo(Control<QWidget>(form, "TabSheet2")))
            shown << button->accessibleName().mid(QStringLiteral("Essayez ").size());
    return shown;
}

inline QPushButton* Offer(TForm1& form, int rank) {
    return Control<QPushButton>(form, qPrintable(QStringLiteral("Suggestion%1").arg(rank)));
}

// The entries of a field's completion list, as they read.
inline QStringList CompletionEntries(UpperCaseEdit* field) {
    QStringList entries;
    const auto* completer = field->findChild<QCompleter*>();
    if (completer == nullptr || !completer->popup()->isVisible()) return entries;
    const QAbstractItemModel* model = completer->completionModel();
    for (int row = 0; row < model->rowCount(); ++row) entries << model->index(row, 0).data().toString();
    return entries;
}

inline bool CompletionShown(UpperCaseEdit* field) {
    const auto* completer = field->findChild<QCompleter*>();
    return completer != nullptr && completer->popup()->isVisible();
}
