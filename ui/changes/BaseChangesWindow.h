#pragma once

#include <QDialog>
#include <QString>

#include <string>

#include "BaseChanges.h"
#include "MatchRule.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace talvane {

class ChangeListModel;

// The window of the changes from a base to the next (the dated copy an import or a save kept,
// and the base that replaced it): the new codes, the removed ones and the relabelled ones, each
// group with its count, a filter that keeps the rows a search of the same text would find, the
// selected rows copied as text, and the list printed, previewed or exported as a PDF. It does not
// hold its opener back: it stays open beside it until closed (Fermer, Escape or the title bar).
class BaseChangesWindow : public QDialog {
    Q_OBJECT

public:
    // Compares the bases at once; Outcome() tells whether that failed. The filter compares as the
    // searches do with `folding`.
    BaseChangesWindow(const QString& oldPath, const QString& newPath, Folding folding, QWidget* parent = nullptr);
    ~BaseChangesWindow() override;

    const BaseComparison& Outcome() const { return outcome_; }
    // The printed list of the rows on show (Windows-1252, see BuildChangesReport).
    std::string Report() const;
    // Writes the rows on show into a PDF document (ChangesDocument): empty on success, else the
    // French message.
    QString ExportPdf(const QString& fileName) const;

public slots:
    void EFiltreChange();
    // Copies the selected rows of the group last in focus, a line each, cells separated by tabs.
    void BCopierClick();
    void BImprimerClick();
    void BApercuClick();
    void BExporterClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTableView* AddGroup(ChangeListModel* model, const QString& objectName);
    void ShowCounts();
    void ShowPrintingError(const QString& error);

    QString oldPath_;
    QString newPath_;
    Folding folding_;
    BaseComparison outcome_;
    ChangeListModel* added_ = nullptr;
    ChangeListModel* removed_ = nullptr;
    ChangeListModel* relabelled_ = nullptr;
    QLineEdit* filter_ = nullptr;
    QLabel* summary_ = nullptr;
    QLabel* addedTitle_ = nullptr;
    QLabel* removedTitle_ = nullptr;
    QLabel* relabelledTitle_ = nullptr;
    QTableView* addedTable_ = nullptr;
    QTableView* removedTable_ = nullptr;
    QTableView* relabelledTable_ = nullptr;
    QTableView* lastTable_ = nullptr;  // the group whose rows "Copier" copies
};

// Shows the changes from `oldPath` to `newPath` in a window of their own over `parent`, which
// goes when it is closed (or with `parent`); returns it. When the bases cannot be compared, a box
// over `parent` says which file and why, and no window opens (nullptr).
BaseChangesWindow* ShowBaseChanges(QWidget* parent, const QString& oldPath, const QString& newPath,
                                   Folding folding = Folding::None);

}  // namespace talvane
