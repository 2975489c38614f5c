#pragma once

#include <QString>
#include <QWizard>
#include <QWizardPage>

#include <memory>
#include <string>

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
// replaces, and the import itself with its progress and summary.
class TFImport : public QWizard {
    Q_OBJECT

public:
    // The pages, in the order they come.
    enum PageId { FilePage, LayoutPage, TargetPage, ImportPage };

    explicit TFImport(QWidget* parent = nullptr);
    ~TFImport() override;

    // The base the import writes: a bare file name in the working folder.
    QString TargetFileName() const;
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

private:
    // The file of the first page, read, or refused with the reason on the page.
    bool AcceptFile();
    // The name of the third page, or the reason on the page why it cannot be a base.
    bool AcceptTarget();
    // What the third page says about the chosen base: replaced and kept dated, or created.
    void ShowTargetNote();
    void WireHandlers();

    std::unique_ptr<Ui::TFImport> ui_;
    std::string head_;  // the first bytes of the file the first page accepted
};

}  // namespace talvane
