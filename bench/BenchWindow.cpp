#include "BenchWindow.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTimer>

#include "MainWindow.h"
#include "PeakMemory.h"

namespace talvane::bench {

int RunWindowBenchmark(int argc, char** argv, int runs, const char* term, double baseMiB) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TForm1 form;
    form.show();
    QApplication::processEvents();

    // The 500-answer warning is modal: accept it as soon as it shows.
    QTimer accept;
    QObject::connect(&accept, &QTimer::timeout, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) box->accept();
    });
    accept.start(0);

    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        form.Trouve1->setText(QString::fromLatin1(term));
        QElapsedTimer timer;
        timer.start();
        form.BFindClick();
        QApplication::processEvents();  // the grid paints its new rows
        times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    const double peak = PeakMiB();
    const double limit = 3 * baseMiB + 100;
    std::printf("%-44s %8.1f ms   (target well under 2000 ms)\n", "Search into the window, 1,000,000 rows",
                times[times.size() / 2]);
    std::printf("  %d rows in the grid; peak resident memory %.0f MiB (target under %.0f MiB)\n",
                form.state().ResultCount, peak, limit);
    return 0;
}

}  // namespace talvane::bench
