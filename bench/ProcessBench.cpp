#include "ProcessBench.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

#include "Process.h"
#include "Stats.h"
#include "SyntheticBase.h"
#include "SyntheticList.h"
#include "SyntheticWorkbook.h"

namespace talvane::bench {

namespace {

// A program doing the same work as the look-up; its answer is its job's output file.
struct Peer {
    std::string name;
    Job job;
    double target = 0;  // the most the look-up may take, as a share of this peer's time (0: none)
};

// How the answers of the look-up and of a peer must agree.
enum class Agreement {
    FirstNumber,    // the first number written (a count)
    SameNumbers,    // the same numbers in the same order (counts)
    SameLines,      // the same lines in the same order, whatever their line ends (CR LF or LF)
    SameLineCount,  // as many lines (the look-up's labels are lower-cased, the peer's as in the base)
    NotCompared,    // the peer does a part of the work only: its answer is no base
};

struct Case {
    std::string title;
    Job ours;
    std::string oursAnswer;  // the file holding the look-up's answer
    std::vector<Peer> peers;
    Agreement agreement;
};

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string FirstNumber(const std::string& text) {
    const auto start = text.find_first_of("0123456789");
    if (start == std::string::npos) return {};
    return text.substr(start, text.find_first_not_of("0123456789", start) - start);
}

// The numbers written, in order, one space between them.
std::string Numbers(const std::string& text) {
    std::string numbers;
    for (auto start = text.find_first_of("0123456789"); start != std::string::npos;) {
        const auto end = text.find_first_not_of("0123456789", start);
        if (!numbers.empty()) numbers += ' ';
        numbers += text.substr(start, end - start);
        start = end == std::string::npos ? end : text.find_first_of("0123456789", end);
    }
    return numbers;
}

// Empty when the answers agree; else what differs.
std::string Disagreement(Agreement agreement, const std::string& ours, const std::string& theirs) {
    if (agreement == Agreement::NotCompared) return {};
    std::string a = ReadFile(ours), b = ReadFile(theirs);
    if (agreement == Agreement::FirstNumber) {
        if (!FirstNumber(a).empty() && FirstNumber(a) == FirstNumber(b)) return {};
        return "counts differ: " + FirstNumber(a) + " against " + FirstNumber(b);
    }
    if (agreement == Agreement::SameNumbers) {
        if (!Numbers(a).empty() && Numbers(a) == Numbers(b)) return {};
        return "counts differ: " + Numbers(a) + " against " + Numbers(b);
    }
    if (agreement == Agreement::SameLineCount) {
        const auto lines = [](const std::string& text) { return std::count(text.begin(), text.end(), '\n'); };
        if (lines(a) > 0 && lines(a) == lines(b)) return {};
        return "line counts differ: " + std::to_string(lines(a)) + " against " + std::to_string(lines(b));
    }
    std::erase(a, '\r');
    std::erase(b, '\r');
    if (a == b && !a.empty()) return {};
    return "outputs differ (CR left out): " + std::to_string(a.size()) + " bytes against " + std::to_string(b.size());
}

Command Talvane(const std::string& program, std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), {program, "cherche"});
    return {std::move(arguments), false};
}

Command Tool(std::vector<std::string> argv) { return {std::move(argv), true}; }

// A list turned into a base: the import, against iconv and awk doing the same conversion (to
// Windows-1252, the header left out, upper case, CODE;LABEL and CR LF) into a file. Both answers
// are the files written, which must hold as many lines.
std::vector<Case> ImportCases(const std::string& program, const std::string& list, const std::string& folder) {
    const auto out = [&](const std::string& name) { return folder + "/" + name; };
    return {{"import a list into a base",
             {{{{program, "importe", list, "--vers", "IMPORTED.CSV", "--libelle", "2"}, false}}, out("import.out")},
             out("IMPORTED.CSV"),
             {{"iconv | awk > file",
               {{Tool({"iconv", "-f", "UTF-8", "-t", "WINDOWS-1252//TRANSLIT", list}),
                 Tool({"awk", "-F|", R"(NR > 1 { printf "%s;%s\r\n", toupper($1), toupper($2) })"})},
                out("peer-import.csv")}}},
             Agreement::SameLineCount}};
}

