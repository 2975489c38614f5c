// One print job from the main window through a real CUPS scheduler to a PDF printer, and the
// same command with no printer at all. The scheduler is the test's own: its configuration, spool,
// logs and the PDF output all sit in a temporary folder, and the program reaches it through
// CUPS_SERVER, so the machine's own printing is left alone.
//
// The cups-pdf backend reads its settings from /etc/cups only; a printer-specific file there,
// named after the test's own printer, sends the output into the temporary folder. The test writes
// that file before adding the printer and removes it at the end.
#include <QtTest>

#include <QFontDialog>
#include <QPrinterInfo>
#include <QProcess>

#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include <string>
#include <vector>

#include "Cp1252.h"
#include "WindowTestSupport.h"

namespace {

const QString kPpd = QStringLiteral("/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd");
const QString kBackend = QStringLiteral("/usr/lib/cups/backend/cups-pdf");

// Runs a command to its end (bounded); returns its output, or a null string on failure.
QString Run(const QString& program, const QStringList& arguments, QString* errors = nullptr) {
    QProcess process;
    process.start(program, arguments);
    const bool done = process.waitForFinished(20000);
    if (errors) *errors = QString::fromUtf8(process.readAllStandardError());
    if (!done || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        if (!done) {
            process.kill();
            process.waitForFinished(2000);
        }
        return QString();
    }
    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    return out.isNull() ? QStringLiteral("") : out;
}

// The test's private scheduler with one cups-pdf printer.
class Spooler {
public:
    Spooler()
        : printer_(QStringLiteral("talvane-test-%1").arg(::getpid())),
          backendConfig_(QStringLiteral("/etc/cups/cups-pdf-%1.conf").arg(printer_)) {
        // Known before the application object exists, so the first talk to CUPS goes here.
        qputenv("CUPS_SERVER", socket().toLocal8Bit());
        // A printer named by the environment would take the place of the default.
        qunsetenv("PRINTER");
        qunsetenv("LPDEST");
    }

    ~Spooler() { Stop(); }

    QString printer() const { return printer_; }
    QString outputFolder() const { return dir_.filePath("out"); }
    QString socket() const { return dir_.filePath("cups.sock"); }

