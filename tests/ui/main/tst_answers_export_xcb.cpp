// The export of the answers as a user meets it on a desktop: a real right click on the grid and a
// click in its context menu, or the keys that open that menu, or the Fichier menu's letter; the
// file dialog typed into; the file read back, CSV byte for byte and the workbook through the
// import's own reader.

#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>

#include <functional>

#include <string>
#include <vector>

#include "SheetReader.h"
#include "XcbTestSupport.h"

namespace {

// Three answers for FRACTURE, in this order: an accent (the grid lowers A-Z only), a label that
// CSV must quote, a code that a spreadsheet would take for a number.
const std::vector<std::string> kBase = {"A00;CHOLERA", "S72.0;FRACTURE DU COL DU F\xC9MUR",
                                        "0001;FRACTURE; FORME \"GRAVE\"", "S72.1;FRACTURE PERTROCHANTERIENNE"};
const QByteArray kCsv =
    "\xEF\xBB\xBF"
    "Code;Libell\xC3\xA9\r\n"
    "S72.0;fracture du col du f\xC3\x89mur\r\n"
    "0001;\"fracture; forme \"\"grave\"\"\"\r\n"
    "S72.1;fracture pertrochanterienne\r\n";
const std::vector<std::vector<std::string>> kSheet = {{"Code", "Libell\xC3\xA9"},
                                                      {"S72.0", "fracture du col du f\xC3\x89mur"},
                                                      {"0001", "fracture; forme \"grave\""},
                                                      {"S72.1", "fracture pertrochanterienne"}};

// The window on screen, its search for FRACTURE done, the grid's second row current.
std::unique_ptr<TForm1> ShowAnswers() {
    auto form = ShowForm();
    if (form == nullptr) return nullptr;
    Control<UpperCaseEdit>(*form, "Trouve1")->setText(QStringLiteral("FRACTURE"));
    form->BFindClick();
    auto* grid = Control<ResultGridView>(*form, "Grid1");
    if (!QTest::qWaitFor([&] { return grid->isVisible(); })) return nullptr;
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(1, 1));
    if (!QTest::qWaitFor([&] { return grid->hasFocus(); })) return nullptr;
    return form;
}

QPoint RowPoint(ResultGridView* grid, int row) {
    return grid->viewport()->mapTo(grid, grid->visualRect(grid->model()->index(row, 2)).center());
}

// Meets the context menu once it shows and hands it to `drive`: the menu runs an event loop of
// its own until it closes, so it is met from inside that loop. One still open afterwards is
// closed.
class MenuDriver : public QObject {
public:
    explicit MenuDriver(std::function<void(QMenu*)> drive) : drive_(std::move(drive)) {
        timer_.setInterval(10);
        connect(&timer_, &QTimer::timeout, this, [this] { Poll(); });
        timer_.start();
    }
    bool reached() const { return reached_; }

private:
    void Poll() {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr || !menu->isVisible()) return;
        timer_.stop();
        reached_ = true;
        drive_(menu);
        if (menu->isVisible()) menu->close();
    }

    std::function<void(QMenu*)> drive_;
    QTimer timer_;
    bool reached_ = false;
};

// A click of the real pointer on a menu's entry.
bool ClickEntry(QMenu* menu, QAction* entry) {
    const QPoint at = menu->actionGeometry(entry).center();
    return Xdo({QStringLiteral("mousemove"), QStringLiteral("--sync"), QStringLiteral("--window"),
                QString::number(menu->winId()), QString::number(at.x()), QString::number(at.y())}) &&
           Xdo({QStringLiteral("click"), QStringLiteral("1")});
}

// Each entry of a menu as its text, and whether it can be chosen.
QStringList Entries(const QMenu* menu) {
    QStringList entries;
    for (const QAction* action : menu->actions())
        entries << (action->isSeparator()
                        ? QStringLiteral("---")
                        : action->text() + (action->isEnabled() ? QString() : QStringLiteral(" (grisé)")));
    return entries;
}

