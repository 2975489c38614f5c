#include "BaseSelection.h"

#include <cstdint>
#include <limits>

#include "CodingBaseReader.h"

namespace talvane {

LineCount CountBaseLines(const std::string& fileName) {
    LineCount result;
    CodingBaseReader reader;
    if (!reader.Open(fileName)) {
        result.status = LineCount::Status::CannotOpen;
        result.reason = reader.Error();
        return result;
    }
    std::uint64_t lines = 0;
    std::string_view block;
    while (reader.NextBlock(block)) lines += CountBlockLines(block);
    if (reader.Failed()) {
        result.status = LineCount::Status::ReadError;
        result.reason = reader.Error();
    }
    constexpr auto kMax = static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max());
    result.lines = static_cast<std::int32_t>(lines < kMax ? lines : kMax);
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
