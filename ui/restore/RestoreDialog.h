#pragma once

#include <QDate>
#include <QDialog>
#include <QString>

#include <vector>

#include "DatedCopies.h"
#include "MatchRule.h"

class QComboBox;
class QLabel;
class QPushButton;
class QTreeWidget;

namespace talvane {

// « Fichier > Restaurer une base précédente... »: a base of the working folder chosen, its dated
// copies listed (the newest first: the day as a French date, the number, the lines, the file),
// and one brought back in the base's place (see BaseRestore.h) once the user has confirmed it.
// The dialog then says what it did and offers the list of what changed from the base replaced.
// It stays open, its list brought up to date, so that a restore regretted is undone at once.
class RestoreDialog : public QDialog {
    Q_OBJECT

public:
    // Opens on `selected` (a base of the working folder; the diagnostics when empty). The list of
    // changes compares as the searches do with `folding`.
    RestoreDialog(const QString& selected, Folding folding, QWidget* parent = nullptr);

    // The file name of the base chosen.
    QString ChosenBase() const;
    // The day the base a restore replaces is kept under; today when not set (the tests set it).
    void SetReplacementDay(const QDate& day) { replacementDay_ = day; }

public slots:
    void CBaseChange();
    void BRestaurerClick();
    void BVoirChangementsClick();

signals:
    // The base `fileName` (a name of the working folder) has just been replaced on disk.
    void BaseReplaced(const QString& fileName);

private:
    void FillBaseChoice(const QString& selected);
    void ShowCopies();

    Folding folding_;
    QDate replacementDay_;
    std::vector<DatedCopy> copies_;  // the chosen base's, as listed
    QString keptCopy_;               // of the base the last restore replaced
    QString restoredBase_;
    QComboBox* base_ = nullptr;
    QTreeWidget* list_ = nullptr;
    QLabel* message_ = nullptr;
    QPushButton* restore_ = nullptr;
    QPushButton* changes_ = nullptr;
};

// The bases a restore offers in the working folder: the diagnostics and the procedures (present
// or not), then the other files named *.csv (any case) that are neither the answers of the
// searches (OUT.CSV) nor a dated copy of another file of the folder, sorted by name.
QStringList RestorableBases();

}  // namespace talvane