// Meets the export's file dialog: picks the kind of file in its list with the keys when asked,
// then types the name into its name field and confirms it with Return, as a user does.
class ExportDialogDriver : public ModalDriver<QFileDialog> {
public:
    ExportDialogDriver(const QString& name, bool workbook)
        : ModalDriver<QFileDialog>([this, name, workbook](QFileDialog* dialog) { Drive(dialog, name, workbook); }) {}
    QString dialogName;  // the object name of the dialog met

private:
    void Drive(QFileDialog* dialog, const QString& name, bool workbook) {
        dialogName = dialog->objectName();
        auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        auto* kinds = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        if (edit == nullptr || kinds == nullptr) return;
        if (workbook) {
            kinds->setFocus();
            if (!QTest::qWaitFor([&] { return kinds->hasFocus(); })) return;
            Press(dialog, Qt::Key_Down);
        }
        edit->setFocus();
        if (!QTest::qWaitFor([&] { return edit->hasFocus(); })) return;
        Press(dialog, Qt::Key_A, Qt::ControlModifier);
        Press(dialog, Qt::Key_Backspace);
        for (const QChar ch : name) {
            if (ch == QLatin1Char('/'))
                Press(dialog, Qt::Key_Slash);
            else
                QTest::keyClick(dialog->windowHandle(), ch.toLatin1());
        }
        // The completion list that typing opens takes a first Return for itself.
        for (int i = 0; i < 3 && dialog->isVisible(); ++i) {
            Press(dialog, Qt::Key_Return);
            if (QTest::qWaitFor([dialog] { return !dialog->isVisible(); }, 300)) return;
        }
    }
};

std::vector<std::vector<std::string>> SheetOf(const QString& path) {
    std::vector<std::vector<std::string>> records;
    SheetReader reader;
    if (!reader.Open(QFile::encodeName(path).toStdString())) return records;
    std::vector<std::string_view> fields;
    while (reader.Next(fields)) records.emplace_back(fields.begin(), fields.end());
    return records;
}

}  // namespace

class TestAnswersExportXcb : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { VerifyPlatform(); }
    void rightClickExports_data();
    void rightClickExports();
    void keysOpenTheGridMenu_data();
    void keysOpenTheGridMenu();
    void fileMenuLetter();
    void offeredOnlyWithAnswers();
    void failureIsToldAndNothingWritten();
};

void TestAnswersExportXcb::rightClickExports_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("workbook");  // the workbook chosen in the dialog's list
    QTest::addColumn<QString>("written");
    QTest::newRow("CSV by its extension") << "reponses.csv" << false << "reponses.csv";
    QTest::newRow("workbook by its extension") << "reponses.xlsx" << false << "reponses.xlsx";
    QTest::newRow("no extension, CSV chosen") << "reponses" << false << "reponses.csv";
    QTest::newRow("no extension, workbook chosen") << "reponses" << true << "reponses.xlsx";
    QTest::newRow("another extension, workbook chosen") << "fractures.2024" << true << "fractures.2024.xlsx";
    QTest::newRow("extension typed wins over the list") << "liste.csv" << true << "liste.csv";
}

void TestAnswersExportXcb::rightClickExports() {
    QFETCH(QString, typed);
    QFETCH(bool, workbook);
    QFETCH(QString, written);
    WorkFolder folder;
    WorkFolder::WriteBase("CIM97.CSV", kBase);
    const auto form = ShowAnswers();
    QVERIFY(form != nullptr);
    QCOMPARE(form->State().ResultCount, 3);
    auto* grid = Control<ResultGridView>(*form, "Grid1");

    QAction* exporter = Control<QAction>(*form, "ExporterReponsesGrille");
    ExportDialogDriver driver(QDir::current().absoluteFilePath(typed), workbook);
    QStringList entries;
    bool clicked = false;
    MenuDriver menu([&](QMenu* shown) {
        entries = Entries(shown);
        clicked = ClickEntry(shown, exporter);
        // The click closes the menu from its own loop.
        if (!QTest::qWaitFor([shown] { return !shown->isVisible(); })) return;
    });
    QVERIFY(ClickWithPointer(grid, RowPoint(grid, 0), 3));
    QTRY_VERIFY(menu.reached());
    QCOMPARE(entries, (QStringList{"Copier les &lignes", "Copier le &code", "---", "&Exporter les réponses..."}));
    QVERIFY(clicked);

    const QString file = QDir::current().absoluteFilePath(written);
    QTRY_VERIFY(driver.reached());
    QCOMPARE(driver.dialogName, QStringLiteral("ExportAnswersDialog"));
    QTRY_COMPARE(form->StatusPanelText(2), QStringLiteral("3 réponses exportées dans %1").arg(file));
    if (written.endsWith(QLatin1String(".csv"))) {
        QFile csv(file);
        QVERIFY(csv.open(QIODevice::ReadOnly));
        QCOMPARE(csv.readAll(), kCsv);
    } else {
        QCOMPARE(SheetOf(file), kSheet);
    }
    // Only the file named: no temporary left beside it, OUT.CSV and the base as they were.
    QStringList expected{QStringLiteral("CIM97.CSV"), QStringLiteral("OUT.CSV"), written};
    expected.sort();
    QCOMPARE(QDir::current().entryList(QDir::Files | QDir::Hidden, QDir::Name), expected);
}

