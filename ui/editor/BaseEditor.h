#pragma once

#include <QDate>
#include <QDialog>
#include <QMessageBox>
#include <QString>

#include <cstddef>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_set>

#include "BaseEntries.h"
#include "FileIdentity.h"
#include "MatchRule.h"

class QUndoStack;

namespace Ui {
class BaseEditor;
}

namespace talvane {

class BaseEntryModel;

// The window that edits a base of the working folder: its entries as a table, a filter that keeps
// the entries a search of the same text would find, adding, changing and deleting entries with
// undo and redo, and saving, which replaces the base whole and keeps the one replaced beside it as
// a dated copy. Every other line of the base stays as it was, in its place. Closing, or choosing
// another base, with changes not saved asks first. A base another writer (an import, another
// window) wrote since the window read it is not replaced unasked: the save offers to read it
// again, to replace it all the same (it is then the dated copy), or to save nothing.
//
// A code is raised as it is typed, as in the query fields, and written as the base writes codes
// (CodeFromTyped): an empty code, or one with a space, is refused in a box that says so. A code
// another entry already holds brings that entry into view on its row, and is kept only if the
// user says so (LineHoldingCode). A new entry goes at its code's place in a base in code order
// (PlaceOfNewEntry); a changed entry keeps its place.
class BaseEditor : public QDialog {
    Q_OBJECT

public:
    // Opens on `fileName`, a base of the working folder (the diagnostics' when empty); the filter
    // compares as the searches do with `folding`.
    BaseEditor(const QString& fileName, Folding folding, QWidget* parent = nullptr);
    ~BaseEditor() override;

    // The base being edited, by its name in the working folder.
    QString FileName() const { return fileName_; }
    bool IsModified() const;
    // The day a save names the dated copy after; today's date unless set.
    void SetReplacementDay(const QDate& day) { replacementDay_ = day; }

public slots:
    void CBaseChange(int index);
    void EFiltreChange();
    void EntreesCurrentChange();
    void BAjouterClick();
    void BModifierClick();
    void BSupprimerClick();
    // Saves the base; false when it was not saved: a box told why, or the user chose to read the
    // base again, or to save nothing, once the base had changed on disk.
    bool BEnregistrerClick();
    // Closes the window, once changes not saved have been saved or given up.
    void reject() override;

signals:
    // The base `fileName` (a name in the working folder) has just been replaced on disk.
    void BaseSaved(const QString& fileName);

private:
    // The window a box of the editor comes over.
    QWidget* BoxParent();
    void FillBaseChoice();
    // Reads the base afresh, forgetting the changes; a base that cannot be read leaves the window
    // empty, with nothing to change, once a box has said why.
    void Open(const QString& fileName);
    // Whether what is shown may be left: nothing to save, or saved, or given up.
    bool ConfirmLeave();
    // Shows the base as it is now, the entries the filter keeps, with `line` current (or the
    // row nearest to it).
    void ShowBase(std::size_t line);
    void ShowTitle();
    void UpdateButtons();
    // The entry the code and label fields describe, to be added (without `replaced`) or written
    // over the line `replaced`; nothing once a box has said why not, or once the user chose to
    // correct a code another entry holds.
    std::optional<BaseEntries::Line> EntryFromFields(std::optional<std::size_t> replaced);
    // Whether the user keeps `code`, which the entry at line `holder` already holds, for the entry
    // added (without `replaced`) or changed; that entry is shown on its row while they answer.
    bool KeepRepeatedCode(std::string_view code, std::size_t holder, std::optional<std::size_t> replaced);
    // Shows the base with `line` current and the code and label fields as they are.
    void ShowKeepingFields(std::size_t line);
    // What to do with a base another writer wrote since it was read: QMessageBox::Reset reads it
    // again, Ignore replaces it all the same, Cancel saves nothing.
    QMessageBox::StandardButton AskChangedOnDisk();

    std::unique_ptr<Ui::BaseEditor> ui_;
    QUndoStack* undoStack_ = nullptr;
    BaseEntryModel* model_ = nullptr;
    BaseEntries base_;
    bool readable_ = false;  // the base was read: it can be changed and saved
    // The base on disk as the window read or last wrote it; another identity at a save means
    // another writer wrote it since.
    std::optional<FileIdentity> onDisk_;
    QString fileName_;
    Folding folding_;
    // Entries added or changed since the filter last changed, or shown as holding a code typed
    // again, shown whether it keeps them or not, by the address of their bytes, theirs alone.
    std::unordered_set<const char*> kept_;
    QDate replacementDay_;
    QString keptCopy_;           // the dated copy the last save kept, which "Voir les changements" compares with
    bool choosingBase_ = false;  // the base choice is being set, not by the user
    // The current row changes without its entry filling the code and label fields.
    bool keepingFields_ = false;
};

}  // namespace talvane
