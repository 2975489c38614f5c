/*
 * Gives the records of a list in the same way whether its file is delimited text or a workbook.
 * ListSource settles the kind in Open and keeps the matching reader, to which the later calls are
 * passed on. The two functions before it propose a layout and fill a preview, each opening the
 * file for itself. Sheet failures are converted to TextFailure, so callers handle a single type.
 */
#include "ListSource.h"

#include <algorithm>

#include "HeaderGuess.h"

namespace talvane {

namespace {

TextFailure AsTextFailure(const SheetFailure& failure) {
    return {failure.fileName, failure.errorNumber, failure.reason};
}

}  // namespace

ListLayout FindListLayout(const std::string& path, const LayoutChoices& chosen, const SheetChoice& sheet) {
    ListLayout found;
    if (!LooksLikeWorkbook(path)) {
        DetectedLayout detected = DetectFileLayout(path, chosen);
        found.layout = detected.layout;
        found.failure = std::move(detected.failure);
        return found;
    }
    // Set before anything can fail, so that even a failed result tells the kind of file.
    found.workbook = true;
    SheetList list = ListSheets(path);
    if (list.failure) {
        found.failure = AsTextFailure(list.failure);
        return found;
    }
    // Kept before the sheet is opened: if the chosen one cannot be, the names are still there to
    // choose from.
    found.sheets = std::move(list.names);
    SheetReader reader;
    if (!reader.Open(path, sheet)) {
        found.failure = AsTextFailure(reader.Failure());
        return found;
    }
    found.sheet = SheetChoice{reader.SheetNumber(), {}};
    found.sheetName = reader.SheetName();

    // Rows are copied into strings, so the sample does not depend on how long the reader keeps the
    // text behind `fields`.
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string_view> fields;
    while (rows.size() < kSheetSampleRows && reader.Next(fields)) rows.emplace_back(fields.begin(), fields.end());
    if (reader.Failure()) {
        found.failure = AsTextFailure(reader.Failure());
        return found;
    }
    // The widest sampled row decides: rows of 3, 5 and 4 fields give 5 columns.
    for (const std::vector<std::string>& row : rows) found.layout.columns = std::max(found.layout.columns, row.size());
    if (chosen.header) {
        found.layout.header = *chosen.header;
    } else {
        // The views point into `rows`, which must stay unchanged until the guess is made.
        std::vector<std::vector<std::string_view>> views;
        views.reserve(rows.size());
        for (const std::vector<std::string>& row : rows) views.emplace_back(row.begin(), row.end());
        found.layout.header = LooksLikeHeader(views, TextEncoding::Utf8);
    }
    return found;
}

Preview ReadFirstListRecords(const std::string& path, const TextLayout& layout, const SheetChoice& sheet,
                             std::size_t count) {
    ListSource source;
    if (!source.Open(path, layout, sheet)) {
        Preview preview;
        preview.failure = source.Failure();
        return preview;
    }
    PreviewFill fill(count);
    std::vector<std::string_view> fields;
    // Stops at the end of the list, at a failure or when the fill wants no more; Finish is given
    // the failure, if there is one.
    while (source.Next(fields) && fill.Add(fields)) {
    }
    return fill.Finish(source.Failure());
}

ListSource::ListSource() = default;
ListSource::~ListSource() = default;

bool ListSource::Open(const std::string& path, const TextLayout& layout, const SheetChoice& sheet) {
    // Clears what an earlier Open left, so that at most one reader is ever set.
    text_.reset();
    sheet_.reset();
    sheetName_.clear();
    failure_ = {};
    if (LooksLikeWorkbook(path)) {
        sheet_ = std::make_unique<SheetReader>();
        if (!sheet_->Open(path, sheet)) {
            failure_ = AsTextFailure(sheet_->Failure());
            return false;
        }
        sheetName_ = sheet_->SheetName();
        return true;
    }
    text_ = std::make_unique<RecordReader>();
    if (!text_->Open(path, layout)) {
        failure_ = text_->Failure();
        return false;
    }
    return true;
}

// False means the end or a fault, and Failure() tells which. Before any Open it is false too, with
// `fields` emptied.
bool ListSource::Next(std::vector<std::string_view>& fields) {
    if (text_) {
        if (text_->Next(fields)) return true;
        failure_ = text_->Failure();
        return false;
    }
    if (sheet_ && sheet_->Next(fields)) return true;
    if (sheet_) failure_ = AsTextFailure(sheet_->Failure());
    fields.clear();
    return false;
}

// A workbook's records are never counted as such.
bool ListSource::ReadAsWindows1252() const { return text_ && text_->ReadAsWindows1252(); }

std::uint64_t ListSource::Done() const {
    if (text_) return text_->BytesDone();
    return sheet_ ? sheet_->Done() : 0;
}

std::uint64_t ListSource::Total() const {
    if (text_) return text_->TotalBytes();
    return sheet_ ? sheet_->Total() : 0;
}

const std::string& ListSource::SheetName() const { return sheetName_; }
const TextFailure& ListSource::Failure() const { return failure_; }

}  // namespace talvane
