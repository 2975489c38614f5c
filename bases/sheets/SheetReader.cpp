/*
 * Opens a workbook, settles which sheet to read and gives its rows with text one by one as views
 * of their cells. Open must succeed before Next gives anything: it reads the first row ahead, and
 * Next hands that row over before reading more. Rows, position and failure live in one State,
 * replaced whole at each Open. Failures from the workbook get the file's path before they reach
 * the caller.
 */
#include "SheetReader.h"

#include <optional>

#include "ListSheetChoice.h"
#include "Workbook.h"

namespace talvane {

using sheets::SheetRow;
using sheets::Workbook;

namespace {

SheetFailure Named(const std::string& path, SheetFailure failure) {
    failure.fileName = path;
    return failure;
}

// The next row of the sheet started that holds text, its empty end cells dropped.
bool NextWithText(Workbook& workbook, SheetRow& row, SheetFailure& failure) {
    // False means either the sheet's end or an error, so callers look at `failure` to tell them
    // apart.
    while (workbook.NextRow(row, failure)) {
        row.TrimEnd();
        if (row.count > 0) return true;
    }
    return false;
}

// The sheet ListSheetChoice finds, or nullopt with `failure` set (a damaged sheet, or none with text).
std::optional<std::size_t> ListSheet(Workbook& workbook, SheetFailure& failure) {
    const std::size_t count = workbook.SheetNames().size();
    std::optional<std::size_t> best;
    std::optional<std::size_t> firstWithText;
    std::size_t bestScore = 0;
    SheetRow row;
    for (std::size_t index = 0; index < count; ++index) {
        if (!workbook.StartSheet(index, failure)) return std::nullopt;
        sheets::ListSheetScore score;
        while (score.Rows() < sheets::kSampleRows && NextWithText(workbook, row, failure)) score.Add(row);
        // The sampling stops at a full sample, at the sheet's end or on an error; only the last
        // gives up the whole choice.
        if (failure) return std::nullopt;
        if (score.Rows() > 0 && !firstWithText) firstWithText = index;
        // Strictly greater, so the first sheet wins a tie and a score of 0 never sets `best`,
        // which leaves the fallback below to decide.
        if (score.Score() > bestScore) {
            bestScore = score.Score();
            best = index;
        }
    }
    if (!best) best = firstWithText;
    if (!best) failure = sheets::Refusal("le classeur ne contient aucune cellule remplie");
    return best;
}

}  // namespace

SheetList ListSheets(const std::string& path) {
    SheetList list;
    const std::unique_ptr<Workbook> workbook = sheets::OpenWorkbook(path, list.failure);
    if (!workbook) {
        list.failure = Named(path, list.failure);
        return list;
    }
    list.names = workbook->SheetNames();
    return list;
}

struct SheetReader::State {
    std::string path;
    std::unique_ptr<Workbook> workbook;
    std::size_t number = 0;
    std::string name;
    SheetRow row;
    bool pending = false;  // the first row, read when the sheet was opened, not yet given
    SheetFailure failure;
};

SheetReader::SheetReader() : state_(std::make_unique<State>()) {}
SheetReader::~SheetReader() = default;

bool SheetReader::Open(const std::string& path, const SheetChoice& choice) {
    // A fresh State drops the former workbook, row and failure, so a reader can be opened again.
    // Views given by an earlier Next end with it.
    state_ = std::make_unique<State>();
    State& s = *state_;
    s.path = path;
    SheetFailure& failure = s.failure;
    s.workbook = sheets::OpenWorkbook(path, failure);
    if (!s.workbook) {
        failure = Named(path, failure);
        return false;
    }
    const std::vector<std::string>& names = s.workbook->SheetNames();
    if (names.empty()) {
        failure = Named(path, sheets::Refusal("le classeur n'a aucune feuille"));
        return false;
    }
    std::optional<std::size_t> index;
    // A name wins over a number when both are given, and a number of 0 means none was asked for.
    if (!choice.name.empty()) {
        for (std::size_t i = 0; i < names.size() && !index; ++i) {
            if (names[i] == choice.name) index = i;
        }
        if (!index) failure = sheets::Refusal("le classeur n'a pas de feuille nommée « " + choice.name + " »");
    } else if (choice.number != 0) {
        if (choice.number <= names.size()) {
            // Numbers start at 1: of 3 sheets, number 3 is index 2 and number 4 is refused.
            index = choice.number - 1;
        } else {
            failure = sheets::Refusal("le classeur n'a pas de feuille n° " + std::to_string(choice.number) +
                                      " (il en a " + std::to_string(names.size()) + ")");
        }
    } else {
        // A single sheet is taken without sampling; if it is empty, the check after the first read
        // refuses it by name.
        index = names.size() == 1 ? std::optional<std::size_t>{0} : ListSheet(*s.workbook, failure);
    }
    // An empty `index` comes with its refusal already in `failure`, and testing it first keeps it
    // from being dereferenced.
    if (!index || !s.workbook->StartSheet(*index, failure)) {
        failure = Named(path, failure);
        return false;
    }
    s.number = *index + 1;
    s.name = names[*index];
    // Reading one row now lets Open itself refuse an empty or damaged sheet; `pending` keeps that
    // row for the first Next.
    s.pending = NextWithText(*s.workbook, s.row, failure);
    if (!s.pending) {
        if (!failure) failure = sheets::Refusal("la feuille « " + s.name + " » est vide");
        failure = Named(path, failure);
        return false;
    }
    return true;
}

bool SheetReader::Next(std::vector<std::string_view>& fields) {
    State& s = *state_;
    fields.clear();
    // A failure is final: every later call gives false until the next Open.
    if (!s.workbook || s.failure) return false;
    if (!s.pending && !NextWithText(*s.workbook, s.row, s.failure)) {
        if (s.failure) s.failure = Named(s.path, s.failure);
        return false;
    }
    s.pending = false;
    // The views point into the State's own row, which the next read overwrites.
    for (std::size_t c = 0; c < s.row.count; ++c) fields.emplace_back(s.row.cells[c]);
    return true;
}

std::size_t SheetReader::SheetNumber() const { return state_->number; }
const std::string& SheetReader::SheetName() const { return state_->name; }
// Right after Open this is already the number of the row read ahead, though Next has not given it
// yet.
std::uint64_t SheetReader::RowNumber() const { return state_->row.number; }
// Zero while no workbook is open, so progress can be asked for before Open or after it failed to
// open the file.
std::uint64_t SheetReader::Done() const { return state_->workbook ? state_->workbook->Done() : 0; }
std::uint64_t SheetReader::Total() const { return state_->workbook ? state_->workbook->Total() : 0; }
const SheetFailure& SheetReader::Failure() const { return state_->failure; }

}  // namespace talvane