void TestAnswersExportXcb::keysOpenTheGridMenu_data() {
    QTest::addColumn<QString>("key");  // as xdotool names it
    QTest::newRow("Menu") << "Menu";
    QTest::newRow("Shift+F10") << "shift+F10";
}

// From the keyboard: the menu opens at the current cell (the pointer is elsewhere), and its letter E
// starts the export.
void TestAnswersExportXcb::keysOpenTheGridMenu() {
    QFETCH(QString, key);
    WorkFolder folder;
    WorkFolder::WriteBase("CIM97.CSV", kBase);
    const auto form = ShowAnswers();
    QVERIFY(form != nullptr);
    auto* grid = Control<ResultGridView>(*form, "Grid1");
    // The pointer away from the grid: the menu goes where the keyboard is.
    QVERIFY(Xdo({QStringLiteral("mousemove"), QStringLiteral("0"), QStringLiteral("0")}));
    ExportDialogDriver driver(QDir::current().absoluteFilePath(QStringLiteral("clavier.csv")), false);
    QPoint menuAt;
    bool pressed = false;
    MenuDriver menu([&](QMenu* shown) {
        menuAt = shown->geometry().topLeft();
        pressed = Xdo({QStringLiteral("key"), QStringLiteral("e")});
        if (!QTest::qWaitFor([shown] { return !shown->isVisible(); })) return;
    });
    QVERIFY(Xdo({QStringLiteral("key"), key}));
    QTRY_VERIFY(menu.reached());
    QVERIFY(pressed);
    const QPoint cell = grid->viewport()->mapToGlobal(grid->visualRect(grid->currentIndex()).center());
    QVERIFY2((menuAt - cell).manhattanLength() <= 8,
             qPrintable(QStringLiteral("menu at %1,%2").arg(menuAt.x()).arg(menuAt.y())));
    QTRY_VERIFY(driver.reached());
    QFile csv(QStringLiteral("clavier.csv"));
    QTRY_VERIFY(csv.exists());
    QVERIFY(csv.open(QIODevice::ReadOnly));
    QCOMPARE(csv.readAll(), kCsv);
}

// « Fichier > Exporter les réponses... » by its letter, right after « Exporter en PDF... ».
void TestAnswersExportXcb::fileMenuLetter() {
    WorkFolder folder;
    WorkFolder::WriteBase("CIM97.CSV", kBase);
    const auto form = ShowAnswers();
    QVERIFY(form != nullptr);
    const QList<QAction*> entries = Control<QMenu>(*form, "Fichier1")->actions();
    const qsizetype at = entries.indexOf(Control<QAction>(*form, "ExporterPDF1"));
    QVERIFY(at >= 0 && at + 1 < entries.size());
    QCOMPARE(entries.at(at + 1), Control<QAction>(*form, "ExporterReponses1"));
    QCOMPARE(entries.at(at + 1)->text(), QStringLiteral("Exporter &les réponses..."));
    ExportDialogDriver driver(QDir::current().absoluteFilePath(QStringLiteral("menu.xlsx")), false);
    QVERIFY(Xdo({QStringLiteral("key"), QStringLiteral("F10")}));
    QTRY_VERIFY(Control<QMenu>(*form, "Fichier1")->isVisible());
    QVERIFY(Xdo({QStringLiteral("key"), QStringLiteral("l")}));
    QTRY_VERIFY(driver.reached());
    QTRY_VERIFY(QFile::exists(QStringLiteral("menu.xlsx")));
    QCOMPARE(SheetOf(QStringLiteral("menu.xlsx")), kSheet);
}