// A workbook turned into a base with no option, against unzip inflating the sheet's XML and the
// shared strings alone: the floor under any reading of the workbook.
std::vector<Case> WorkbookCases(const std::string& program, const std::string& workbook, const std::string& folder) {
    const auto out = [&](const std::string& name) { return folder + "/" + name; };
    return {{"import a CCAM-sized workbook",
             {{{{program, "importe", workbook, "--vers", "IMPORTED-CCAM.CSV"}, false}}, out("import-ccam.out")},
             out("IMPORTED-CCAM.CSV"),
             {{"unzip -p (sheet and strings)",
               {{Tool({"unzip", "-p", workbook, "xl/sharedStrings.xml", "xl/worksheets/sheet2.xml"})},
                out("peer-unzip.xml")}}},
             Agreement::NotCompared}};
}

// Two bases compared: the changes counted, against awk holding the old base's labels by code in
// an associative array and counting the same changes of the new one (the codes of both are
// unique, so the codes' pairing is the same). Both answers are the three counts.
std::vector<Case> CompareCases(const std::string& program, const std::string& oldBase, const std::string& newBase,
                               const std::string& folder) {
    const auto out = [&](const std::string& name) { return folder + "/" + name; };
    const std::string counting =
        std::string("NR == FNR { old[$1] = substr($0, length($1) + 2); next } ") +
        "{ if (!($1 in old)) added++; else { if (old[$1] != substr($0, length($1) + 2)) " +
        "relabelled++; delete old[$1] } } " +
        R"(END { for (code in old) removed++; printf "%d %d %d\n", added, removed, relabelled })";
    return {{"compare two bases",
             {{{{program, "compare", "--compte", oldBase, newBase}, false}}, out("compare.out")},
             out("compare.out"),
             {{"awk, codes in an array",
               {{Tool({"awk", "-F;", "-v", "RS=\r\n", counting, oldBase, newBase})}, out("peer-compare.out")}}},
             Agreement::SameNumbers}};
}

std::vector<Case> Cases(const std::string& program, const std::string& base, const std::string& folder) {
    const auto out = [&](const std::string& name) { return folder + "/" + name; };
    std::vector<Case> cases;
    // The cost of starting each program, which every other row pays once.
    const std::string tiny = folder + "/one-line.csv";
    cases.push_back({"start-up (a base of one line)",
                     {{Talvane(program, {"--base", tiny, "--lignes"})}, out("talvane.lines")},
                     out("talvane.lines"),
                     {{"wc -l", {{Tool({"wc", "-l", tiny})}, out("wc.lines")}}},
                     Agreement::FirstNumber});
    cases.push_back({"count the lines",
                     {{Talvane(program, {"--base", base, "--lignes"})}, out("talvane.lines")},
                     out("talvane.lines"),
                     {{"wc -l", {{Tool({"wc", "-l", base})}, out("wc.lines")}, 0.45}},
                     Agreement::FirstNumber});
    // The counts go into files: GNU grep stops at the first match when its output is /dev/null.
    for (const auto& [title, term, target] :
         {std::tuple{"rare term (10 lines per 2M)", kRareTerm, 0.2}, std::tuple{"short code S72", kShortCode, 0.4}}) {
        cases.push_back({title,
                         {{Talvane(program, {"--base", base, "--compte", term})}, out("talvane.count")},
                         out("talvane.count"),
                         {{"grep -F -c", {{Tool({"grep", "-F", "-c", term, base})}, out("grep.count")}, target},
                          {"rg -F -c", {{Tool({"rg", "-F", "-c", term, base})}, out("rg.count")}, 0.8}},
                         Agreement::FirstNumber});
    }
    // The look-up prints each answer with its label lower-cased, as the grid shows it.
    cases.push_back({"half the lines, printed",
                     {{Talvane(program, {"--base", base, kCommonTerm})}, out("talvane.out")},
                     out("talvane.out"),
                     {{"grep -F > file", {{Tool({"grep", "-F", kCommonTerm, base})}, out("grep.out")}, 0.35},
                      {"rg -F > file", {{Tool({"rg", "-F", kCommonTerm, base})}, out("rg.out")}, 0.8}},
                     Agreement::SameLineCount});
    // The look-up writes the matched lines into OUT.CSV in the folder it runs in, as the window does.
    cases.push_back({"half the lines, into OUT.CSV",
                     {{Talvane(program, {"--base", base, "--stocker", "--compte", kCommonTerm})}, out("talvane.count")},
                     out("OUT.CSV"),
                     {{"grep -F > file", {{Tool({"grep", "-F", kCommonTerm, base})}, out("grep.out")}, 0.35},
                      {"rg -F > file", {{Tool({"rg", "-F", kCommonTerm, base})}, out("rg.out")}, 0.8}},
                     Agreement::SameLines});
    cases.push_back({"two terms (AND), written out",
                     {{Talvane(program, {"--base", base, "--brut", kCommonTerm, kSecondTerm})}, out("talvane.out")},
                     out("talvane.out"),
                     {{"grep -F | grep -F > file",
                       {{Tool({"grep", "-F", kCommonTerm, base}), Tool({"grep", "-F", kSecondTerm})}, out("pipe.out")},
                       0.2},
                      {"rg -F | rg -F > file",
                       {{Tool({"rg", "-F", kCommonTerm, base}), Tool({"rg", "-F", kSecondTerm})}, out("rgpipe.out")},
                       0.8}},
                     Agreement::SameLines});
    return cases;
}

