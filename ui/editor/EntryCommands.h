#pragma once

#include <QUndoCommand>

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

#include "BaseEntries.h"

namespace talvane {

// What the editor does after a command changed the base: show it again, with the line that the
// command brought forward (a line index, or the base's line count for none) current.
using ShowChangedBase = std::function<void(std::size_t line)>;

// An entry line added at a line index of the base (see PlaceOfNewEntry).
class AddEntryCommand : public QUndoCommand {
public:
    AddEntryCommand(BaseEntries& base, std::size_t index, const BaseEntries::Line& line, ShowChangedBase show);
    void redo() override;
    void undo() override;

private:
    BaseEntries& base_;
    BaseEntries::Line line_;
    std::size_t index_;
    ShowChangedBase show_;
};

// An entry line put in place of another.
class ChangeEntryCommand : public QUndoCommand {
public:
    ChangeEntryCommand(BaseEntries& base, std::size_t index, const BaseEntries::Line& line, ShowChangedBase show);
    void redo() override;
    void undo() override;

private:
    BaseEntries& base_;
    std::size_t index_;
    BaseEntries::Line other_;  // the line not in the base at present
    ShowChangedBase show_;
};

// Entry lines taken out of the base; undone, each comes back in its place.
class DeleteEntriesCommand : public QUndoCommand {
public:
    // `indexes` ascending.
    DeleteEntriesCommand(BaseEntries& base, const std::vector<std::size_t>& indexes, ShowChangedBase show);
    void redo() override;
    void undo() override;

private:
    BaseEntries& base_;
    std::vector<std::pair<std::size_t, BaseEntries::Line>> removed_;  // ascending indexes
    ShowChangedBase show_;
};

}  // namespace talvane
