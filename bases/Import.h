#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "BaseLabel.h"
#include "DelimitedText.h"

namespace talvane {

// A list turned into a base: one `CODE;LABEL` line a record, in Windows-1252, each line ended by
// CR LF, written whole in place of the base (see BaseReplace: the replaced base kept under a dated
// name). The header record is not written. The label is the label columns' texts in the base's
// form (BaseLabel), joined by one space, empty ones left out. A record without a code (an empty
// one, or fewer fields than the code column) is skipped; so is one whose code the base cannot
// hold (';', CR, LF or Ctrl-Z in it): such a code is refused, never changed. Codes met more than
// once are written each time, and told.
//
// A list that gives no line to write (none with a code in the code column) replaces nothing: an
// empty base would only hide the one it replaced.
//
// The source may be the base itself: it is read to its end before the new base takes its name.

struct ImportRequest {
    std::string sourcePath;
    // A file name in the working folder: not empty, no '/', not "." nor "..", and not the
    // answers' file, which the searches own.
    std::string targetName;
    TextLayout layout;
    std::size_t codeColumn = 0;  // from 0
    std::vector<std::size_t> labelColumns{1};
    LabelForm form = LabelForm::Capitals;
    std::string day;  // of the replacement, "YYYY-MM-DD": names the dated copy
};

// What the caller is told while a list is imported.
class ImportProgress {
public:
    virtual ~ImportProgress() = default;
    // `done` bytes of the list read out of `total`, now and then, and once at the end. False
    // stops the import: the base is then left as it was.
    virtual bool Advance(std::uint64_t done, std::uint64_t total) = 0;
};

struct ImportOutcome {
    static constexpr std::size_t kDuplicatesShown = 5;

    std::int64_t recordsRead = 0;  // the header record left out
    std::int64_t linesWritten = 0;
    std::int64_t withoutCode = 0;
    std::int64_t unfitCode = 0;
    // Records of a UTF-8 list read as Windows-1252, their bytes not being UTF-8 (the header apart).
    std::int64_t recordsReadAsWindows1252 = 0;
    std::int64_t duplicates = 0;               // lines whose code an earlier line has
    std::vector<std::string> firstDuplicates;  // the first of those codes, in UTF-8, each once
    LabelChanges changes;                      // over codes and labels
    std::string keptCopy;                      // the dated copy of the replaced base, or empty
    bool stopped = false;                      // by the progress: nothing replaced
    TextFailure failure;                       // nothing replaced
    bool baseFailed = false;                   // the failure is the base's, not the list's
};

// Why a name cannot be an import's target, in French; empty when it can.
std::string TargetNameRefusal(std::string_view name);

ImportOutcome ImportBase(const ImportRequest& request, ImportProgress* progress = nullptr);

}  // namespace talvane
