#pragma once

#include <cstdint>
#include <string_view>

#include "Search.h"
#include "SearchState.h"

namespace talvane {

// The warning comes right after this many answers.
inline constexpr int kTooManyAnswers = 500;

// What a search shows in the main window, in the order of its steps. The window gives a small
// object of its own; tests record the calls.
class SearchDisplay {
public:
    virtual ~SearchDisplay() = default;

    // Empties the answer counter.
    virtual void ClearCounter() = 0;
    // Empties the rows a search replaces; `sourceFile` is about to be read. When `content` is
    // given, the views of every PutRow of this search point into content.bytes, which stays valid
    // for as long as content.keeper is held; otherwise they are valid during their call only.
    virtual void ClearRows(const std::string& sourceFile, const KeptContent& content) = 0;
    // Moves the current cell to column 0, then to row 0.
    virtual void ResetCurrentCell() = 0;
    // The progress bar, 0 to 100; more shows a full bar. Called only when the value changes.
    virtual void SetProgress(std::int64_t value) = 0;
    // Writes the code into column 1 and the label into column 2 of that row, as the source holds
    // them (the grid shows the label lower-cased). The views are valid as ClearRows says. False
    // when the window could not keep the row (it has told the user why): the search stops and
    // counts nothing.
    virtual bool PutRow(std::int32_t row, std::string_view code, std::string_view label) = 0;
    // The found lines in rows firstRow, firstRow + 1, and so on, as PutRow would put each; false
    // as PutRow says. By default, PutRow for each in turn.
    virtual bool PutRows(std::int32_t firstRow, const FoundLines& found);
    // "Il y a plus de 500 réponses possibles…", once per search, right after the 500th answer.
    virtual void WarnTooMany() = 0;
    // The rows of a search that is about to end well, while its answers are stored: the window
    // may ready them out of sight. Finish with the same count follows, or ShowFailure.
    virtual void ReadyRows(std::int32_t count) { (void)count; }
    // The search is over: shows the count, sets the row count, brings the result page forward.
    virtual void Finish(std::int32_t count) = 0;
    // The answers of the search that just ended went to the user's own folder, the working folder
    // refusing them: `notice` says where (SearchOutcome::keptElsewhere). Told before Finish.
    virtual void AnswersKeptElsewhere(const std::string& notice) { (void)notice; }
    // The search failed (see SearchFailure): the rows shown are no answer, Finish is not called.
    virtual void ShowFailure(const SearchFailure& failure) = 0;
};

// A search as the window runs it: clears the counter and the rows, searches the selected source
// and stores the answers (unless the source is the previous answers), showing the progress, the
// rows and the warning after the 500th; then the count or the failure. Sets LinesRead, and ResultCount unless the
// source could not be opened.
void RunWindowSearch(SearchState& state, const SearchRequest& request, SearchDisplay& display);

}  // namespace talvane