double MiB(const std::string& path) { return static_cast<double>(std::filesystem::file_size(path)) / (1 << 20); }

// Runs every case `runs` times as pairs (the look-up and each peer, the order turned round on
// every other run) and prints the table. The first run counts like the others.
void RunTable(const std::string& heading, const std::vector<Case>& cases, int runs, const std::string& evicted) {
    std::printf("\n%s\n", heading.c_str());
    std::printf("%-30s %10s  %-34s %10s %7s   %s\n", "job", "talvane ms", "peer", "peer ms", "ratio", "target");
    for (const Case& job : cases) {
        const auto run = [&](const Job& what) {
            // Every run writes fresh files: truncating the last run's output is no part of the work.
            std::filesystem::remove(what.output);
            if (&what == &job.ours) std::filesystem::remove(job.oursAnswer);
            if (!evicted.empty()) EvictFromPageCache(evicted);
            const JobResult result = RunJob(what);
            if (result.failed) std::printf("  (a process failed: %s)\n", what.stages.front().argv.front().c_str());
            return result.ms;
        };
        std::vector<double> ours;
        std::vector<std::vector<double>> theirs(job.peers.size()), ratios(job.peers.size());
        std::vector<std::string> disagreements;
        for (int i = 0; i < runs; ++i) {
            std::vector<double> times(job.peers.size());
            double mine = 0;
            if (i % 2 == 0) {
                mine = run(job.ours);
                for (std::size_t p = 0; p < job.peers.size(); ++p) times[p] = run(job.peers[p].job);
            } else {
                for (std::size_t p = job.peers.size(); p-- > 0;) times[p] = run(job.peers[p].job);
                mine = run(job.ours);
            }
            ours.push_back(mine);
            for (std::size_t p = 0; p < job.peers.size(); ++p) {
                theirs[p].push_back(times[p]);
                ratios[p].push_back(mine / times[p]);
                if (i == 0) {
                    const std::string why = Disagreement(job.agreement, job.oursAnswer, job.peers[p].job.output);
                    if (!why.empty()) disagreements.push_back(job.peers[p].name + ": " + why);
                }
            }
        }
        for (std::size_t p = 0; p < job.peers.size(); ++p) {
            const double ratio = Median(ratios[p]);
            const double most = job.peers[p].target;
            char target[32] = "";
            if (most > 0) std::snprintf(target, sizeof target, "<= %.2f %s", most, ratio <= most ? "met" : "MISSED");
            std::printf("%-30s %10.1f  %-34s %10.1f %7.2f   %s\n", p == 0 ? job.title.c_str() : "", Median(ours),
                        ("LC_ALL=C " + job.peers[p].name).c_str(), Median(theirs[p]), ratio, target);
        }
        for (const std::string& why : disagreements) std::printf("  WARNING, answers disagree, %s\n", why.c_str());
    }
}

