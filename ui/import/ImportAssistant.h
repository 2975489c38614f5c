#pragma once

#include <QString>
#include <QWizard>
#include <QWizardPage>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "DelimitedText.h"
#include "Import.h"
#include "ListSource.h"

class QThread;

namespace Ui {
class TFImport;
}

namespace talvane {

// The assistant's last page: complete once the import has ended, replaced base or told failure,
// so that "Terminer" never closes it while the worker still writes.
class ImportRunPage : public QWizardPage {
    Q_OBJECT

public:
    explicit ImportRunPage(QWidget* parent = nullptr) : QWizardPage(parent) {}
    bool isComplete() const override { return ended_; }
    void SetEnded(bool ended);

private:
    bool ended_ = false;
};

// "Fichier > Importer une base...": turns a published list of codes into a base of the working
// folder, in four pages: the file, its layout (detected, changeable, with a preview), the base it
// replaces, and the import itself with its progress and summary. A workbook's layout is its sheet
// (the list's, found, or another chosen) and its header: the text's encoding, separator and
// quotes are disabled for it.
class TFImport : public QWizard {
    Q_OBJECT

public:
    // The pages, in the order they come.
    enum PageId { FilePage, LayoutPage, TargetPage, ImportPage };

    explicit TFImport(QWidget* parent = nullptr);
    ~TFImport() override;

    // The base the import writes: a bare file name in the working folder.
    QString TargetFileName() const;
    // What the pages ask for: the list, its layout, its columns, the form of the labels, the base.
    ImportRequest Request() const;
    // The page in front may be left: what it was given is usable, else it says why not.
    bool validateCurrentPage() override;

signals:
    // A base of the working folder, by its bare name, has just been replaced.
    void BaseReplaced(const QString& fileName);

public slots:
    void BParcourirClick();
    // "Annuler", Escape or the title bar: an import under way is stopped first, and then nothing
    // is replaced.
    void reject() override;

protected:
    void initializePage(int id) override;
    // Enter on a list box, a check box or a radio button goes on to the next page, as it does from
    // a text field: some platform themes (GTK's) would open the list or tick the box instead.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The file of the first page, its layout found, or refused with the reason on the page.
    bool AcceptFile();
    // The layout's controls as the detection (or the user) left them: for a workbook, its sheets,
    // and the text's controls disabled.
    void ShowLayout();
    // A part of the layout changed by hand: it stays as chosen, the rest is found again with it,
    // and the preview and the columns follow.
    void LayoutChanged();
    // The first records as a table, and the columns offered for the code and the labels.
    void ShowPreview();
    // The columns chosen on the second page, or the reason on the page why they cannot do.
    bool AcceptColumns();
    // The name of the third page, or the reason on the page why it cannot be a base.
    bool AcceptTarget();
    // What the third page says about the chosen base: replaced and kept dated, or created.
    void ShowTargetNote();
    // Runs the import on a worker thread; the window goes on answering meanwhile.
    void StartImport();
    // The worker has read the whole list, and the new base would have fewer than half the lines of
    // the one it replaces: the user is asked whether to replace it all the same (No by default),
    // and the worker, waiting meanwhile, is told the answer.
    void AskReplaceSmaller(std::int64_t lines, std::int64_t replacedLines);
    // The worker has ended: the summary or the failure, and the window told of a replaced base.
    void ImportEnded();
    void WireHandlers();

    std::unique_ptr<Ui::TFImport> ui_;
    std::string path_;                 // the file the first page accepted, as the system names it
    bool workbook_ = false;            // the file is a workbook, as its content shows
    std::vector<std::string> sheets_;  // a workbook's sheets, in its order
    SheetChoice sheet_;                // the one read: the list's, or the one chosen
    TextLayout layout_;                // how it is read: detected, then as the user changed it
    LayoutChoices chosen_;             // the parts of the layout the user set by hand
    std::string layoutProblem_;        // why the layout in use splits nothing, in French
    class Progress;
    std::shared_ptr<Progress> progress_;  // told by the worker, read by the window
    QThread* worker_ = nullptr;           // the import under way, until it has ended
    ImportRequest running_;               // what it was asked
    ImportOutcome outcome_;               // what it did, once it has ended
};

}  // namespace talvane