// No answers, no export: at start, after a search that found nothing, and once they are cleared.
void TestAnswersExportXcb::offeredOnlyWithAnswers() {
    WorkFolder folder;
    WorkFolder::WriteBase("CIM97.CSV", kBase);
    const auto form = ShowForm();
    QVERIFY(form != nullptr);
    QAction* inMenu = Control<QAction>(*form, "ExporterReponses1");
    QAction* inGrid = Control<QAction>(*form, "ExporterReponsesGrille");
    const auto offered = [&] { return inMenu->isEnabled() && inGrid->isEnabled(); };
    const auto refused = [&] { return !inMenu->isEnabled() && !inGrid->isEnabled(); };
    QVERIFY(refused());

    auto* query = Control<UpperCaseEdit>(*form, "Trouve1");
    query->setText(QStringLiteral("FRACTURE"));
    form->BFindClick();
    QVERIFY(offered());
    query->setText(QStringLiteral("ZZZZ"));
    form->BFindClick();
    QCOMPARE(form->State().ResultCount, 0);
    QVERIFY(refused());
    // A real right click then shows the entry greyed, and a click on it opens nothing.
    auto* grid = Control<ResultGridView>(*form, "Grid1");
    QStringList entries;
    bool dialogOpened = false;
    MenuDriver menu([&](QMenu* shown) {
        entries = Entries(shown);
        if (!ClickEntry(shown, inGrid)) return;
        QTest::qWait(300);
        dialogOpened = QApplication::activeModalWidget() != nullptr;
    });
    QVERIFY(ClickWithPointer(grid, RowPoint(grid, 0), 3));
    QTRY_VERIFY(menu.reached());
    QCOMPARE(entries,
             (QStringList{"Copier les &lignes", "Copier le &code", "---", "&Exporter les réponses... (grisé)"}));
    QVERIFY(!dialogOpened);
    QTRY_VERIFY(QApplication::activePopupWidget() == nullptr);

    query->setText(QStringLiteral("FRACTURE"));
    form->BFindClick();
    QVERIFY(offered());
    Control<QAction>(*form, "ToolButton2")->trigger();  // Effacer
    QVERIFY(refused());
}

// A file that cannot be written is told, with its folder and reason; nothing says it was written.
void TestAnswersExportXcb::failureIsToldAndNothingWritten() {
    WorkFolder folder;
    WorkFolder::WriteBase("CIM97.CSV", kBase);
    const auto form = ShowAnswers();
    QVERIFY(form != nullptr);
    BoxesAnsweredByKey boxes;
    ExportDialogDriver driver(QStringLiteral("/talvane-absent/reponses.csv"), false);
    QVERIFY(Xdo({QStringLiteral("key"), QStringLiteral("F10")}));
    QTRY_VERIFY(Control<QMenu>(*form, "Fichier1")->isVisible());
    QVERIFY(Xdo({QStringLiteral("key"), QStringLiteral("l")}));
    QTRY_VERIFY(driver.reached());
    QTRY_COMPARE(boxes.met().size(), std::size_t{1});
    const BoxesAnsweredByKey::Met& box = boxes.met().front();
    QCOMPARE(box.icon, QMessageBox::Warning);
    QCOMPARE(box.text,
             QStringLiteral(
                 "Les réponses n'ont pas pu être exportées dans « reponses.csv » : aucun fichier n'a été écrit."));
    QCOMPARE(box.details,
             QStringLiteral("Fichier : reponses.csv\nDossier : /talvane-absent\nRaison : fichier ou dossier "
                            "introuvable"));
    QVERIFY(box.overWindow && box.onlyOk && !boxes.stuck());
    QVERIFY(!form->StatusPanelText(2).contains(QStringLiteral("exportée")));
    QVERIFY(!QFileInfo::exists(QStringLiteral("/talvane-absent")));
}

QTEST_MAIN(TestAnswersExportXcb)
#include "tst_answers_export_xcb.moc"
