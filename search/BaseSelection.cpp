#include "BaseSelection.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "CodingBaseReader.h"
#include "LineRules.h"

namespace talvane {

LineCount CountBaseLines(const std::string& fileName) {
    LineCount result;
    CodingBaseReader reader;
    if (!reader.Open(fileName)) {
        result.status = LineCount::Status::CannotOpen;
        result.reason = reader.Error();
        result.errorNumber = reader.ErrorNumber();
        return result;
    }
    lines::LineCounter counter;
    std::string_view piece;
    while (reader.NextRawPiece(piece) && counter.Add(piece)) {
    }
    if (reader.Failed()) {
        result.status = LineCount::Status::ReadError;
        result.reason = reader.Error();
        result.errorNumber = reader.ErrorNumber();
    }
    constexpr auto kMax = static_cast<std::int64_t>(std::numeric_limits<std::int32_t>::max());
    result.lines = static_cast<std::int32_t>(std::min(counter.Lines(), kMax));
    result.foreignLineEnds = counter.OnlyForeignLineEnds();
    return result;
}

namespace {

LineCount SelectBase(SearchState& state, const char* fileName) {
    state.CurrentSourceFile = fileName;
    LineCount count = CountBaseLines(state.CurrentSourceFile);
    if (count.status != LineCount::Status::CannotOpen) state.BaseLineCount = count.lines;
    return count;
}

}  // namespace

LineCount SelectDiagnosticsBase(SearchState& state) { return SelectBase(state, kDiagnosticsFile); }

LineCount SelectProceduresBase(SearchState& state) { return SelectBase(state, kProceduresFile); }

void SelectPreviousAnswers(SearchState& state) { state.CurrentSourceFile = kPreviousAnswersFile; }

}  // namespace talvane
