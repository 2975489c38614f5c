// The answers in Qt's print preview (the printer's pages) and as a PDF document, read back with
// the poppler tools: the two Fichier commands of the main window. The document's own layout is
// tst_pdf_document's.
#include <QtTest>

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QSettings>

#include <functional>
#include <vector>

#include "Cp1252.h"
#include "PrintTestSupport.h"
#include "Printing.h"
#include "Report.h"
#include "WindowTestSupport.h"

namespace {

// The non-empty lines of a PDF's text, without the spaces around them.
QStringList PdfLines(const QString& pdf) {
    QStringList lines;
    for (QString line : Tool("pdftotext", {"-layout", "-enc", "UTF-8", pdf, "-"}).split('\n')) {
        line.remove('\f');
        line = line.trimmed();
        if (!line.isEmpty()) lines << line;
    }
    return lines;
}

int PdfPages(const QString& pdf) {
    const QRegularExpressionMatch match =
        QRegularExpression("^Pages:\\s+(\\d+)", QRegularExpression::MultilineOption).match(Tool("pdfinfo", {pdf}));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

std::string Report(int rowCount, const char* label) {
    Rows rows;
    for (int row = 0; row < rowCount; ++row)
        rows.cells.emplace_back(QStringLiteral("S%1").arg(row, 3, 10, QChar('0')).toStdString(), label);
    talvane::SearchState state;
    state.CurrentSourceFile = "CIM97.CSV";
    state.ResultCount = rowCount;
    return talvane::BuildReport(talvane::QueryFields{"FRACTURE", "", "", "F\xC9MUR"}, state, rows);
}

// Pages a PDF printer with the layout and resolution of `like` gets for a report.
int PrintedPages(const QString& file, const QPrinter& like, const std::string& report) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setResolution(like.resolution());
    printer.setPageLayout(like.pageLayout());
    printer.setOutputFileName(file);
    const QString error = talvane::PrintReport(printer, report, talvane::DefaultPrintFont(), Qt::black);
    if (!error.isEmpty()) qWarning().noquote() << error;
    return PdfPages(file);
}

int PreviewPages(QPrintPreviewDialog& dialog) {
    auto* widget = dialog.findChild<QPrintPreviewWidget*>();
    if (widget == nullptr) return -1;
    widget->updatePreview();
    return widget->pageCount();
}

QPushButton* SaveButton(QFileDialog& dialog) {
    auto* buttons = dialog.findChild<QDialogButtonBox*>("buttonBox");
    return buttons != nullptr ? buttons->button(QDialogButtonBox::Save) : nullptr;
}

// Runs `answer` on the first modal dialog of type T that shows while `command` runs.
template <class T>
bool AnswerDialog(const std::function<void()>& command, const std::function<void(T&)>& answer) {
    bool answered = false;
    QTimer timer;
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
        if (dialog == nullptr || answered) return;
        answered = true;
        answer(*dialog);
    });
    timer.start();
    command();
    return answered;
}

}  // namespace

class TestExport : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void defaultPdfName_data();
    void defaultPdfName();
    void previewHasThePrintersPages();
    void windowExportsTheAnswersAndRemembersTheFolder();
    void windowPreviewShowsTheAnswersPages();
};

void TestExport::initTestCase() {
    // The remembered folder goes to a test location, never to the user's settings.
    QStandardPaths::setTestModeEnabled(true);
    QSettings settings(QStringLiteral("talvane"), QStringLiteral("talvane"));
    QVERIFY2(settings.fileName().contains(".qttest"), qPrintable(settings.fileName()));
    settings.clear();
    // Qt's file dialog remembers its last folder in a settings file of its own: each run starts afresh.
    QFile::remove(QFileInfo(settings.fileName()).dir().filePath("../QtProject.conf"));
}

void TestExport::defaultPdfName_data() {
    QTest::addColumn<QString>("term");
    QTest::addColumn<QString>("name");
    QTest::newRow("a term") << "FRACTURE"
                            << "FRACTURE-2026-12-14.pdf";
    QTest::newRow("accented") << QString::fromUtf8("FÉMUR") << QString::fromUtf8("FÉMUR-2026-12-14.pdf");
    QTest::newRow("spaces inside and around") << "  COL  DU FEMUR "
                                              << "COL-DU-FEMUR-2026-12-14.pdf";
    QTest::newRow("characters no file name holds") << "A/B\\C:D*E?F\"G<H>I|J"
                                                   << "A_B_C_D_E_F_G_H_I_J-2026-12-14.pdf";
    QTest::newRow("no term") << ""
                             << "Talvane-2026-12-14.pdf";
    QTest::newRow("blank term") << "   "
                                << "Talvane-2026-12-14.pdf";
}

void TestExport::defaultPdfName() {
    QFETCH(QString, term);
    QFETCH(QString, name);
    QCOMPARE(talvane::DefaultPdfName(term, QDate(2026, 12, 14)), name);
}

void TestExport::previewHasThePrintersPages() {
    QTemporaryDir dir;
    const std::string report = Report(200, "acte de chirurgie");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    talvane::ReportPreviewDialog preview(&printer, report, talvane::DefaultPrintFont(), Qt::black);
    const int shown = PreviewPages(preview);
    QVERIFY2(shown >= 3, qPrintable(QString::number(shown)));
    QCOMPARE(shown, PrintedPages(dir.filePath("printed.pdf"), printer, report));
    QCOMPARE(preview.LastError(), QString());
}

