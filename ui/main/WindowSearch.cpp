#include "WindowSearch.h"

#include <algorithm>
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

    // Rows go to the display together up to the next change of the progress or the warning: the
    // display hears the same calls in the same order as from a scan line by line.
    bool MatchedLines(const FoundLines& found, ScanOutcome& outcome) override {
        ClearRows();
        const auto lineOf = [&](std::size_t i) { return found.linesBefore + found.lines[i].lineInStretch; };
        for (std::size_t put = 0; put < found.lines.size();) {
            progress_.Advance(lineOf(put));
            const std::int64_t nextChange = progress_.NextChange();
            const auto changesProgress = [&](const FoundLine& line) {
                return found.linesBefore + line.lineInStretch >= nextChange;
            };
            const auto from = found.lines.begin() + static_cast<std::ptrdiff_t>(put) + 1;
            std::size_t end =
                static_cast<std::size_t>(std::find_if(from, found.lines.end(), changesProgress) - found.lines.begin());
            if (rows_ < kTooManyAnswers) end = std::min(end, put + static_cast<std::size_t>(kTooManyAnswers - rows_));
            outcome.linesRead = lineOf(end - 1);
            if (!display_.PutRows(rows_, found.Part(put, end - put))) return false;
            outcome.matches += static_cast<std::int64_t>(end - put);
            rows_ += static_cast<std::int32_t>(end - put);
            put = end;
            if (rows_ == kTooManyAnswers) display_.WarnTooMany();
        }
        return true;
    }

    void ScanEnded(std::int64_t) override { display_.ReadyRows(rows_); }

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

bool SearchDisplay::PutRows(std::int32_t firstRow, const FoundLines& found) {
    for (std::size_t i = 0; i < found.lines.size(); ++i) {
        const Match match = found.At(i);
        if (!PutRow(firstRow + static_cast<std::int32_t>(i), match.code, match.label)) return false;
    }
    return true;
}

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
    if (!outcome.keptElsewhere.empty()) display.AnswersKeptElsewhere(outcome.keptElsewhere);
    display.Finish(state.ResultCount);
}

}  // namespace talvane