    // Starts cupsd; returns an empty string, or why it could not run here.
    QString Start() {
        if (::geteuid() != 0) return QStringLiteral("cupsd and the cups-pdf backend need root here");
        if (!dir_.isValid()) return QStringLiteral("no temporary folder");
        // Filters run as the lp user: the folders on their way must be open to it.
        QFile::setPermissions(dir_.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                               QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                               QFileDevice::ExeOther);
        const QDir root(dir_.path());
        for (const char* sub : {"etc", "etc/ppd", "spool", "tmp", "cache", "state", "log", "out", "pdfspool"}) {
            root.mkpath(sub);
        }
        // Filters write their temporary files here as lp.
        ::chmod(QFile::encodeName(dir_.filePath("tmp")).constData(), 01777);

        const bool cupsdConf =
            WriteFile(dir_.filePath("cupsd.conf"),
                      QStringLiteral("Listen %1\n"
                                     "LogLevel info\n"
                                     "WebInterface No\n"
                                     "Browsing Off\n"
                                     "DefaultAuthType None\n"
                                     "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                     "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n")
                          .arg(socket()));
        const bool filesConf =
            WriteFile(dir_.filePath("cups-files.conf"),
                      QStringLiteral("ServerRoot %1/etc\nRequestRoot %1/spool\nTempDir %1/tmp\nCacheDir %1/cache\n"
                                     "StateDir %1/state\nErrorLog %1/log/error_log\nAccessLog %1/log/access_log\n"
                                     "PageLog %1/log/page_log\nSandboxing Relaxed\nFileDevice No\n")
                          .arg(dir_.path()));

        if (!cupsdConf || !filesConf) return QStringLiteral("cannot write the scheduler's configuration");
        RemoveStaleBackendConfigs();
        cupsd_.setProcessChannelMode(QProcess::MergedChannels);
        // The scheduler ends with the test even when the test dies without its clean-up.
        cupsd_.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
        cupsd_.start(QStringLiteral("cupsd"),
                     {"-f", "-c", dir_.filePath("cupsd.conf"), "-s", dir_.filePath("cups-files.conf")});
        if (!cupsd_.waitForStarted(5000)) return QStringLiteral("cupsd does not start: %1").arg(cupsd_.errorString());
        const bool up = QTest::qWaitFor(
            [this] { return cupsd_.state() != QProcess::Running || !Run("lpstat", {"-r"}).isNull(); }, 10000);
        if (!up || cupsd_.state() != QProcess::Running) {
            return QStringLiteral("cupsd does not answer: %1 %2").arg(QString::fromUtf8(cupsd_.readAll()), Log());
        }
        return QString();
    }

    // Adds the cups-pdf printer as the default; returns an empty string or the failure.
    QString AddPrinter() {
        if (!WriteFile(backendConfig_, QStringLiteral("Out %1/out\nAnonDirName %1/out\nSpool %1/pdfspool\n"
                                                      "Log %1/log\nGSTmp %1/tmp\nLabel 0\n")
                                           .arg(dir_.path()))) {
            return "cannot write " + backendConfig_;
        }
        QString errors;
        // The queue turns the job into PostScript with pdftocairo: the other renderers lose the
        // fonts' character maps, and pdftotext could not read the text back.
        if (Run("lpadmin",
                {"-p", printer_, "-E", "-v", "cups-pdf:/" + printer_, "-P", kPpd, "-o",
                 "pdftops-renderer-default=pdftocairo"},
                &errors)
                .isNull())
            return "lpadmin -p: " + errors;
        if (Run("lpadmin", {"-d", printer_}, &errors).isNull()) return "lpadmin -d: " + errors;
        return QString();
    }

    QString RemovePrinter() {
        QString errors;
        return Run("lpadmin", {"-x", printer_}, &errors).isNull() ? "lpadmin -x: " + errors : QString();
    }

    // The scheduler's errors and job messages, to explain a failure.
    QString Log() const {
        QFile file(dir_.filePath(QStringLiteral("log/error_log")));
        if (!file.open(QIODevice::ReadOnly)) return QStringLiteral("(no scheduler log)");
        QStringList kept;
        for (const QString& line : QString::fromUtf8(file.readAll()).split('\n'))
            if (line.startsWith("E ") || line.contains("[Job")) kept << line;
        QFile backend(dir_.filePath(QStringLiteral("log/cups-pdf-%1_log").arg(printer_)));
        if (backend.open(QIODevice::ReadOnly)) {
            for (const QString& line : QString::fromUtf8(backend.readAll()).split('\n'))
                if (line.contains("[ERROR]") || line.contains("[STATUS]")) kept << line;
        }
        return kept.mid(kept.size() - 40).join('\n');
    }

    void Stop() {
        if (cupsd_.state() != QProcess::NotRunning) {
            cupsd_.terminate();
            if (!cupsd_.waitForFinished(5000)) {
                cupsd_.kill();
                cupsd_.waitForFinished(2000);
            }
        }
        QFile::remove(backendConfig_);
    }

private:
    // Backend settings left in /etc/cups by an earlier run of this test that died before its
    // clean-up: the process named in the file name no longer exists.
    static void RemoveStaleBackendConfigs() {
        const QDir etc(QStringLiteral("/etc/cups"));
        const QRegularExpression name(QStringLiteral("^cups-pdf-talvane-test-(\\d+)\\.conf$"));
        for (const QString& file : etc.entryList({"cups-pdf-talvane-test-*.conf"}, QDir::Files)) {
            const QRegularExpressionMatch match = name.match(file);
            if (!match.hasMatch()) continue;
            const pid_t pid = static_cast<pid_t>(match.captured(1).toLongLong());
            if (::kill(pid, 0) != 0 && errno == ESRCH) QFile::remove(etc.filePath(file));
        }
    }

    static bool WriteFile(const QString& path, const QString& text) {
        QFile file(path);
        const QByteArray bytes = text.toUtf8();
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
    }

    QTemporaryDir dir_;
    QString printer_;
    QString backendConfig_;
    QProcess cupsd_;
};

Spooler* spooler = nullptr;

// What the boxes a command opened said, "caption | text" each.
QStringList Said(const talvane::MessageBox::Recorder& boxes) {
    QStringList said;
    for (const talvane::MessageBox::Message& box : boxes.Boxes()) said << box.caption + " | " + box.text;
    return said;
}

QStringList PdfFiles() {
    return QDir(spooler->outputFolder()).entryList({"*.pdf"}, QDir::Files, QDir::Time | QDir::Reversed);
}

// Waits (bounded) for the next PDF of the printer and returns its path, or an empty string.
QString WaitForPdf(int count) {
    const bool produced = QTest::qWaitFor(
        [count] {
            const QStringList files = PdfFiles();
            // cups-pdf writes the file, then finishes it: wait until pdfinfo can read it.
            return files.size() >= count &&
                   !Run("pdfinfo", {QDir(spooler->outputFolder()).filePath(files.last())}).isNull();
        },
        20000);
    return produced ? QDir(spooler->outputFolder()).filePath(PdfFiles().last()) : QString();
}

QStringList Fonts(const QString& pdf) {
    QStringList names;
    for (const QString& line : Run("pdffonts", {pdf}).split('\n').mid(2))
        if (!line.trimmed().isEmpty()) names << line.section(' ', 0, 0).section('+', -1);
    return names;
}

// The height of the word "Talvane" on the first page, in points.
double TitleHeight(const QString& pdf) {
    const QString boxes = Run("pdftotext", {"-bbox", "-f", "1", "-l", "1", pdf, "-"});
    const QRegularExpressionMatch word =
        QRegularExpression(R"re(yMin="([\d.]+)" xMax="[\d.]+" yMax="([\d.]+)">Talvane<)re").match(boxes);
    return word.hasMatch() ? word.captured(2).toDouble() - word.captured(1).toDouble() : -1;
}

class TestSpooler : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void printsTheResultThroughTheSpooler();
    void refusedJobShowsTheError();
    void withoutPrinterShowsTheErrorAndGoesOn();
    void cleanupTestCase();

private:
    void Search(const QString& term);

