/*
 * Opens the source, then the answers file when the search stores, and lets Scan push line counts
 * and matches through one consumer to the state, the sink and the answers file. Matches reach the
 * window while the scan runs, but the answers file is committed only after a scan without a read
 * error or a refused row. ResultCount is set once the end of the scan is known, and Finish is
 * called on success only.
 */
#include "RunSearch.h"

#include <algorithm>
#include <cerrno>
#include <limits>
#include <new>
#include <string>

#include "AnswerFile.h"
#include "FileIo.h"
#include "LineParts.h"
#include "MatchRule.h"
#include "OpenBlockSource.h"
#include "Scan.h"
#include "SearchProgress.h"

namespace talvane {

namespace {

std::int32_t Clamp32(std::int64_t value) {
    return static_cast<std::int32_t>(std::min<std::int64_t>(value, std::numeric_limits<std::int32_t>::max()));
}

// Takes the scan's findings to the window, and to "OUT.CSV" when the search stores.
class WindowConsumer : public ScanConsumer {
public:
    WindowConsumer(SearchState& state, ResultSink& sink, AnswerFile* answers)
        : state_(state), sink_(sink), answers_(answers), progress_(state.BaseLineCount, sink) {}

    bool LinesRead(std::int64_t lines) override {
        state_.LinesRead = Clamp32(lines);
        progress_.Advance(lines);
        return true;
    }

    bool Matched(const Match& match) override {
        // The lower-casing works on a copy: match.line, appended below, shares its bytes with
        // match.label and has to keep the source's case.
        label_.assign(match.label);
        LowerAsciiInPlace(label_);
        if (!sink_.PutRow(nextRow_, match.code, label_)) {
            windowGaveUp_ = true;
            return false;
        }
        ++nextRow_;
        // Rows count from 0, so the 500th match is in row 499 and nextRow_ equals 500 exactly
        // once.
        if (nextRow_ == kTooManyAnswers) sink_.WarnTooMany();
        // A failed Append stops the scan as a refused row does, but leaves windowGaveUp_ false,
        // which lets RunSearch tell the two apart.
        return answers_ == nullptr || answers_->Append(match.line);
    }

    std::int32_t Rows() const { return nextRow_; }
    bool WindowGaveUp() const { return windowGaveUp_; }

private:
    SearchState& state_;
    ResultSink& sink_;
    AnswerFile* answers_;
    SearchProgress progress_;
    std::string label_;
    std::int32_t nextRow_ = 0;
    bool windowGaveUp_ = false;
};

}  // namespace

void RunSearch(SearchState& state, const QueryFields& fields, ResultSink& sink) {
    RunSearch(state, fields, sink, SourceSettings{});
}

void RunSearch(SearchState& state, const QueryFields& fields, ResultSink& sink, const SourceSettings& settings) {
    sink.ClearCounter();

    OpenedSource source = OpenBlockSource(state.CurrentSourceFile, settings);
    const bool sourceOpened = source.blocks != nullptr;
    // Narrowing the previous answers must not rewrite the file being read.
    const bool storing = state.CurrentSourceFile != kPreviousAnswersFile;
    AnswerFile answers;
    // Begin is not called when the source did not open, so that failure leaves the answers file
    // alone.
    const bool answersReady = !storing || !sourceOpened || answers.Begin(kPreviousAnswersFile);

    sink.ClearRows();
    sink.ResetCurrentCell();
    if (!sourceOpened) return sink.CannotOpen(state.CurrentSourceFile, source.errorNumber);
    if (!answersReady) return sink.CannotOpen(kPreviousAnswersFile, answers.ErrorNumber());

    const MatchRule rule(SearchTerms::FromFields(fields), state.IgnoreAccents ? Folding::Accents : Folding::None);
    state.LinesRead = 0;
    WindowConsumer consumer(state, sink, storing ? &answers : nullptr);
    ScanOutcome outcome;
    try {
        outcome = Scan(*source.blocks, rule, consumer);
    } catch (const std::bad_alloc&) {
        // A line too long for the memory left.
        outcome.readError = FrenchReason(ENOMEM);
    }
    source.blocks.reset();

    // Whatever stopped the search, the rows shown are not an answer: none of them may be printed
    // as one, and the previous answers stay.
    if (consumer.WindowGaveUp()) {
        state.ResultCount = 0;
        return;
    }
    std::string failedFile, failure;
    if (!outcome.readError.empty()) {
        failedFile = state.CurrentSourceFile;
        failure = outcome.readError;
    } else if (storing && !answers.Commit()) {
        // outcome.stopped is not tested: a scan ended by a failed Append comes here too, and
        // relies on Commit returning false for the failure to be told.
        failedFile = kPreviousAnswersFile;
        failure = answers.Error();
    }
    if (!failure.empty()) {
        state.ResultCount = 0;
        return sink.ReportIoError(failedFile, failure);
    }
    state.ResultCount = consumer.Rows();
    sink.Finish(state.ResultCount);
}

}  // namespace talvane
