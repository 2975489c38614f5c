/*
 * Times searches typed into the program's real window and compares them with grep on the same
 * base. RunWindowBenchmark starts this program again for each sample and pairs that process with a
 * grep run. Inside the sample, RunWindowProcess drives the window by callbacks while
 * TimedApplication watches the events and measures. The results come back only as text on the
 * sample's standard output, so the lines printed there and the format ReadSample parses must
 * change together.
 */
#include "BenchWindow.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <QAbstractItemView>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QTabWidget>
#include <QTimer>
#include <QWindow>

#include "MainWindow.h"
#include "PeakMemory.h"
#include "Process.h"
#include "Startup.h"
#include "Stats.h"
#include "SyntheticBase.h"

namespace talvane::bench {

namespace {

// Quiet time before each key press: the window has painted what it had to.
constexpr int kSettleMs = 300;
// A search that has not been painted by then is a failure of the sample.
constexpr int kSearchTimeoutMs = 60'000;

// Ends the sample from any depth of nested event loops, running no destructors. The flush is
// needed because _Exit need not write out stdio buffers; ReadSample repeats the line in the
// benchmark's report.
[[noreturn]] void GiveUp(const char* why) {
    std::printf("failed %s\n", why);
    std::fflush(stdout);
    std::_Exit(3);
}

// A control of the window by its name; a sample without it fails.
template <class T>
T* Control(const TForm1& window, const char* name) {
    T* control = window.findChild<T*>(QLatin1String(name));
    if (control == nullptr) GiveUp("a control of the window is missing");
    return control;
}

// The application object of a sample. It times a search from the arrival of the Return key that
// starts it (the first delivery of the key event, to the window) to the end of the outermost event
// in which the grid was painted on the result page: the search has then closed OUT.CSV, shown
// the result page, and the painted window has been flushed to the X server.
class TimedApplication : public QApplication {
public:
    using Done = std::function<void(double ms, double boxMs)>;

    // One clock runs for the object's whole life; the times kept are readings of it, and only
    // their differences are used.
    TimedApplication(int& argc, char** argv) : QApplication(argc, argv) { clock_.start(); }

    // The window's controls the timing looks at, found once by their names.
    void Watch(TForm1& window) {
        gridViewport_ = Control<QAbstractItemView>(window, "Grid1")->viewport();
        pages_ = Control<QTabWidget>(window, "PageControl1");
        resultPage_ = Control<QWidget>(window, "TabSheet2");
    }

    // The next Return key starts a timed search; `done` is called once its answers are painted.
    void Arm(Done done) {
        done_ = std::move(done);
        armed_ = true;
    }

