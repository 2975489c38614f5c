/*
 * Edits a base held in memory: the table shows its entries through a filter, the two fields give
 * the text of an entry to add or change, and a save replaces the file. Additions, changes and
 * deletions go through the undo stack, whose commands call ShowBase afterwards, and whose clean
 * state tells whether there is something to save. Open starts everything afresh for a file and
 * notes its identity on disk, which the save compares before it writes. Leaving, by closing or by
 * choosing another base, goes through ConfirmLeave.
 */
#include "BaseEditor.h"

#include "ui_BaseEditor.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeySequence>
#include <QUndoStack>

#include <algorithm>
#include <string>

#include "ApplicationTitle.h"
#include "BaseChangesWindow.h"
#include "BaseEntryModel.h"
#include "BaseLabel.h"
#include "BaseReplace.h"
#include "CodeOrder.h"
#include "Cp1252Text.h"
#include "EntryCommands.h"
#include "FileDetails.h"
#include "FileNames.h"
#include "MessageBox.h"
#include "RepeatedCode.h"
#include "ScreenFit.h"
#include "TypedCode.h"

namespace talvane {

namespace {

QString Caption() { return QString::fromUtf8(kApplicationTitle); }

QString FromSystem(std::string_view text) {
    return QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size()));
}

// The file's name as the system's bytes, which the reading, the identity and the replace take;
// QFile::decodeName goes the other way for the kept copy.
std::string FileBytes(const QString& fileName) { return QFile::encodeName(fileName).toStdString(); }

}  // namespace

BaseEditor::BaseEditor(const QString& fileName, Folding folding, QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::BaseEditor>()), folding_(folding) {
    ui_->setupUi(this);
    KeepOnScreen(this);
    undoStack_ = new QUndoStack(this);
    model_ = new BaseEntryModel(base_, this);
    // setModel gives the table a new selection model, so it must come before the connections to
    // selectionModel() below.
    ui_->Entrees->setModel(model_);
    // Rows of one height, so that a base of any length shows and scrolls at once.
    QHeaderView* rows = ui_->Entrees->verticalHeader();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(fontMetrics().height() + 4);
    ui_->Entrees->horizontalHeader()->resizeSection(0, 110);

    // The window's keys, whichever control has the focus.
    QAction* save = new QAction(this);
    save->setShortcut(QKeySequence::Save);
    connect(save, &QAction::triggered, this, &BaseEditor::BEnregistrerClick);
    QAction* undo = undoStack_->createUndoAction(this);
    undo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    QAction* redo = undoStack_->createRedoAction(this);
    redo->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    addActions({save, undo, redo});

    connect(ui_->CBase, &QComboBox::currentIndexChanged, this, &BaseEditor::CBaseChange);
    connect(ui_->EFiltre, &QLineEdit::textChanged, this, &BaseEditor::EFiltreChange);
    connect(ui_->Entrees->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &BaseEditor::EntreesCurrentChange);
    connect(ui_->Entrees->selectionModel(), &QItemSelectionModel::selectionChanged, this, &BaseEditor::UpdateButtons);
    connect(ui_->BAjouter, &QPushButton::clicked, this, &BaseEditor::BAjouterClick);
    connect(ui_->BModifier, &QPushButton::clicked, this, &BaseEditor::BModifierClick);
    connect(ui_->BSupprimer, &QPushButton::clicked, this, &BaseEditor::BSupprimerClick);
    connect(ui_->BAnnuler, &QPushButton::clicked, undoStack_, &QUndoStack::undo);
    connect(ui_->BRetablir, &QPushButton::clicked, undoStack_, &QUndoStack::redo);
    connect(ui_->BEnregistrer, &QPushButton::clicked, this, &BaseEditor::BEnregistrerClick);
    connect(ui_->BFermer, &QPushButton::clicked, this, &BaseEditor::reject);
    // The clean state changes at the first edit, at a save and when undo comes back to the saved
    // point; the title's star and the save button follow it.
    connect(undoStack_, &QUndoStack::cleanChanged, this, &BaseEditor::ShowTitle);
    connect(undoStack_, &QUndoStack::cleanChanged, this, &BaseEditor::UpdateButtons);
    connect(undoStack_, &QUndoStack::indexChanged, this, &BaseEditor::UpdateButtons);
    // What the last save said holds until the next change.
    connect(undoStack_, &QUndoStack::indexChanged, ui_->LMessage, &QLabel::clear);
    connect(undoStack_, &QUndoStack::indexChanged, ui_->BVoirChangements, &QWidget::hide);
    ui_->BVoirChangements->hide();
    // keptCopy_ and fileName_ are read at the click, so the window compares the copy kept by the
    // last save with the base that replaced it.
    connect(ui_->BVoirChangements, &QPushButton::clicked, this,
            [this] { ShowBaseChanges(this, keptCopy_, fileName_, folding_); });

    // An empty name means the diagnostics base. fileName_ must be set before FillBaseChoice, which
    // selects it in the list.
    fileName_ = fileName.isEmpty() ? QString::fromLatin1(kDiagnosticsFile) : fileName;
    FillBaseChoice();
    Open(fileName_);
    ui_->EFiltre->setFocus();
}