namespace {

struct WindowFixture {
    WindowFixture() {
        std::vector<std::string> lines;
        for (int i = 0; i < 150; ++i)
            lines.push_back(QStringLiteral("S%1;FRACTURE DU FEMUR %2").arg(100 + i).arg(i).toStdString());
        lines.push_back("A00;CHOLERA");
        WorkFolder::WriteBase("CIM97.CSV", lines);
        WorkFolder::WriteBase("CDAM97.CSV", {"AAFA001;BIOPSIE DU CERVEAU"});
        form = std::make_unique<TForm1>();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        Control<UpperCaseEdit>(*form, "Trouve1")->setText(QStringLiteral("FRACTURE"));
        QTest::mouseClick(Control<QPushButton>(*form, "BFind"), Qt::LeftButton);
        QCOMPARE(form->State().ResultCount, 150);
    }
    std::string ShownReport() const {
        const talvane::GridReportRows<ResultGridModel> rows(*form->GridModel());
        return talvane::BuildReport(form->QueryFieldBytes(), form->State(), rows);
    }
    WorkFolder folder;
    std::unique_ptr<TForm1> form;
};

}  // namespace

void TestExport::windowExportsTheAnswersAndRemembersTheFolder() {
    WindowFixture f;
    QTemporaryDir target, first;
    QSettings(QStringLiteral("talvane"), QStringLiteral("talvane")).setValue("pdf/dossier", first.path());
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    QString offered, offeredFolder;
    const auto save = [&](QFileDialog& dialog) {
        offered = dialog.findChild<QLineEdit*>("fileNameEdit")->text();
        offeredFolder = dialog.directory().absolutePath();
        dialog.selectFile(QDir(target.path()).filePath("reponses.pdf"));
        SaveButton(dialog)->click();
    };
    QVERIFY(AnswerDialog<QFileDialog>([&] { Control<QAction>(*f.form, "ExporterPDF1")->trigger(); }, save));
    QCOMPARE(offered, "FRACTURE-" + today + ".pdf");
    QCOMPARE(offeredFolder, QDir(first.path()).absolutePath());
    // The document of the answers on show: its title names the base and the query, then come the
    // report's answers, in its order, a code and its label a line (the labels are short), and
    // every page's footer ends with its number.
    const QString pdf = QDir(target.path()).filePath("reponses.pdf");
    const QStringList lines = PdfLines(pdf);
    QVERIFY(lines.size() > 4);
    QCOMPARE(lines.first(), QString::fromUtf8("Talvane — Diagnostics — FRACTURE"));
    QStringList answers;
    for (const QString& line : lines)
        if (!line.startsWith("Talvane") && !line.contains(" / ") && !line.contains(QString::fromUtf8(" : ")) &&
            !line.endsWith(QString::fromUtf8("réponses")))
            answers << line.simplified();
    QStringList shown;
    for (int row = 0; row < f.form->State().ResultCount; ++row)
        shown << QString::fromStdU16String(talvane::cp1252::Decode(std::string(f.form->GridModel()->Code(row)) + " " +
                                                                   f.form->GridModel()->Label(row)));
    QCOMPARE(answers, shown);
    const int pages = PdfPages(pdf);
    QVERIFY(pages >= 2);
    QCOMPARE(lines.filter(QRegularExpression(QStringLiteral("page \\d+ / %1$").arg(pages))).size(), pages);

    // The next export opens in the folder chosen last, with the name of the query now typed.
    Control<UpperCaseEdit>(*f.form, "Trouve1")->setText(QStringLiteral("FEMUR"));
    const auto cancel = [&](QFileDialog& dialog) {
        offered = dialog.findChild<QLineEdit*>("fileNameEdit")->text();
        offeredFolder = dialog.directory().absolutePath();
        dialog.reject();
    };
    QVERIFY(AnswerDialog<QFileDialog>([&] { Control<QAction>(*f.form, "ExporterPDF1")->trigger(); }, cancel));
    QCOMPARE(offered, "FEMUR-" + today + ".pdf");
    QCOMPARE(offeredFolder, QDir(target.path()).absolutePath());

    // A file that cannot be written (no one may create files at the top of /sys): a French box,
    // and the window goes on.
    talvane::MessageBox::Recorder boxes;
    const auto unwritable = [&](QFileDialog& dialog) {
        dialog.selectFile(QStringLiteral("/sys/reponses.pdf"));
        SaveButton(dialog)->click();
    };
    QVERIFY(AnswerDialog<QFileDialog>([&] { Control<QAction>(*f.form, "ExporterPDF1")->trigger(); }, unwritable));
    QCOMPARE(boxes.Boxes().size(), std::size_t{1});
    QVERIFY2(boxes.Boxes()[0].text.startsWith(QString::fromUtf8("Le fichier PDF « ")),
             qPrintable(boxes.Boxes()[0].text));
}

void TestExport::windowPreviewShowsTheAnswersPages() {
    WindowFixture f;
    QTemporaryDir dir;
    int shown = -1;
    QString title;
    const auto look = [&](talvane::ReportPreviewDialog& dialog) {
        shown = PreviewPages(dialog);
        title = dialog.windowTitle();
        dialog.reject();
    };
    QVERIFY(AnswerDialog<talvane::ReportPreviewDialog>([&] { Control<QAction>(*f.form, "Apercu1")->trigger(); }, look));
    QCOMPARE(title, QString::fromUtf8("Aperçu avant impression"));
    const std::unique_ptr<QPrinter> printer = talvane::PreviewPrinter();
    const int printed = PrintedPages(dir.filePath("printed.pdf"), *printer, f.ShownReport());
    QVERIFY2(printed >= 2, qPrintable(QString::number(printed)));
    QCOMPARE(shown, printed);
}

QTEST_MAIN(TestExport)
#include "tst_export.moc"