// A look-up that finds nothing and has something to suggest (a misspelt word: the base's
// vocabulary built, the candidates tried by searches of their own) against one that finds
// nothing and has nothing to suggest (the vocabulary built all the same), and against a look-up
// that finds a handful of lines (the scan alone, as a zero-result look-up cost before it
// suggested anything): whole processes, run in turn, the order turned round every other run.
void NothingFoundTable(const ProcessBenchOptions& options, const std::vector<std::pair<std::string, int>>& bases) {
    constexpr const char* kMisspelt = "FRACTRUE";
    constexpr const char* kNothingNear = "ZZZZ";
    std::printf(
        "\nNothing found, whole processes: \"talvane cherche %s\" (suggestions made; standard error into a file)\n"
        "against \"talvane cherche %s\" (found nothing, nothing to suggest) and \"talvane cherche --compte %s\"\n"
        "(the scan alone); median of %d runs, run in turn, the order turned round every other run; the bases in\n"
        "the page cache; the ratio is the median of the run-by-run ratios of the first two\n",
        kMisspelt, kNothingNear, kRareTerm, options.runs);
    std::printf("%-40s %12s %12s %7s %12s\n", "base", "suggest ms", "plain ms", "ratio", "scan ms");
    const auto out = [&](const std::string& name) { return options.folder + "/" + name; };
    for (const auto& [base, lines] : bases) {
        ReadThrough(base);
        const std::string said = out("suggest.err"), plainSaid = out("plain.err");
        const std::vector<std::pair<Job, std::string>> jobs = {
            {{{Talvane(options.talvane, {"--base", base, kMisspelt})}, out("suggest.out")}, said},
            {{{Talvane(options.talvane, {"--base", base, kNothingNear})}, out("plain.out")}, plainSaid},
            {{{Talvane(options.talvane, {"--base", base, "--compte", kRareTerm})}, out("scan.out")}, {}}};
        std::vector<std::vector<double>> times(jobs.size());
        std::vector<double> ratios;
        for (int i = 0; i < options.runs; ++i) {
            std::vector<double> run(jobs.size());
            for (std::size_t k = 0; k < jobs.size(); ++k) {
                const std::size_t which = i % 2 == 0 ? k : jobs.size() - 1 - k;
                run[which] = RunJob(jobs[which].first, jobs[which].second).ms;
            }
            for (std::size_t k = 0; k < jobs.size(); ++k) times[k].push_back(run[k]);
            ratios.push_back(run[0] / run[1]);
        }
        char name[128];
        std::snprintf(name, sizeof name, "%s (%s lines, %.1f MiB)", std::filesystem::path(base).filename().c_str(),
                      Thousands(lines).c_str(), MiB(base));
        std::printf("%-40s %12.1f %12.1f %7.2f %12.1f\n", name, Median(times[0]), Median(times[1]), Median(ratios),
                    Median(times[2]));
        const std::string suggested = ReadFile(said), plainSuggested = ReadFile(plainSaid);
        if (suggested.find("essayez : talvane cherche") == std::string::npos || !plainSuggested.empty())
            std::printf("  WARNING, not the runs meant: %s said \"%s\", %s \"%s\"\n", kMisspelt, suggested.c_str(),
                        kNothingNear, plainSuggested.c_str());
        else
            std::printf("  %s", suggested.c_str());
    }
}

// One line of 200 MB, with accented letters, printed in UTF-8: the peak memory of the look-up
// against the line's size (the mapped line counts once it is read).
void LongLinePeak(const ProcessBenchOptions& options) {
    const std::string base = options.folder + "/long-line.csv";
    constexpr std::size_t kLineBytes = std::size_t{200} << 20;
    {
        std::string label;
        label.reserve(kLineBytes);
        label += "A00;FRACTURE ";
        static const char kPiece[] =
            "COL DU F\xC9"
            "MUR D\xC9"
            "PLAC\xC9"
            "E ";
        while (label.size() + sizeof kPiece < kLineBytes) label += kPiece;
        label += "\r\n";
        std::ofstream(base, std::ios::binary | std::ios::trunc) << label;
    }
    std::printf("\nOne line of %.0f MiB with accented letters, printed in UTF-8 (peak resident memory, %d runs):\n",
                MiB(base), std::min(options.runs, 3));
    std::vector<double> ms, peaks;
    for (int i = 0; i < std::min(options.runs, 3); ++i) {
        const JobResult result =
            RunForked(Talvane(options.talvane, {"--base", base, kCommonTerm}), options.folder + "/long-line.out");
        if (result.failed) std::printf("  (the look-up failed)\n");
        ms.push_back(result.ms);
        peaks.push_back(static_cast<double>(result.peakKiB) / 1024);
    }
    const double ratio = Median(peaks) / MiB(base);
    std::printf("%-30s %10.1f ms, peak %.0f MiB = %.2f x the line   <= 2.00 %s\n", "talvane cherche TERM > file",
                Median(ms), Median(peaks), ratio, ratio <= 2 ? "met" : "MISSED");
    std::filesystem::remove(base);
    std::filesystem::remove(options.folder + "/long-line.out");
}

}  // namespace