BaseEditor::~BaseEditor() {
    // The stack empties itself as it goes, and the table may still ask for cells: neither may
    // reach the controls and the base, which go first.
    undoStack_->disconnect();
    ui_->Entrees->setModel(nullptr);
}

bool BaseEditor::IsModified() const { return !undoStack_->isClean(); }

QWidget* BaseEditor::BoxParent() {
    // The base is read before the window shows: its boxes then come over the main window.
    return isVisible() ? this : parentWidget();
}

// choosingBase_ is up while the list is emptied and filled, because these steps make the box emit
// currentIndexChanged, which would otherwise reach CBaseChange and open a base.
void BaseEditor::FillBaseChoice() {
    choosingBase_ = true;
    ui_->CBase->clear();
    ui_->CBase->addItem(QStringLiteral("Les Diagnostics (%1)").arg(QString::fromLatin1(kDiagnosticsFile)),
                        QString::fromLatin1(kDiagnosticsFile));
    ui_->CBase->addItem(QStringLiteral("Les Actes (%1)").arg(QString::fromLatin1(kProceduresFile)),
                        QString::fromLatin1(kProceduresFile));
    // The other files of the folder that may be bases; the answers of the searches are not one.
    const QStringList others =
        QDir::current().entryList({QStringLiteral("*.csv")}, QDir::Files | QDir::Readable, QDir::Name);
    for (const QString& other : others) {
        if (other == QLatin1String(kDiagnosticsFile) || other == QLatin1String(kProceduresFile) ||
            other == QLatin1String(kPreviousAnswersFile))
            continue;
        ui_->CBase->addItem(other, other);
    }
    // A base the listing did not give, such as one in another folder, gets an item of its own, so
    // that the line below finds an index.
    if (ui_->CBase->findData(fileName_) < 0) ui_->CBase->addItem(fileName_, fileName_);
    ui_->CBase->setCurrentIndex(ui_->CBase->findData(fileName_));
    choosingBase_ = false;
}

