#include "BaseSelection.h"

#include <cstdint>

#include "LineRules.h"
#include "ParallelCount.h"

namespace talvane {

LineCount CountBaseLines(const std::string& fileName, const SourceSettings& reading) {
    LineCount result;
    const OpenedSource opened = OpenBlockSource(fileName, reading);
    if (!opened.blocks) {
        result.status = LineCount::Status::CannotOpen;
        result.reason = opened.reason;
        result.errorNumber = opened.errorNumber;
        return result;
    }
    BlockSource& source = *opened.blocks;
    if (const std::optional<std::string_view> content = source.LastingContent();
        content && content->size() >= reading.parallel.from) {
        const LineTally tally = ParallelLineCount(*content, source, reading.parallel);
        result.lines = tally.lines;
        result.foreignLineEnds = tally.onlyForeignLineEnds;
    } else {
        lines::LineCounter counter;
        std::string_view piece;
        while (source.NextRawPiece(piece) && counter.Add(piece)) {
        }
        result.lines = counter.Lines();
        result.foreignLineEnds = counter.OnlyForeignLineEnds();
    }
    if (source.Failed()) {
        result.status = LineCount::Status::ReadError;
        result.reason = source.Error();
        result.errorNumber = source.ErrorNumber();
    }
    return result;
}

namespace {

LineCount SelectBase(SearchState& state, const char* fileName) {
    state.CurrentSourceFile = fileName;
    LineCount count = CountBaseLines(state.CurrentSourceFile);
    if (count.status != LineCount::Status::CannotOpen) state.BaseLineCount = ClampedCount(count.lines);
    return count;
}

}  // namespace

LineCount SelectDiagnosticsBase(SearchState& state) { return SelectBase(state, kDiagnosticsFile); }

LineCount SelectProceduresBase(SearchState& state) { return SelectBase(state, kProceduresFile); }

void SelectPreviousAnswers(SearchState& state) { state.CurrentSourceFile = kPreviousAnswersFile; }

}  // namespace talvane
