/*
 * Times the search core by direct calls and sets each figure beside wc or grep run as a child
 * process on the same base. Each section alternates one call of ours with one run of the tool,
 * then prints both medians and their ratio. The searches share one SearchState and report to a
 * sink in place of the window: CountingSink only counts rows, while GridSink also fills the grid's
 * model. The working directory changes to the benchmark folder and stays there.
 */
#include "InProcess.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "BaseSelection.h"
#include "PeakMemory.h"
#include "Process.h"
#include "ResultGridModel.h"
#include "Stats.h"
#include "SuggestBench.h"
#include "SyntheticBase.h"
#include "WindowSearch.h"

namespace talvane::bench {

namespace {

double TimeMs(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

class CountingSink : public SearchDisplay {
public:
    // Never reset by the sink, so it adds up over runs when one sink is reused.
    std::int32_t rows = 0;
    void ClearCounter() override {}
    void ClearRows(const std::string&, const KeptContent&) override {}
    void ResetCurrentCell() override {}
    void SetProgress(std::int64_t) override {}
    bool PutRow(std::int32_t, std::string_view, std::string_view) override { return ++rows, true; }
    void WarnTooMany() override {}
    void Finish(std::int32_t) override {}
    void ShowFailure(const SearchFailure& failure) override {
        // Ends the whole benchmark, so that the time of a failed search never enters a median.
        std::fprintf(stderr, "%s: %s\n", failure.fileName.c_str(), failure.reason.c_str()), std::exit(1);
    }
};

// Keeps every row in the grid's model, as the window does.
class GridSink : public CountingSink {
public:
    ResultGridModel model;
    void ClearRows(const std::string& sourceFile, const KeptContent& content) override {
        model.ClearRows(0, 501);
        model.BeginRows(content);
        // Room is asked for from the size of the whole source and its line count, before the first
        // row arrives; the cost falls within the timed search.
        model.Reserve(static_cast<std::size_t>(std::filesystem::file_size(sourceFile)), kBaseLines);
    }
    bool PutRow(std::int32_t row, std::string_view code, std::string_view label) override {
        model.PutRow(row, code, label);
        ++rows;
        return true;
    }
    void Finish(std::int32_t count) override {
        model.SetRowCount(count);
        model.EndRows();
    }
};

// The window's search of the selected source, storing its answers.
void RunSearch(SearchState& state, const std::string& term, SearchDisplay& display, Folding folding = Folding::None) {
    SearchRequest request;
    request.sourceFile = state.CurrentSourceFile;
    // The term goes into the first of six fields and the other five stay empty.
    request.fields = {term, "", "", "", "", ""};
    request.folding = folding;
    request.storeAnswers = true;
    request.reading.parallel.giveBackRead = true;
    RunWindowSearch(state, request, display);
}

// A ratio above 1 means the core took longer: medians of 30 ms and 20 ms print 1.50.
void PrintRow(const char* what, const std::vector<double>& ours, const char* tool, const std::vector<double>& theirs) {
    std::printf("%-48s %10.1f  %-24s %10.1f %7.2f\n", what, Median(ours), tool, Median(theirs),
                Median(ours) / Median(theirs));
}

}  // namespace

int RunInProcessBenchmark(const std::string& folder, int runs) {
    const std::string base = folder + "/base1x.csv";
    // An existing base is used as it stands; delete it to have it written again.
    if (!std::filesystem::exists(base)) WriteBase(base, kBaseLines);
    std::filesystem::current_path(folder);  // the search writes OUT.CSV here
    // Brings the base into the page cache, so the first timed run does not pay for the disk.
    ReadThrough(base);
    std::printf(
        "\nIn process (warm calls of the search core within one process, NOT as a user feels it; the tools\n"
        "are whole processes): medians of %d runs, ratio of the medians, base %s\n",
        runs, base.c_str());
    std::printf("%-48s %10s  %-24s %10s %7s\n", "core call", "ms", "tool", "ms", "ratio");

    // Runs one command in the C locale with its output in the folder. The time covers process
    // start and exit, which our own calls do not have.
    const auto tool = [&](std::vector<std::string> argv, const char* output) {
        return RunJob({{{std::move(argv), true}}, folder + "/" + output}).ms;
    };
    std::vector<double> ours, theirs;
    // Ours and the tool take turns, so a slow drift of the machine weighs on both alike.
    for (int i = 0; i < runs; ++i) {
        ours.push_back(TimeMs([&] { CountBaseLines(base); }));
        theirs.push_back(tool({"wc", "-l", base}, "wc.lines"));
    }
    PrintRow("CountBaseLines (in process)", ours, "LC_ALL=C wc -l", theirs);

    // Filled in by hand with the source and its line count, then shared by the searches below.
    SearchState state;
    state.CurrentSourceFile = base;
    state.BaseLineCount = kBaseLines;
    ours.clear(), theirs.clear();
    for (int i = 0; i < runs; ++i) {
        CountingSink few;
        ours.push_back(TimeMs([&] { RunSearch(state, kRareTerm, few); }));
        // With -c grep prints only a count, to match a sink that keeps no rows.
        theirs.push_back(tool({"grep", "-F", "-c", kRareTerm, base}, "grep.count"));
    }
    PrintRow("window search, rare term (in process)", ours, "LC_ALL=C grep -F -c", theirs);

    // The same with accents and case ignored: the terms and the base are compared folded.
    ours.clear(), theirs.clear();
    for (int i = 0; i < runs; ++i) {
        CountingSink few;
        ours.push_back(TimeMs([&] { RunSearch(state, kRareTerm, few, Folding::Accents); }));
        // In the C locale -i folds only ASCII case, so grep does less folding here than the
        // search.
        theirs.push_back(tool({"grep", "-F", "-i", "-c", kRareTerm, base}, "grep.count"));
    }
    PrintRow("window search, rare term, accents ignored (in pr.)", ours, "LC_ALL=C grep -F -i -c", theirs);

    ours.clear(), theirs.clear();
    double peak = 0;
    GridSink sink;  // kept from run to run, as the window keeps its grid
    for (int i = 0; i < runs; ++i) {
        // Reset before each search, and read before grep starts. The peak restarts from the memory
        // now resident, so what the grid kept from earlier runs still counts.
        ResetPeak();
        ours.push_back(TimeMs([&] { RunSearch(state, kCommonTerm, sink); }));
        peak = std::max(peak, PeakMiB());
        theirs.push_back(tool({"grep", "-F", kCommonTerm, base}, "grep.out"));
    }
    PrintRow("window search, half the lines, OUT.CSV (in process)", ours, "LC_ALL=C grep -F > file", theirs);
    std::printf("  peak resident memory %.0f MiB\n", peak);

    RunSuggestionRows(folder, runs);
    // Reached only when no search failed, since ShowFailure exits with 1.
    return 0;
}

}  // namespace talvane::bench