// Also used to reload the same file. The undo steps and kept_ belong to the entries being
// replaced, so both are emptied before base_ is.
void BaseEditor::Open(const QString& fileName) {
    undoStack_->clear();
    kept_.clear();
    fileName_ = fileName;
    // Taken before the read: a writer slipping in between makes the save ask, never the reverse.
    onDisk_ = IdentityOf(FileBytes(fileName));
    ReadBase read = ReadBaseEntries(FileBytes(fileName));
    // After a failed read the window stays open, but readable_ turns off adding, changing,
    // deleting and saving, so that what is in memory cannot replace the file.
    readable_ = read.errorNumber == 0;
    base_ = std::move(read.base);
    ui_->LMessage->clear();
    ShowBase(0);
    ShowTitle();
    if (!readable_) {
        MessageBox::Show(
            BoxParent(), QMessageBox::Warning, Caption(),
            QStringLiteral("La base « %1 » ne peut pas être lue : elle ne peut pas être modifiée.").arg(fileName),
            FileDetails(fileName, FromSystem(read.reason)));
    } else if (base_.OnlyForeignLineEnds()) {
        // The read itself succeeded, so this is a warning alone: readable_ stays true and the
        // editing buttons stay usable.
        MessageBox::Show(BoxParent(), QMessageBox::Warning, Caption(),
                         QStringLiteral("La base « %1 » a des fins de ligne Unix (LF seul) : elle est lue comme une "
                                        "seule ligne, une seule entrée.")
                             .arg(fileName),
                         QStringLiteral("Importez-la plutôt (Fichier > Importer une base...), qui lit ces fins de "
                                        "ligne.\nDossier : %1")
                             .arg(WorkingFolder()));
    }
}

// An index below zero comes from a box without a choice, and the base already open is not read
// again, which would drop its changes.
void BaseEditor::CBaseChange(int index) {
    if (choosingBase_ || index < 0) return;
    const QString chosen = ui_->CBase->itemData(index).toString();
    if (chosen == fileName_) return;
    if (!ConfirmLeave()) {
        // The list already shows the refused base; it goes back to the open one with the guard up,
        // so that this slot does not answer its own change.
        choosingBase_ = true;
        ui_->CBase->setCurrentIndex(ui_->CBase->findData(fileName_));
        choosingBase_ = false;
        return;
    }
    Open(chosen);
}

