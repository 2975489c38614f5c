// Benchmark of the search core and of the main window as the search's sink.
//
//   talvane_bench [--window] [--runs N] [--dir FOLDER]
//
// Writes a deterministic synthetic base of 2,000,000 lines shaped like real entries
// (code ; upper-case label, CR LF, about 60 bytes a line) into FOLDER (default: a new folder
// under /tmp), then prints each figure as the median of N runs, beside the same work done by
// wc and grep on the same file. With --window the main window, shown offscreen, is the sink.

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "BaseSelection.h"
#include "RunSearch.h"

#include "BenchWindow.h"
#include "PeakMemory.h"

namespace {

using talvane::bench::PeakMiB;
using talvane::bench::ResetPeak;
using Clock = std::chrono::steady_clock;
constexpr int kLines = 2'000'000;
// One line in 200,000 holds this word: a search that finds a handful of lines.
constexpr const char* kRareTerm = "XYLOPHAGIE";
// Every other line holds this word: a search that finds 1,000,000 lines.
constexpr const char* kCommonTerm = "FRACTURE";

void WriteBase(const std::string& path) {
    static const char* const kWords[] = {
        "TUMEUR",      "MALIGNE",   "BENIGNE",      "DU",           "DE",           "LA",
        "DES",         "COL",       "FEMUR",        "TIBIA",        "PERONE",       "INFECTION",
        "AIGUE",       "CHRONIQUE", "SAI",          "AUTRES",       "PRECISEES",    "LESION",
        "TRAUMATIQUE", "GAUCHE",    "DROIT",        "DIABETE",      "SUCRE",        "INSULINODEPENDANT",
        "AVEC",        "SANS",      "COMPLICATION", "HERNIE",       "INGUINALE",    "OCCLUSION",
        "GANGRENE",    "ASTHME",    "BRONCHITE",    "PNEUMOPATHIE", "INSUFFISANCE", "CARDIAQUE",
        "RENALE",      "HEPATIQUE", "LUXATION",     "EPAULE",       "GENOU",        "HANCHE"};
    constexpr std::size_t kWordCount = sizeof(kWords) / sizeof(kWords[0]);
    std::mt19937 random(1997);
    std::string out;
    out.reserve(64 << 20);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    for (int i = 0; i < kLines; ++i) {
        char code[16];
        std::snprintf(code, sizeof code, "%c%02d.%d;", 'A' + i % 26, (i / 26) % 100, i % 10);
        std::string line = code;
        if (i % 2 == 0) line += kCommonTerm, line += ' ';
        if (i % 200'000 == 777) line += kRareTerm, line += ' ';
        while (line.size() < 56) {
            line += kWords[random() % kWordCount];
            line += ' ';
        }
        line.pop_back();
        out += line;
        out += "\r\n";
        if (out.size() > (60 << 20)) file.write(out.data(), static_cast<std::streamsize>(out.size())), out.clear();
    }
    file.write(out.data(), static_cast<std::streamsize>(out.size()));
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double TimeMs(const std::function<void()>& work) {
    const auto start = Clock::now();
    work();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Times our work and the tool's in turns, so that a load on the machine weighs on both alike.
std::pair<double, double> MedianPairMs(int runs, const std::function<void()>& ours,
                                       const std::function<void()>& theirs) {
    std::vector<double> a, b;
    for (int i = 0; i < runs; ++i) {
        a.push_back(TimeMs(ours));
        b.push_back(TimeMs(theirs));
    }
    return {Median(a), Median(b)};
}

// Runs a shell command (output to the given file, or discarded) and returns its wall time.
double CommandMs(const std::string& command) {
    return TimeMs([&] {
        if (std::system(command.c_str()) == -1) std::perror("system");
    });
}

class CountingSink : public talvane::ResultSink {
public:
    std::int32_t rows = 0;
    void ClearCounter() override {}
    void ClearRows() override {}
    void ResetCurrentCell() override {}
    void CannotOpen(std::string_view, int) override { std::fprintf(stderr, "cannot open\n"), std::exit(1); }
    void SetProgress(std::int64_t) override {}
    bool PutRow(std::int32_t, std::string_view, std::string_view) override { return ++rows, true; }
    void WarnTooMany() override {}
    void Finish(std::int32_t) override {}
    void ReportIoError(std::string_view, std::string_view reason) override {
        std::fprintf(stderr, "error: %.*s\n", static_cast<int>(reason.size()), reason.data()), std::exit(1);
    }
};

// Keeps every row, as a grid model would: one byte arena and offsets.
class StoringSink : public CountingSink {
public:
    std::string bytes;
    std::vector<std::uint64_t> offsets;
    void ClearRows() override { bytes.clear(), offsets.clear(); }
    bool PutRow(std::int32_t, std::string_view code, std::string_view label) override {
        offsets.push_back(bytes.size());
        bytes.append(code).push_back('\0');
        bytes.append(label);
        ++rows;
        return true;
    }
};

void PrintRatio(const char* what, double ours, double theirs, const char* tool) {
    std::printf("%-44s %8.1f ms   %-22s %8.1f ms   ratio %.2f\n", what, ours, tool, theirs, ours / theirs);
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 5;
    bool window = false;
    std::string dir;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--window")
            window = true;
        else if (arg == "--runs" && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else if (arg == "--dir" && i + 1 < argc)
            dir = argv[++i];
        else {
            std::fprintf(stderr, "usage: %s [--window] [--runs N] [--dir FOLDER]\n", argv[0]);
            return 2;
        }
    }
    if (dir.empty())
        dir = (std::filesystem::temp_directory_path() / ("talvane-bench-" + std::to_string(::getpid()))).string();
    std::filesystem::create_directories(dir);
    std::filesystem::current_path(dir);
    if (!std::filesystem::exists("CIM97.CSV")) WriteBase("CIM97.CSV");
    const double baseMiB = static_cast<double>(std::filesystem::file_size("CIM97.CSV")) / (1 << 20);
    std::printf("base: %s/CIM97.CSV, %d lines, %.1f MiB; median of %d runs\n", dir.c_str(), kLines, baseMiB, runs);
    CommandMs("cat CIM97.CSV > /dev/null");  // into the page cache

    if (window) return talvane::bench::RunWindowBenchmark(argc, argv, runs, kCommonTerm, baseMiB);

    int counted = 0;
    const auto [count, wc] = MedianPairMs(
        runs, [&] { counted = talvane::CountBaseLines("CIM97.CSV").lines; },
        [] { CommandMs("wc -l CIM97.CSV > wc.out"); });
    PrintRatio("CountBaseLines", count, wc, "wc -l");
    if (counted != kLines) std::printf("  unexpected count %d\n", counted);

    talvane::SearchState state;
    state.CurrentSourceFile = "CIM97.CSV";
    state.BaseLineCount = counted;
    CountingSink few;
    const auto [rare, grepCount] = MedianPairMs(
        runs,
        [&] {
            few = CountingSink();
            talvane::RunSearch(state, {kRareTerm, "", "", "", "", ""}, few);
        },
        // Into a file: GNU grep stops at the first match when its output is /dev/null.
        [] { CommandMs(std::string("grep -F -c ") + kRareTerm + " CIM97.CSV > grep.count"); });
    PrintRatio("RunSearch, few matches", rare, grepCount, "grep -F -c");
    std::printf("  %d matches\n", few.rows);

    // The same with accents and case ignored: the terms and the base are compared folded.
    talvane::SearchState folded = state;
    folded.IgnoreAccents = true;
    CountingSink foldedFew;
    const auto [rareFolded, grepIgnoringCase] = MedianPairMs(
        runs,
        [&] {
            foldedFew = CountingSink();
            talvane::RunSearch(folded, {kRareTerm, "", "", "", "", ""}, foldedFew);
        },
        [] { CommandMs(std::string("grep -F -i -c ") + kRareTerm + " CIM97.CSV > grep.count"); });
    PrintRatio("RunSearch ignoring accents, few matches", rareFolded, grepIgnoringCase, "grep -F -i -c");
    std::printf("  %d matches\n", foldedFew.rows);

    std::vector<double> times, grepTimes;
    double peak = 0;
    std::int32_t many = 0;
    StoringSink sink;  // kept from run to run, as the window keeps its grid
    for (int i = 0; i < runs; ++i) {
        sink.rows = 0;
        ResetPeak();
        times.push_back(TimeMs([&] { talvane::RunSearch(state, {kCommonTerm, "", "", "", "", ""}, sink); }));
        peak = std::max(peak, PeakMiB());
        many = sink.rows;
        grepTimes.push_back(CommandMs(std::string("grep -F ") + kCommonTerm + " CIM97.CSV > grep.out"));
    }
    PrintRatio("RunSearch, 1,000,000 matches, OUT.CSV", Median(times), Median(grepTimes), "grep -F > out");
    std::printf("  %d matches; peak resident memory %.0f MiB (base %.0f MiB)\n", many, peak, baseMiB);
    return 0;
}