    // A search goes from armed_ to running_ at the key, then to painted_, and ends when depth_ is
    // back to 0. Handlers can send events or run a nested loop, so notify re-enters itself: a grid
    // painted inside the key's own handler does not stop the clock until that handler has
    // returned.
    bool notify(QObject* receiver, QEvent* event) override {
        ++depth_;
        const QEvent::Type type = event->type();
        if (armed_ && type == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Return) {
            // Dropped at the first delivery: the same key event can come through notify again on
            // its way to other receivers, and must not restart the clock.
            armed_ = false;
            running_ = true;
            painted_ = false;
            boxShown_ = false;
            boxNs_ = 0;
            keyNs_ = clock_.nsecsElapsed();
        }
        if (running_ && (type == QEvent::Show || type == QEvent::Hide)) {
            if (auto* box = qobject_cast<QMessageBox*>(receiver)) {
                // The warning after the 500th answer: accepted as soon as its own event loop runs,
                // as a user's Return would, less the user's reaction time.
                if (type == QEvent::Show && !boxShown_) {
                    boxShown_ = true;
                    boxShownNs_ = clock_.nsecsElapsed();
                    QMetaObject::invokeMethod(box, &QDialog::accept, Qt::QueuedConnection);
                } else if (type == QEvent::Hide && boxShown_ && boxNs_ == 0) {
                    // Only the first Hide counts, while boxNs_ is still 0.
                    boxNs_ = clock_.nsecsElapsed() - boxShownNs_;
                }
            }
        }
        const bool result = QApplication::notify(receiver, event);
        // Tested after delivery, once the painting is done. The receiver is compared by address
        // only, as its handler may have deleted it.
        if (running_ && type == QEvent::Paint && gridViewport_ != nullptr && receiver == gridViewport_ &&
            pages_->currentWidget() == resultPage_)
            painted_ = true;
        --depth_;
        if (running_ && painted_ && depth_ == 0) {
            running_ = false;
            // Includes the time the box was open; boxMs only tells how much of it that was.
            // 12,500,000 ns give 12.5 ms.
            const double ms = static_cast<double>(clock_.nsecsElapsed() - keyNs_) / 1e6;
            const double boxMs = static_cast<double>(boxNs_) / 1e6;
            // Called from a later event, outside the delivery just timed, with its own copy of the
            // callback, so a new Arm cannot change it.
            QTimer::singleShot(0, this, [done = done_, ms, boxMs] { done(ms, boxMs); });
        }
        return result;
    }

private:
    QElapsedTimer clock_;
    Done done_;
    QWidget* gridViewport_ = nullptr;
    QTabWidget* pages_ = nullptr;
    QWidget* resultPage_ = nullptr;
    int depth_ = 0;
    bool armed_ = false, running_ = false, painted_ = false, boxShown_ = false;
    qint64 keyNs_ = 0, boxShownNs_ = 0, boxNs_ = 0;
};

// The window is on screen and has the keyboard: a key pressed through the X server reaches it.
bool WindowReady() {
    // An open modal box would take the Return in the window's place, so it counts as not ready.
    return Form1 != nullptr && Form1->windowHandle() != nullptr && Form1->windowHandle()->isExposed() &&
           Form1->isActiveWindow() && QApplication::activeModalWidget() == nullptr;
}

// "THP_enabled" of this process as the kernel tells it (0 once disabled for the process).
std::string ThpEnabled() {
    // The name and its colon are 12 characters: "THP_enabled:", a tab and "1" give "1". A kernel
    // without the field gives "?".
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("THP_enabled:", 0) == 0) return line.substr(line.find_first_not_of(" \t", 12));
    return "?";
}

struct SearchSample {
    double ms = 0, peakMiB = 0, boxMs = 0;
    int rows = 0;
};

// One process's searches in the order made, with the time of the grep run paired with it.
struct ProcessSample {
    std::vector<SearchSample> searches;
    double grepMs = 0;
};

std::vector<SearchSample> ReadSample(const std::string& path) {
    std::vector<SearchSample> searches;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        SearchSample s;
        int index = 0;
        if (std::sscanf(line.c_str(), "search %d %lf ms peak %lf MiB box %lf ms rows %d", &index, &s.ms, &s.peakMiB,
                        &s.boxMs, &s.rows) == 5)
            searches.push_back(s);
        else if (line.rfind("failed", 0) == 0)
            std::printf("  window sample %s\n", line.c_str());
    }
    return searches;
}

std::string Verdict(double value, double limit) { return value <= limit ? "met" : "MISSED"; }

}  // namespace

// The callbacks form a loop: whenReady polls the window, pressReturn arms the timing and sends the
// key, and searched stores the figures, then starts again or ends the event loop. They hold
// references to this function's locals, which stays valid because RunTalvane returns only after
// that loop has ended.
int RunWindowProcess(int argc, char** argv, const std::string& folder, const std::string& term, int searches) {
    // The program opens its bases by bare name, so this must come before its start-up.
    std::filesystem::current_path(folder);
    TimedApplication app(argc, argv);
    std::vector<SearchSample> done;
    int xdotool = -1;
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] { GiveUp("no painted answer in time"); });

    // Declared ahead of their bodies because the callbacks call each other.
    std::function<void()> pressReturn, whenReady;
    const auto searched = [&](double ms, double boxMs) {
        watchdog.stop();
        if (xdotool > 0) WaitProcess(xdotool);
        // Copied now: RunTalvane deletes the window before it returns, and the next search could
        // raise the peak.
        done.push_back({ms, PeakMiB(), boxMs, Form1->State().ResultCount});
        if (static_cast<int>(done.size()) == searches) return QCoreApplication::exit(0);
        // Back to the query page with the same term, as the user's "Affiner" does.
        Form1->affinerClick();
        Control<QLineEdit>(*Form1, "Trouve1")->setFocus();
        whenReady();
    };
    pressReturn = [&] {
        app.Arm(searched);
        // Through the XTEST extension: the X server sends the key to the window that has the focus.
        xdotool = StartProcess({{"xdotool", "key", "Return"}, false});
        if (xdotool < 0) GiveUp("cannot start xdotool");
        watchdog.start(kSearchTimeoutMs);
    };
    // Polls until the window can take the key, then lets it settle and presses Return.
    auto* poll = new QTimer(&app);
    poll->setInterval(10);
    QElapsedTimer waiting;
    // For 2 seconds it only waits; from then until 10 seconds each tick also asks for activation,
    // in case the window manager gave the focus elsewhere.
    QObject::connect(poll, &QTimer::timeout, [&] {
        if (WindowReady()) {
            poll->stop();
            QTimer::singleShot(kSettleMs, pressReturn);
        } else if (waiting.elapsed() > 10'000) {
            GiveUp("the window never got the keyboard");
        } else if (waiting.elapsed() > 2'000 && Form1 != nullptr) {
            Form1->activateWindow();
        }
    });
    whenReady = [&] {
        // Restarted for each search, so the 10 seconds are counted anew.
        waiting.start();
        poll->start();
    };
    // Queued before RunTalvane blocks, to run once its event loop turns. If start-up fails before
    // any loop runs, this is never called and no search line is printed.
    QTimer::singleShot(0, [&] {
        // The program's own start-up has made and shown the window by now.
        if (Form1 == nullptr) GiveUp("no window");
        app.Watch(*Form1);
        auto* query = Control<QLineEdit>(*Form1, "Trouve1");
        query->setText(QString::fromLatin1(term.c_str()));
        query->setFocus();
        whenReady();
    });
    const int status = RunTalvane(app);
    std::printf("thp %s\n", ThpEnabled().c_str());
    for (std::size_t i = 0; i < done.size(); ++i)
        std::printf("search %zu %.3f ms peak %.1f MiB box %.3f ms rows %d\n", i + 1, done[i].ms, done[i].peakMiB,
                    done[i].boxMs, done[i].rows);
    return status;
}

