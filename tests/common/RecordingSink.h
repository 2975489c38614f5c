#pragma once

// A sink that records every call of a search as one line of text, and a search run as the window
// runs it.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "LineParts.h"
#include "Search.h"
#include "TempFolder.h"
#include "WindowSearch.h"

namespace talvane::testing {

class RecordingSink : public SearchDisplay {
public:
    std::vector<std::string> calls;
    int lastErrorNumber = 0;      // of the last failure
    std::int32_t refuseRow = -1;  // PutRow of this row fails, as a window out of memory does

    void ClearCounter() override { calls.push_back("clear counter"); }
    void ClearRows(const std::string&, const KeptContent&) override { calls.push_back("clear rows"); }
    void ResetCurrentCell() override { calls.push_back("reset cell"); }
    void SetProgress(std::int64_t value) override { calls.push_back("progress " + std::to_string(value)); }
    // A row as the grid shows it: the label lower-cased.
    bool PutRow(std::int32_t row, std::string_view code, std::string_view label) override {
        std::string shown(label);
        LowerAsciiInPlace(shown);
        calls.push_back("row " + std::to_string(row) + " [" + std::string(code) + "] [" + shown + "]");
        return row != refuseRow;
    }
    void WarnTooMany() override { calls.push_back("warn"); }
    void Finish(std::int32_t count) override { calls.push_back("finish " + std::to_string(count)); }
    void ShowFailure(const SearchFailure& failure) override {
        calls.push_back(failure.atOpening ? "cannot open " + failure.fileName
                                          : "io error " + failure.fileName + ": " + failure.reason);
        lastErrorNumber = failure.errorNumber;
    }

    // The calls that start with the prefix.
    std::vector<std::string> Only(std::string_view prefix) const {
        std::vector<std::string> out;
        for (const auto& c : calls)
            if (c.rfind(prefix, 0) == 0) out.push_back(c);
        return out;
    }
};

// A search as the window runs it, over the selected source, storing its answers.
inline void RunSearch(SearchState& state, const QueryFields& fields, SearchDisplay& display,
                      SourceSettings reading = {}, Folding folding = Folding::None) {
    SearchRequest request;
    request.sourceFile = state.CurrentSourceFile;
    request.fields = fields;
    request.folding = folding;
    request.storeAnswers = true;
    request.reading = reading;
    RunWindowSearch(state, request, display);
}

}  // namespace talvane::testing
