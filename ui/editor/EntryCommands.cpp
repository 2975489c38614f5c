/*
 * Carries out the edits of a base as undo commands, each changing the base by line index and then
 * calling show_ so that the window catches up. The indexes are not adjusted for other edits, so
 * the commands must be undone and redone in stack order, with no change to the base made outside
 * them.
 */
#include "EntryCommands.h"

#include <QString>

#include "Cp1252Text.h"

namespace talvane {

namespace {

QString CodeOf(const BaseEntries::Line& line) { return FromCp1252(line.Code()); }

}  // namespace

AddEntryCommand::AddEntryCommand(BaseEntries& base, std::size_t index, const BaseEntries::Line& line,
                                 ShowChangedBase show)
    : base_(base), line_(line), index_(index), show_(std::move(show)) {
    setText(QStringLiteral("ajouter %1").arg(CodeOf(line)));
}

void AddEntryCommand::redo() {
    base_.Insert(index_, line_);
    show_(index_);
}

void AddEntryCommand::undo() {
    base_.Remove(index_);
    // The line that followed the entry takes its place.
    show_(index_);
}

ChangeEntryCommand::ChangeEntryCommand(BaseEntries& base, std::size_t index, const BaseEntries::Line& line,
                                       ShowChangedBase show)
    : base_(base), index_(index), other_(line), show_(std::move(show)) {
    // Read before the first redo, so the text names the code being replaced, not the new one.
    setText(QStringLiteral("modifier %1").arg(CodeOf(base.LineAt(index))));
}

void ChangeEntryCommand::redo() {
    // Replace hands back the line it took out, so each call swaps the two and undo can be the same
    // call.
    other_ = base_.Replace(index_, other_);
    show_(index_);
}

void ChangeEntryCommand::undo() { redo(); }

DeleteEntriesCommand::DeleteEntriesCommand(BaseEntries& base, const std::vector<std::size_t>& indexes,
                                           ShowChangedBase show)
    : base_(base), show_(std::move(show)) {
    // The lines are copied while still in the base, since undo has to put them back.
    for (std::size_t index : indexes) removed_.emplace_back(index, base.LineAt(index));
    setText(removed_.size() == 1 ? QStringLiteral("supprimer %1").arg(CodeOf(removed_.front().second))
                                 : QStringLiteral("supprimer %1 entrées").arg(removed_.size()));
}

void DeleteEntriesCommand::redo() {
    // From the last, so that each index still points at its line.
    for (std::size_t i = removed_.size(); i-- > 0;) base_.Remove(removed_[i].first);
    // The line that followed the first one taken out takes its place.
    show_(removed_.empty() ? base_.LineCount() : removed_.front().first);
}

void DeleteEntriesCommand::undo() {
    // Ascending order makes each index right again: with 2 and 5 removed, putting 2 back first
    // moves the later lines so that 5 is once more the old place.
    for (const auto& [index, line] : removed_) base_.Insert(index, line);
    show_(removed_.empty() ? base_.LineCount() : removed_.front().first);
}

}  // namespace talvane
