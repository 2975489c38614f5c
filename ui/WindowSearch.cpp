#include "WindowSearch.h"

#include <string>

#include "SearchProgress.h"

namespace talvane {

namespace {

// Takes the search's findings to the grid and the progress bar.
class GridConsumer : public ScanConsumer {
public:
    GridConsumer(const std::string& sourceFile, std::int32_t baseLineCount, SearchDisplay& display)
        : sourceFile_(sourceFile),
          display_(display),
          progress_(baseLineCount, [&display](std::int64_t value) { display.SetProgress(value); }) {}

    // Empties the rows once the source and the answers are open (or have failed to open): the
    // room the rows take is only claimed after the files have theirs.
    void ClearRows() {
        if (rowsCleared_) return;
        rowsCleared_ = true;
        display_.ClearRows(sourceFile_, content_);
        display_.ResetCurrentCell();
    }

    // The rows then view into the source's bytes instead of copying them.
    void ContentKept(const KeptContent& content) override { content_ = content; }

    bool LinesRead(std::int64_t lines) override {
        ClearRows();
        progress_.Advance(lines);
        return true;
    }

    bool Matched(const Match& match) override {
        if (!display_.PutRow(rows_, match.code, match.label)) return false;
        ++rows_;
        if (rows_ == kTooManyAnswers) display_.WarnTooMany();
        return true;
    }

    std::int32_t Rows() const { return rows_; }

private:
    const std::string& sourceFile_;
    SearchDisplay& display_;
    SearchProgress progress_;
    KeptContent content_;
    std::int32_t rows_ = 0;
    bool rowsCleared_ = false;
};

}  // namespace

void RunWindowSearch(SearchState& state, const SearchRequest& request, SearchDisplay& display) {
    display.ClearCounter();
    GridConsumer grid(request.sourceFile, state.BaseLineCount, display);
    const SearchOutcome outcome = Search(request, grid);
    grid.ClearRows();
    if (!(outcome.failure && outcome.failure.atOpening)) state.LinesRead = ClampedCount(outcome.linesRead);
    // Whatever stopped the search, the rows shown are not an answer: none of them may be printed
    // as one, and the previous answers stay. A source that could not be opened keeps the last
    // count, as nothing was shown in its place.
    if (outcome.stopped) {
        state.ResultCount = 0;
        return;
    }
    if (outcome.failure) {
        if (!outcome.failure.atOpening) state.ResultCount = 0;
        return display.ShowFailure(outcome.failure);
    }
    state.ResultCount = grid.Rows();
    display.Finish(state.ResultCount);
}

}  // namespace talvane