// True when the base in memory may be dropped. « Save » counts as leave only if the save went
// through: a failure, a cancelled save or a reload from disk returns false and the window stays on
// its base.
bool BaseEditor::ConfirmLeave() {
    if (!IsModified()) return true;
    const QMessageBox::StandardButton answer =
        MessageBox::Ask(BoxParent(), QMessageBox::Question, Caption(),
                        QStringLiteral("La base « %1 » a été modifiée. Enregistrer les modifications ?").arg(fileName_),
                        {}, QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
    if (answer == QMessageBox::Save) return BEnregistrerClick();
    return answer == QMessageBox::Discard;
}

// The close button, Escape and the title bar all come here, as QDialog's close event calls reject.
// When the dialog is not hidden, that event is ignored and the window stays.
void BaseEditor::reject() {
    if (ConfirmLeave()) QDialog::reject();
}

void BaseEditor::EFiltreChange() {
    // Entries kept on show in spite of the earlier filter have to match the new one on their own.
    kept_.clear();
    const QModelIndex current = ui_->Entrees->currentIndex();
    // The current row is turned into a line of the base before the rows change, since the same row
    // number may be another entry under the new filter.
    ShowBase(current.isValid() ? model_->LineOf(current.row()) : 0);
}

// Refills the table under the current filter, then makes current the row nearest to `line`, a line
// of the base and not a table row. The undo commands call it after they act, so undo and redo
// bring the user back to the entry concerned.
void BaseEditor::ShowBase(std::size_t line) {
    const std::string filter = ToCp1252(ui_->EFiltre->text(), '\0');
    if (filter.empty()) {
        model_->ShowLines(base_.Entries());
    } else {
        const MatchRule rule(SearchTerms::FromFields({filter, {}, {}, {}, {}, {}}), folding_);
        // Entries in kept_ stay on show even where the filter does not match them: without this an
        // entry just added could vanish at once. They are marked by their text's data pointer, not
        // by line number, which an insertion above would shift.
        model_->ShowLines(base_.MatchingEntries(
            rule, [this](const BaseEntries::Line& entry) { return kept_.contains(entry.text.data()); }));
    }
    // Without a filter the model has just received all the entries, so its row count is the total.
    const std::size_t entries = filter.empty() ? static_cast<std::size_t>(model_->rowCount()) : base_.Entries().size();
    // French takes the singular for 0 and 1: « 0 entrée », « 1 entrée », « 2 entrées ». With a
    // filter the label reads « 3 entrées sur 120 ».
    const auto counted = [](std::size_t count) {
        return QStringLiteral("%1 %2").arg(count).arg(count < 2 ? QStringLiteral("entrée") : QStringLiteral("entrées"));
    };
    ui_->LCompte->setText(
        filter.empty()
            ? counted(entries)
            : QStringLiteral("%1 sur %2").arg(counted(static_cast<std::size_t>(model_->rowCount()))).arg(entries));
    const int row = model_->RowNear(line);
    // A negative row means that the table has none to make current.
    if (row >= 0) {
        const QModelIndex index = model_->index(row, 0);
        ui_->Entrees->selectionModel()->setCurrentIndex(
            index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        ui_->Entrees->scrollTo(index);
    }
    // Called directly too, because the selection model is silent when the current row keeps its
    // number, though the entry in it may have changed.
    EntreesCurrentChange();
    UpdateButtons();
}

void BaseEditor::ShowTitle() {
    setWindowTitle(
        QStringLiteral("%1%2 - Modifier une base").arg(fileName_, IsModified() ? QStringLiteral("*") : QString()));
}

// Changing needs a current row and deleting needs a selection; the two can differ, as a row can be
// current without being selected. Undo and redo need no look at readable_, since Open leaves the
// stack empty.
void BaseEditor::UpdateButtons() {
    const bool current = ui_->Entrees->currentIndex().isValid();
    ui_->BAjouter->setEnabled(readable_);
    ui_->BModifier->setEnabled(readable_ && current);
    ui_->BSupprimer->setEnabled(readable_ && ui_->Entrees->selectionModel()->hasSelection());
    ui_->BAnnuler->setEnabled(undoStack_->canUndo());
    ui_->BRetablir->setEnabled(undoStack_->canRedo());
    ui_->BEnregistrer->setEnabled(readable_ && IsModified());
}

void BaseEditor::EntreesCurrentChange() {
    const QModelIndex current = ui_->Entrees->currentIndex();
    // While keepingFields_ is up the table may move without the typed code and label being
    // overwritten.
    if (!current.isValid() || keepingFields_) return;
    const BaseEntries::Line& line = base_.LineAt(model_->LineOf(current.row()));
    ui_->ECode->setText(FromCp1252(line.Code()));
    ui_->ELibelle->setText(FromCp1252(line.Label()));
    UpdateButtons();
}

// Builds the entry from the typed code and label, or gives nullopt after telling or asking the
// user. `replaced` is the line being changed, or nullopt for an addition. Nothing is written to
// the base here; the callers push the command.
std::optional<BaseEntries::Line> BaseEditor::EntryFromFields(std::optional<std::size_t> replaced) {
    const TypedCode typed = CodeFromTyped(ui_->ECode->text().toStdString());
    if (!typed.refusal.empty()) {
        MessageBox::Show(BoxParent(), QMessageBox::Warning, Caption(), QString::fromStdString(typed.refusal),
                         QStringLiteral("Rien n'est écrit dans la base « %1 » : corrigez le code.").arg(fileName_));
        ui_->ECode->setFocus();
        return std::nullopt;
    }
    const std::optional<std::size_t> holder = LineHoldingCode(base_, typed.code, replaced);
    if (holder && !KeepRepeatedCode(typed.code, *holder, replaced)) return std::nullopt;
    LabelChanges changes;
    // The label is read after the question on a repeated code, which moves the table to the other
    // entry; without keepingFields_ that entry's label would be read here instead of the typed
    // one.
    return base_.NewEntry(typed.code, BaseText(ui_->ELibelle->text().toStdString(), LabelForm::Capitals, changes));
}

bool BaseEditor::KeepRepeatedCode(std::string_view code, std::size_t holder, std::optional<std::size_t> replaced) {
    // The entry that has the code must be on show for the user to compare, even when the filter
    // would hide it.
    kept_.insert(base_.LineAt(holder).text.data());
    ShowKeepingFields(holder);
    const QString shownCode = FromCp1252(code);
    // Lines count from 0 in the base and from 1 for the user: a holder of 41 is told as « ligne 42
    // ». « Non » is the default, so Enter alone makes no second entry of the code.
    const QMessageBox::StandardButton answer =
        MessageBox::Ask(BoxParent(), QMessageBox::Warning, Caption(),
                        QStringLiteral("Le code « %1 » est déjà dans la base « %2 », à la ligne %3 : « %4 ». %5")
                            .arg(shownCode, fileName_)
                            .arg(holder + 1)
                            .arg(FromCp1252(base_.LineAt(holder).text),
                                 replaced ? QStringLiteral("Modifier quand même l'entrée, qui aurait le même code ?")
                                          : QStringLiteral("Ajouter quand même une autre entrée de ce code ?")),
                        QStringLiteral("« Oui » : la base aura deux entrées du code %1.\n"
                                       "« Non » : rien n'est %2 ; corrigez le code.")
                            .arg(shownCode, replaced ? QStringLiteral("modifié") : QStringLiteral("ajouté")),
                        QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (answer == QMessageBox::Yes) return true;
    // The entry being changed is current again, for its code to be corrected.
    if (replaced) ShowKeepingFields(*replaced);
    ui_->ECode->setFocus();
    return false;
}

void BaseEditor::ShowKeepingFields(std::size_t line) {
    keepingFields_ = true;
    ShowBase(line);
    keepingFields_ = false;
}

// A refused code or a « Non » leaves the base and the undo stack as they were, with the typed text
// still in the fields.
void BaseEditor::BAjouterClick() {
    if (!readable_) return;
    const std::optional<BaseEntries::Line> entry = EntryFromFields(std::nullopt);
    if (!entry) return;
    // Must come before push, which runs the command's redo before it returns: the ShowBase given
    // to the command then already finds the entry in kept_. The stack owns the command from there
    // on.
    kept_.insert(entry->text.data());
    undoStack_->push(new AddEntryCommand(base_, PlaceOfNewEntry(base_, entry->Code()), *entry,
                                         [this](std::size_t line) { ShowBase(line); }));
}

void BaseEditor::BModifierClick() {
    const QModelIndex current = ui_->Entrees->currentIndex();
    if (!readable_ || !current.isValid()) return;
    // Taken before EntryFromFields, whose question on a repeated code can make another row
    // current; read afterwards, it could point the change at the wrong entry.
    const std::size_t line = model_->LineOf(current.row());
    const std::optional<BaseEntries::Line> entry = EntryFromFields(line);
    // The same entry written again changes nothing: no step to undo, nothing to save.
    if (!entry || entry->text == base_.LineAt(line).text) return;
    kept_.insert(entry->text.data());
    undoStack_->push(new ChangeEntryCommand(base_, line, *entry, [this](std::size_t shown) { ShowBase(shown); }));
}

void BaseEditor::BSupprimerClick() {
    if (!readable_) return;
    std::vector<std::size_t> lines;
    for (const QModelIndex& row : ui_->Entrees->selectionModel()->selectedRows())
        lines.push_back(model_->LineOf(row.row()));
    if (lines.empty()) return;
    // selectedRows gives no promise of order: rows picked as 7, 2, 5 reach the command as 2, 5, 7.
    // They go in one command, so a single undo brings them all back.
    std::sort(lines.begin(), lines.end());
    undoStack_->push(new DeleteEntriesCommand(base_, lines, [this](std::size_t line) { ShowBase(line); }));
    ui_->Entrees->setFocus();
}

// Returns true when the file holds the base of this window, which ConfirmLeave relies on to let it
// go. The file is replaced through BaseReplace in three steps, Begin, Append and Commit.
bool BaseEditor::BEnregistrerClick() {
    if (!readable_) return false;
    // Nothing changed: the base on disk is already this one, and a dated copy of it would only
    // stand beside it as its twin.
    if (!IsModified()) return true;
    const QDate day = replacementDay_.isValid() ? replacementDay_ : QDate::currentDate();
    const std::string path = FileBytes(fileName_);
    BaseReplace replace;
    bool saved = replace.Begin(path, BaseWriter::Editor);
    // Looked at under the lock: no writer can come between this look and the replace.
    if (saved && IdentityOf(path) != onDisk_) {
        // Not held while the user answers: other writers would wait on them.
        replace.Abandon();
        const QMessageBox::StandardButton answer = AskChangedOnDisk();
        // Reloading drops the changes and empties the undo stack, yet the function still returns
        // false below, as nothing was saved; a caller about to leave then stays on the reloaded
        // base.
        if (answer == QMessageBox::Reset) Open(fileName_);
        if (answer != QMessageBox::Ignore) return false;
        // Reached with « Enregistrer quand même » alone. Abandon let the lock go, so the replace
        // has to begin again, and that can fail like the first time.
        saved = replace.Begin(path, BaseWriter::Editor);
    }
    // Stops at the first step that fails; a failed Begin, first or second, comes through here as
    // false and ends in the same message, with the reason from replace.Error().
    saved = saved && replace.Append(base_.Serialise()) && replace.Commit(day.toString(Qt::ISODate).toStdString());
    if (!saved) {
        MessageBox::Show(BoxParent(), QMessageBox::Warning, Caption(),
                         QStringLiteral("La base « %1 » n'a pas pu être enregistrée : elle reste telle qu'elle était, "
                                        "et les modifications restent dans cette fenêtre.")
                             .arg(fileName_),
                         FileDetails(fileName_, FromSystem(replace.Error())));
        return false;
    }
    // Without the new identity the next save would take this window's own write for a change made
    // by someone else.
    onDisk_ = replace.Written();
    // The steps stay in the stack, so a save can still be undone in memory, which marks the base
    // as modified again. setClean does not emit indexChanged, so the message and button set below
    // are not cleared by it.
    undoStack_->setClean();
    ui_->LMessage->setText(replace.KeptCopy().empty()
                               ? QStringLiteral("Base enregistrée.")
                               : QStringLiteral("Base enregistrée ; la base remplacée est gardée sous le nom « %1 ».")
                                     .arg(QFile::decodeName(replace.KeptCopy().c_str())));
    keptCopy_ = QFile::decodeName(replace.KeptCopy().c_str());
    // Without a kept copy there is nothing to compare with, and the button stays hidden.
    ui_->BVoirChangements->setVisible(!keptCopy_.isEmpty());
    emit BaseSaved(fileName_);
    return true;
}

// Reset stands for « Recharger » and Ignore for « Enregistrer quand même », and the save tells the
// answers apart by these values. Cancel is the default, so Enter alone writes nothing and loses
// nothing.
QMessageBox::StandardButton BaseEditor::AskChangedOnDisk() {
    return MessageBox::Ask(
        BoxParent(), QMessageBox::Warning, Caption(),
        QStringLiteral("La base « %1 » a changé sur le disque depuis que cette fenêtre l'a lue : une importation ou "
                       "une autre fenêtre l'a enregistrée entre-temps.")
            .arg(fileName_),
        QStringLiteral("« Recharger » relit la base telle qu'elle est maintenant : les modifications de cette "
                       "fenêtre sont perdues.\n"
                       "« Enregistrer quand même » la remplace par celle de cette fenêtre ; la base qui est sur le "
                       "disque est gardée sous un nom daté, comme à chaque enregistrement.\n"
                       "« Annuler » n'enregistre rien : les modifications restent dans cette fenêtre.\n"
                       "Dossier : %1")
            .arg(WorkingFolder()),
        QMessageBox::Reset | QMessageBox::Ignore | QMessageBox::Cancel, QMessageBox::Cancel);
}

}  // namespace talvane