    std::unique_ptr<QTemporaryDir> work_;
    QString previousFolder_;
    std::unique_ptr<TForm1> window_;
};

void TestSpooler::initTestCase() {
    for (const QString& needed : {kPpd, kBackend}) QVERIFY2(QFileInfo::exists(needed), qPrintable(needed + " missing"));
    const QString why = spooler->Start();
    if (why.startsWith("cupsd and the cups-pdf backend need root")) QSKIP(qPrintable(why));
    QVERIFY2(why.isEmpty(), qPrintable(why));
    // The scheduler is empty: nothing of the machine's own printers shows through.
    QVERIFY(QPrinterInfo::availablePrinters().isEmpty());
}

void TestSpooler::init() {
    previousFolder_ = QDir::currentPath();
    work_ = std::make_unique<QTemporaryDir>();
    QVERIFY(work_->isValid());
    QDir::setCurrent(work_->path());
    const std::vector<std::string> cim = {
        "S72.0;FRACTURE DU COL DU F\xC9MUR",
        "S82.1;FRACTURE DE L'EXTR\xC9MIT\xC9 SUP\xC9RIEURE DU TIBIA",
        "A00;CHOL\xC9RA",
    };
    for (const char* name : {"CIM97.CSV", "CDAM97.CSV"}) {
        QFile file(name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        for (const std::string& line : cim) file.write((line + "\r\n").c_str());
    }
    window_ = std::make_unique<TForm1>();
    QVERIFY(!window_->ApplicationEnding());
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
}

void TestSpooler::cleanup() {
    window_.reset();
    QDir::setCurrent(previousFolder_);
    work_.reset();
}

void TestSpooler::cleanupTestCase() { spooler->Stop(); }

void TestSpooler::Search(const QString& term) {
    Control<UpperCaseEdit>(*window_, "Trouve1")->setFocus();
    QTest::keyClicks(Control<UpperCaseEdit>(*window_, "Trouve1"), term);
    QTest::mouseClick(Control<QPushButton>(*window_, "BFind"), Qt::LeftButton);
}

void TestSpooler::printsTheResultThroughTheSpooler() {
    const QString added = spooler->AddPrinter();
    QVERIFY2(added.isEmpty(), qPrintable(added));
    QCOMPARE(QPrinterInfo::defaultPrinter().printerName(), spooler->printer());

    Search("fracture");
    QCOMPARE(window_->State().ResultCount, 2);

    talvane::MessageBox::Recorder boxes;
    QTest::keyClick(Control<ResultGridView>(*window_, "Grid1"), Qt::Key_P, Qt::ControlModifier);  // the menu's shortcut
    QCOMPARE(Said(boxes), QStringList());

    const QString pdf = WaitForPdf(1);
    QVERIFY2(!pdf.isEmpty(), qPrintable(spooler->Log()));
    QCOMPARE(PdfFiles().size(), 1);

    const QString info = Run("pdfinfo", {pdf});
    const auto pages = QRegularExpression("^Pages:\\s+(\\d+)", QRegularExpression::MultilineOption).match(info);
    QVERIFY2(pages.hasMatch() && pages.captured(1).toInt() >= 1, qPrintable(info));

    QStringList lines;
    for (const QString& line : Run("pdftotext", {"-layout", "-enc", "UTF-8", pdf, "-"}).split('\n')) {
        if (!line.trimmed().isEmpty()) lines << line.trimmed();
    }
    QStringList expected{
        "- Talvane des Diagnostics et Actes -",
        QString::fromUtf8("Résultat de la requète : FRACTURE/// ou ///"),
        QString::fromUtf8("Base de données : CIM97.CSV"),
        QString::fromUtf8("2 Occurences trouvées."),
    };
    // The answers as the grid holds them.
    const ResultGridModel* grid = window_->GridModel();
    for (int row = 0; row < 2; ++row) {
        const std::string line = std::string(grid->Code(row)) + " - " + std::string(grid->Label(row));
        const std::u16string text = talvane::cp1252::Decode(line);
        expected << QString::fromStdU16String(text);
    }
    QVERIFY(expected[4].startsWith("S72.0 - "));
    QCOMPARE(lines, expected);
    QCOMPARE(Fonts(pdf), QStringList{"LiberationSans"});

    // The dialog opened and cancelled: from now on the dialog's font prints, still its first one,
    // 8 points instead of 10 (the height of the title's words shows it).
    const double defaultHeight = TitleHeight(pdf);
    QTimer::singleShot(0, window_.get(), [this] {
        window_->FontDialog1->setCurrentFont(QFont("Liberation Mono", 12));
        window_->FontDialog1->reject();
    });
    Control<QAction>(*window_, "Choisirunefonte1")->trigger();
    QVERIFY(window_->IsPrintFontChosen());
    Control<QAction>(*window_, "Imprimer1")->trigger();
    QCOMPARE(Said(boxes), QStringList());
    const QString second = WaitForPdf(2);
    QVERIFY2(!second.isEmpty(), qPrintable(spooler->Log()));
    QVERIFY(!Fonts(second).contains("LiberationMono"));
    const double ratio = TitleHeight(second) / defaultHeight;
    QVERIFY2(ratio > 0.75 && ratio < 0.85, qPrintable(QString::number(ratio)));

    // A font confirmed in the dialog is the font of the next job.
    QTimer::singleShot(0, window_.get(), [this] {
        window_->FontDialog1->setCurrentFont(QFont("Liberation Mono", 12));
        window_->FontDialog1->accept();
    });
    Control<QAction>(*window_, "Choisirunefonte1")->trigger();
    Control<QAction>(*window_, "Imprimer1")->trigger();
    QCOMPARE(Said(boxes), QStringList());
    const QString third = WaitForPdf(3);
    QVERIFY2(!third.isEmpty(), qPrintable(spooler->Log()));
    QCOMPARE(Fonts(third), QStringList{"LiberationMono"});
}

// A printer that does not accept jobs: the scheduler's refusal reaches the user.
void TestSpooler::refusedJobShowsTheError() {
    QString errors;
    QVERIFY2(!Run("cupsreject", {spooler->printer()}, &errors).isNull(), qPrintable(errors));
    const int before = PdfFiles().size();

    Search("fracture");
    talvane::MessageBox::Recorder boxes;
    Control<QAction>(*window_, "Imprimer1")->trigger();
    QCOMPARE(Said(boxes).size(), 1);
    const QString expected =
        QString::fromUtf8("Talvane | Le travail d'impression a été refusé par l'imprimante « %1 » : ")
            .arg(spooler->printer());
    QVERIFY2(Said(boxes).first().startsWith(expected) && Said(boxes).first().size() > expected.size(),
             qPrintable(Said(boxes).first()));

    QVERIFY2(!Run("cupsaccept", {spooler->printer()}, &errors).isNull(), qPrintable(errors));
    QTest::qWait(200);
    QCOMPARE(PdfFiles().size(), before);
}

void TestSpooler::withoutPrinterShowsTheErrorAndGoesOn() {
    if (!QPrinterInfo::availablePrinters().isEmpty()) QVERIFY2(spooler->RemovePrinter().isEmpty(), "lpadmin -x");
    QVERIFY(QPrinterInfo::defaultPrinter().isNull());
    const int before = PdfFiles().size();

    Search("fracture");
    talvane::MessageBox::Recorder boxes;
    Control<QAction>(*window_, "Imprimer1")->trigger();
    QCOMPARE(Said(boxes).size(), 1);
    QCOMPARE(Said(boxes).first(),
             QString::fromUtf8("Talvane | Aucune imprimante n'est installée : l'impression est impossible."));

    // The program goes on: the window answers the next command.
    QVERIFY(window_->isVisible());
    QTest::mouseClick(Control<QPushButton>(*window_, "BFind"), Qt::LeftButton);
    QCOMPARE(window_->State().ResultCount, 2);
    QTest::qWait(200);
    QCOMPARE(PdfFiles().size(), before);
}

}  // namespace

int main(int argc, char* argv[]) {
    Spooler theSpooler;
    spooler = &theSpooler;
    QApplication app(argc, argv);
    TestSpooler test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_spooler.moc"
