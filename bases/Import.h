#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "BaseLabel.h"
#include "DelimitedText.h"
#include "SheetReader.h"

namespace talvane {

// A list turned into a base: one `CODE;LABEL` line a record, in Windows-1252, each line ended by
// CR LF, written whole in place of the base (see BaseReplace: the replaced base kept under a dated
// name). The list is delimited text or a workbook's sheet, as its content shows (ListSource): both
// are read as records, and all that follows is the same for both. The header record is not written. The label is the
// label columns' texts in the base's form (BaseLabel), joined by one space, empty ones left out. A record without a
// code (an empty one, or fewer fields than the code column) is skipped; so is one whose code the base cannot hold (';',
// CR, LF or Ctrl-Z in it): such a code is refused, never changed.
//
// A line identical to one already written (the same code and the same label, both in the base's
// form) is not written again, and is counted apart: a published workbook gives one row for each
// activity and phase of an act, each with the act's code and label. A code met again with another
// label is written each time, and told as a repeated code.
//
// The import refuses rather than write a wrong base; then nothing is replaced and nothing is left
// beside the base (see ImportRefusal). Once the whole list has been read, in this order:
// - no line to write (the list has no record, or none has a code the base can hold in the code
//   column): an empty base would only hide the one it replaced;
// - more than half of the lines written repeat an earlier code (duplicates * 2 > linesWritten):
//   the code column is most likely the wrong one. Exactly half goes through; the identical lines
//   left out count for neither;
// - the new base has fewer than half the lines of the base it replaces (linesWritten * 2 <
//   replacedLines): a list cut short, most likely. Unless the request says replaceSmaller, the
//   progress is asked (ReplaceSmaller) before anything is replaced, so that the list is read once
//   whatever the answer; without a progress, or on its "no", the base stays as it was. A missing
//   or empty base asks nothing. The replaced base's lines are counted as the search counts them
//   (BaseLineCount), when the import begins: one that cannot be read is refused before the list.
// The first two are not overridable.
//
// The source may be the base itself: it is read to its end before the new base takes its name.

struct ImportRequest {
    std::string sourcePath;
    // A file name in the working folder: not empty, no '/', not "." nor "..", and not the
    // answers' file, which the searches own.
    std::string targetName;
    // How a text list is read; of a workbook's, only `header` applies.
    TextLayout layout;
    SheetChoice sheet;           // the sheet read when the list is a workbook
    std::size_t codeColumn = 0;  // from 0
    std::vector<std::size_t> labelColumns{1};
    LabelForm form = LabelForm::Capitals;
    std::string day;  // of the replacement, "YYYY-MM-DD": names the dated copy
    // Replaces the base even with fewer than half its lines, asking nothing.
    bool replaceSmaller = false;
};

// What the caller is told while a list is imported.
class ImportProgress {
public:
    virtual ~ImportProgress() = default;
    // `done` bytes of the list read out of `total`, now and then, and once at the end. False
    // stops the import: the base is then left as it was.
    virtual bool Advance(std::uint64_t done, std::uint64_t total) = 0;
    // The new base would have `lines` lines, fewer than half the `replacedLines` of the base it
    // replaces: true replaces it all the same. Asked on the import's own thread, once the whole
    // list has been read and before anything is replaced. By default the answer is no.
    virtual bool ReplaceSmaller(std::int64_t lines, std::int64_t replacedLines);
};

// Why an import replaced nothing once the list was read without a fault.
enum class ImportRefusal {
    None,
    NoRecord,       // the list holds no record (its header apart)
    NoCode,         // no record has a code the base can hold in the code column
    RepeatedCodes,  // more than half of the lines would repeat an earlier code
    SmallerBase,    // fewer than half the lines of the base replaced, and that was not accepted
};

struct ImportOutcome {
    static constexpr std::size_t kDuplicatesShown = 5;

    // Every record read is a line written or skipped, as identical to a line written, for want of
    // a code or for a code the base cannot hold:
    // recordsRead == linesWritten + identicalLines + withoutCode + unfitCode.
    std::int64_t recordsRead = 0;  // the header record left out
    std::int64_t linesWritten = 0;
    std::int64_t identicalLines = 0;
    std::int64_t withoutCode = 0;
    std::int64_t unfitCode = 0;
    // Records of a UTF-8 list read as Windows-1252, their bytes not being UTF-8 (the header apart).
    std::int64_t recordsReadAsWindows1252 = 0;
    std::int64_t duplicates = 0;               // lines written whose code an earlier line has
    std::vector<std::string> firstDuplicates;  // the first of those codes, in UTF-8, each once
    LabelChanges changes;                      // over codes and labels, identical lines left out
    std::string keptCopy;                      // the dated copy of the replaced base, or empty
    std::string sheetName;                     // the workbook's sheet read; empty for text
    // The lines of the base replaced, counted as the import begins unless the request said
    // replaceSmaller; 0 when there was none.
    std::int64_t replacedLines = 0;
    ImportRefusal refusal = ImportRefusal::None;  // with the reason in `failure`
    bool stopped = false;                         // by the progress: nothing replaced
    TextFailure failure;                          // nothing replaced
    bool baseFailed = false;                      // the failure is the base's, not the list's
};

// Why a name cannot be an import's target, in French; empty when it can.
std::string TargetNameRefusal(std::string_view name);

ImportOutcome ImportBase(const ImportRequest& request, ImportProgress* progress = nullptr);

}  // namespace talvane