// Returns 1 as soon as one of the two settings yields no usable sample, otherwise 0, even when a
// target is missed or a row count is wrong.
int RunWindowBenchmark(const WindowBenchOptions& options) {
    const std::string base = options.folder + "/base1x.csv";
    if (!std::filesystem::exists(base)) WriteBase(base, kBaseLines);
    const std::string windowFolder = options.folder + "/window";
    std::filesystem::create_directories(windowFolder);
    const std::string windowBase = windowFolder + "/CIM97.CSV";
    // An entry left by an earlier run would make the hard link fail.
    std::filesystem::remove(windowBase);
    std::error_code linkError;
    // With a link, the window and grep read the same file and so the same cached pages; a copy
    // stands in where linking fails, as across file systems.
    std::filesystem::create_hard_link(base, windowBase, linkError);
    if (linkError) std::filesystem::copy_file(base, windowBase);
    ReadThrough(base);
    const double baseMiB = static_cast<double>(std::filesystem::file_size(base)) / (1 << 20);
    // A base of 100 MiB allows a peak of 260 MiB.
    const double peakLimit = 2 * baseMiB + 60;
    constexpr int kLongSearches = 9;

    std::printf(
        "\nWindow on xcb (Xvfb, openbox): the program's own start-up in a fresh process per sample; %s typed\n"
        "in the query, then Return pressed through the X server (XTEST); timed from the key's arrival to\n"
        "OUT.CSV closed and the grid painted with the answers (%s matches half of the %s lines), the\n"
        "500-answer warning accepted as soon as it shows. %d processes per row (the first one makes %d\n"
        "searches, the others 2), each paired with LC_ALL=C grep -F %s base > file, the order turned\n"
        "round every other pair; medians, the ratio being the median of the pair ratios. Base %.1f MiB.\n",
        kCommonTerm, kCommonTerm, Thousands(kBaseLines).c_str(), options.runs, kLongSearches, kCommonTerm, baseMiB);
    std::printf("%-34s %10s %10s %7s   %s\n", "", "talvane ms", "grep ms", "ratio", "target");

    std::vector<std::string> notes;
    for (const bool thpOff : {false, true}) {
        std::vector<ProcessSample> samples;
        std::string thp = "?";
        for (int i = 0; i < options.runs; ++i) {
            // Only the first process makes the long series, for the growth of memory; the others
            // need two for the second-search figures.
            const int searches = i == 0 ? kLongSearches : 2;
            std::vector<std::string> argv = {options.self, "--window-process", "--dir",
                                             windowFolder, "--searches",       std::to_string(searches)};
            if (thpOff) argv.emplace_back("--no-thp");
            const Job window{{{argv, false}}, options.folder + "/window.out"};
            const Job grep{{{{"grep", "-F", kCommonTerm, base}, true}}, options.folder + "/grep.out"};
            std::filesystem::remove(grep.output);
            ProcessSample sample;
            // Even samples run the window first and odd ones grep, so that neither side always
            // profits from what the other left in the caches.
            if (i % 2 == 0) {
                RunJob(window);
                sample.grepMs = RunJob(grep).ms;
            } else {
                sample.grepMs = RunJob(grep).ms;
                RunJob(window);
            }
            // The job's own duration is not used for the window, since it includes start-up; the
            // figures come from its output.
            sample.searches = ReadSample(window.output);
            std::ifstream in(window.output);
            std::string line;
            while (std::getline(in, line))
                if (line.rfind("thp ", 0) == 0) thp = line.substr(4);
            // An incomplete sample is dropped with its grep time, which keeps the pairs whole and
            // guarantees the two searches indexed below.
            if (static_cast<int>(sample.searches.size()) != searches) {
                std::printf("  sample %d: %zu of %d searches timed; left out\n", i + 1, sample.searches.size(),
                            searches);
                continue;
            }
            // A wrong count is only noted for the end of the report; the sample still enters the
            // medians.
            for (const SearchSample& s : sample.searches)
                if (s.rows != kBaseLines / 2) notes.push_back("a search showed " + std::to_string(s.rows) + " rows");
            samples.push_back(std::move(sample));
        }
        if (samples.empty()) {
            std::printf("  no window sample could be timed\n");
            return 1;
        }
        std::vector<double> first, second, grep, firstRatio, secondRatio, secondOverFirst, peakAfter1, box;
        for (const ProcessSample& s : samples) {
            first.push_back(s.searches[0].ms);
            second.push_back(s.searches[1].ms);
            grep.push_back(s.grepMs);
            // Ratios are taken pair by pair, so the one printed may differ from the quotient of
            // the medians beside it: 40/100, 60/100 and 90/300 have a median ratio of 0.40, while
            // the median times give 60/100.
            firstRatio.push_back(s.searches[0].ms / s.grepMs);
            secondRatio.push_back(s.searches[1].ms / s.grepMs);
            secondOverFirst.push_back(s.searches[1].ms / s.searches[0].ms);
            peakAfter1.push_back(s.searches[0].peakMiB);
            for (const SearchSample& search : s.searches) box.push_back(search.boxMs);
        }
        const double firstTarget = thpOff ? 0.7 : 0.5;
        const double ratio1 = Median(firstRatio), ratio2 = Median(secondRatio), growth = Median(secondOverFirst);
        std::printf("%s (THP_enabled %s in the process):\n",
                    thpOff ? "Transparent huge pages disabled (prctl PR_SET_THP_DISABLE)"
                           : "Transparent huge pages as the system has them",
                    thp.c_str());
        std::printf("  %-32s %10.1f %10.1f %7.2f   <= %.2f %s\n", "first search", Median(first), Median(grep), ratio1,
                    firstTarget, Verdict(ratio1, firstTarget).c_str());
        std::printf("  %-32s %10.1f %10.1f %7.2f\n", "second search, same process", Median(second), Median(grep),
                    ratio2);
        std::printf("  %-32s %10s %10s %7.2f   <= 1.10 %s\n", "second / first", "", "", growth,
                    Verdict(growth, 1.1).c_str());
        std::printf("  %-32s %10.1f\n", "of which the warning box open", Median(box));
        const double after1 = Median(peakAfter1);
        std::printf("  %-32s %10.1f MiB (median)     <= 2 x %.1f + 60 = %.1f MiB %s\n", "peak memory after 1 search",
                    after1, baseMiB, peakLimit, Verdict(after1, peakLimit).c_str());
        const ProcessSample& longest = samples.front();
        // Fails when the first process was left out: the front sample then has two searches, and
        // the growth line is skipped.
        if (longest.searches.size() == kLongSearches) {
            // Peaks of 200 and then 230 MiB give 1.15, within the limit of 1.20.
            const double one = longest.searches.front().peakMiB, nine = longest.searches.back().peakMiB;
            char label[64];
            std::snprintf(label, sizeof label, "peak memory after %d searches", kLongSearches);
            std::printf("  %-32s %10.1f MiB = %.2f x its peak after 1 (%.1f)   <= 1.20 %s\n", label, nine, nine / one,
                        one, Verdict(nine / one, 1.2).c_str());
        }
    }
    for (const std::string& note : notes) std::printf("  WARNING, %s, not %d\n", note.c_str(), kBaseLines / 2);
    return 0;
}

}  // namespace talvane::bench