int RunProcessBenchmark(const ProcessBenchOptions& options) {
    const std::string base1 = options.folder + "/base1x.csv", base4 = options.folder + "/base4x.csv";
    if (!std::filesystem::exists(base1)) WriteBase(base1, kBaseLines);
    if (!std::filesystem::exists(base4)) WriteBase(base4, 4 * kBaseLines);
    std::filesystem::current_path(options.folder);  // where the look-up writes OUT.CSV
    std::ofstream(options.folder + "/one-line.csv", std::ios::binary) << "A00.0;UNE LIGNE\r\n";

    std::printf(
        "Whole processes: each figure is the median of %d runs, the first run counted; the ratio is the median\n"
        "of the run-by-run ratios, each run of talvane paired with its peer's run, the order turned round every\n"
        "other run. Spawned directly (no shell), wall clock from spawn to wait. Outputs go to files.\n",
        options.runs);
    for (const auto& [base, lines] : {std::pair{base1, kBaseLines}, std::pair{base4, 4 * kBaseLines}}) {
        ReadThrough(base);
        char heading[256];
        std::snprintf(heading, sizeof heading, "Base %s: %s lines, %.1f MiB, in the page cache", base.c_str(),
                      Thousands(lines).c_str(), MiB(base));
        RunTable(heading, Cases(options.talvane, base, options.folder), options.runs, {});
    }
    EvictFromPageCache(base1);
    const double left = ResidentShare(base1);
    char heading[256];
    std::snprintf(heading, sizeof heading,
                  "Base %s: %s lines, %.1f MiB, evicted from the page cache before every process (%.0f %% resident "
                  "after eviction)",
                  base1.c_str(), Thousands(kBaseLines).c_str(), MiB(base1), 100 * left);
    RunTable(heading, Cases(options.talvane, base1, options.folder), options.runs, base1);

    const std::string list = options.folder + "/list.txt";
    if (!std::filesystem::exists(list)) WriteList(list, kListLines);
    ReadThrough(list);
    std::snprintf(heading, sizeof heading,
                  "List %s: %s lines, %.1f MiB, UTF-8, '|' between 3 columns, a header, LF, in the page cache",
                  list.c_str(), Thousands(kListLines).c_str(), MiB(list));
    RunTable(heading, ImportCases(options.talvane, list, options.folder), options.runs, {});

    const std::string workbook = options.folder + "/ccam.xlsx";
    if (!std::filesystem::exists(workbook)) WriteWorkbook(workbook);
    ReadThrough(workbook);
    std::snprintf(heading, sizeof heading,
                  "Workbook %s: %s rows of %d columns, two an act (activity 1 and 4), %.1f MiB, in the page cache",
                  workbook.c_str(), Thousands(kWorkbookRows).c_str(), kWorkbookColumns, MiB(workbook));
    RunTable(heading, WorkbookCases(options.talvane, workbook, options.folder), options.runs, {});
    // One line an act: the rows of an act's other activity are the same line.
    const std::string written = ReadFile(options.folder + "/IMPORTED-CCAM.CSV");
    const auto lines = std::count(written.begin(), written.end(), '\n');
    std::printf("  the base written has %s lines, for %s acts%s\n", Thousands(static_cast<int>(lines)).c_str(),
                Thousands(kWorkbookRows / 2).c_str(), lines == kWorkbookRows / 2 ? "" : ": WARNING, not one an act");

    const std::string oldBase = options.folder + "/compared-old.csv", newBase = options.folder + "/compared-new.csv";
    if (!std::filesystem::exists(oldBase) || !std::filesystem::exists(newBase))
        WriteComparedBases(oldBase, newBase, kComparedLines);
    ReadThrough(oldBase);
    ReadThrough(newBase);
    std::snprintf(heading, sizeof heading,
                  "Bases %s and %s: %s lines each, %.1f and %.1f MiB, codes unique, in the page cache", oldBase.c_str(),
                  newBase.c_str(), Thousands(kComparedLines).c_str(), MiB(oldBase), MiB(newBase));
    RunTable(heading, CompareCases(options.talvane, oldBase, newBase, options.folder), options.runs, {});

    RunNothingFoundBenchmark(options);
    LongLinePeak(options);
    return 0;
}

// Only the table of look-ups that find nothing, on the largest synthetic base of a real list's
// shape and on one of a real list's size.
int RunNothingFoundBenchmark(const ProcessBenchOptions& options) {
    const std::string base1 = options.folder + "/base1x.csv", small = options.folder + "/base50k.csv";
    if (!std::filesystem::exists(base1)) WriteBase(base1, kBaseLines);
    if (!std::filesystem::exists(small)) WriteBase(small, kSmallBaseLines);
    NothingFoundTable(options, {{base1, kBaseLines}, {small, kSmallBaseLines}});
    return 0;
}

}  // namespace talvane::bench
