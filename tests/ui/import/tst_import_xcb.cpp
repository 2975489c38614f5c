// The import assistant as a desktop delivers keys and the pointer: opened from the Fichier menu
// by its letter, driven with access keys, Return and real pointer clicks from the X server, it
// turns a list of our own into CIM97.CSV; the base is checked byte for byte, the replaced one is
// kept beside it under a dated name, and the main window finds the new labels at once. Every
// access key of the layout and target pages, the Tab order as the page reads, and the list chosen
// in Qt's file dialog with the keyboard back in the assistant afterwards.

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QFileDialog>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTimer>
#include <QTranslator>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>

#include "ImportAssistant.h"
#include "XcbTestSupport.h"

namespace {

// The base the import replaces.
const std::vector<std::string> kOldBase = {"A00;CHOLERA", "Z99;ANCIENNE ENTREE"};

// The focus is on this control of the assistant, once the platform has moved it there.
bool FocusOn(QWidget* control) {
    return QTest::qWaitFor([control] { return QApplication::focusWidget() == control; });
}

// A click of the real pointer into a query field; the clicked field has the focus afterwards, so
// that the click has been handled before any key that follows.
bool ClickIntoField(TForm1& form, const char* name) {
    auto* field = Control<UpperCaseEdit>(form, name);
    Control<UpperCaseEdit>(form, qstrcmp(name, "Trouve1") == 0 ? "Trouve2" : "Trouve1")->setFocus();
    return ClickWithPointer(field) && FocusOn(field);
}

}  // namespace

class TestImport : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void importFromTheMenu_data();
    void importFromTheMenu();
    void accessKeysOfTheLayoutPage_data();
    void accessKeysOfTheLayoutPage();
    void accessKeysOfTheTargetPage_data();
    void accessKeysOfTheTargetPage();
    void tabOrderFollowsThePage();
    void workbookSheetFromTheKeyboard();
    void browseForTheList();

private:
    std::unique_ptr<WorkFolder> folder_;
    QTranslator french_;
};

void TestImport::initTestCase() {
    VerifyPlatform();
    // Qt's own texts in French, as the program loads them: the assistant's buttons carry their
    // French letters.
    QVERIFY(french_.load(QStringLiteral("qtbase_fr"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)));
    QCoreApplication::installTranslator(&french_);
}

void TestImport::init() {
    folder_ = std::make_unique<WorkFolder>();
    WorkFolder::WriteBase("CIM97.CSV", kOldBase);
}

void TestImport::cleanup() { folder_.reset(); }

void TestImport::importFromTheMenu_data() {
    QTest::addColumn<QStringList>("menuKeys");
    QTest::newRow("F10, I") << QStringList{"F10", "I"};
    QTest::newRow("Alt alone, F, I") << QStringList{"Alt", "F", "I"};
}

void TestImport::importFromTheMenu() {
    QFETCH(QStringList, menuKeys);
    // A list as the yearly ones come: Windows-1252, pipes, four columns and a header; a row
    // without a code; labels with accents and Œ. The assistant proposes the code's column and the
    // full label; the user takes the short label instead.
    WorkFolder::WriteBytes("LISTE.TXT",
                           "CODE|LIBELLE COURT|LIBELLE COMPLET|TYPE\r\n"
                           "A00|Chol\xe9ra|Chol\xe9ra, forme grave|C\r\n"
                           "|Sans code|Sans code|X\r\n"
                           "R60|\x8c"
                           "d\xe8me|\x8c"
                           "d\xe8me localis\xe9|S\r\n"
                           "S72|Fracture|Fracture du f\xe9mur|S\r\n");
    const std::string expected = "A00;CHOLERA\r\nR60;OEDEME\r\nS72;FRACTURE\r\n";
    const QDate before = QDate::currentDate();

    const auto form = ShowForm();
    QVERIFY(form != nullptr);
    QCOMPARE(form->State().BaseLineCount, static_cast<int>(kOldBase.size()));
    // The user was typing a query: the pointer put the focus there.
    QVERIFY(ClickIntoField(*form, "Trouve2"));

    bool ended = false;
    QString summary;
    ModalDriver<TFImport> driver([&](TFImport* assistant) {
        // The file's path, typed on the X server's keyboard into the field that has the focus.
        QVERIFY(FocusOn(Control<QLineEdit>(*assistant, "FileEdit")));
        QVERIFY(Xdo({QStringLiteral("type"), QStringLiteral("LISTE.TXT")}));
        QTRY_COMPARE(Control<QLineEdit>(*assistant, "FileEdit")->text(), QStringLiteral("LISTE.TXT"));
        Press(assistant, Qt::Key_Return);
        QTRY_COMPARE(assistant->currentId(), static_cast<int>(TFImport::LayoutPage));
        QCOMPARE(Control<QComboBox>(*assistant, "SeparatorCombo")->currentIndex(), 1);
        QVERIFY(Control<QCheckBox>(*assistant, "HeaderCheck")->isChecked());

        // The label proposed is the full one; from the keyboard, the short one instead.
        auto* labels = Control<QListWidget>(*assistant, "LabelColumnList");
        QCOMPARE(labels->item(1)->checkState(), Qt::Unchecked);
        QCOMPARE(labels->item(2)->checkState(), Qt::Checked);
        PressKeys(assistant, {"Alt+L"});
        QVERIFY(FocusOn(labels));
        PressKeys(assistant, {"Down", "Space", "Down", "Space"});
        QTRY_COMPARE(labels->item(2)->checkState(), Qt::Unchecked);
        QCOMPARE(labels->item(1)->checkState(), Qt::Checked);
        QCOMPARE(Control<QComboBox>(*assistant, "CodeColumnCombo")->currentIndex(), 0);

        // On with Enter from a list box: the next page, not the list opened (GTK's theme opens it).
        PressKeys(assistant, {"Alt+E"});
        auto* encoding = Control<QComboBox>(*assistant, "EncodingCombo");
        QVERIFY(FocusOn(encoding));
        QCOMPARE(encoding->currentText(), QStringLiteral("Windows-1252"));
        Press(assistant, Qt::Key_Return);
        QTRY_COMPARE(assistant->currentId(), static_cast<int>(TFImport::TargetPage));
        QCOMPARE(encoding->currentText(), QStringLiteral("Windows-1252"));
        // On the button's own circle: the rest of its row is not the button.
        auto* procedures = Control<QRadioButton>(*assistant, "TargetProcedures");
        QVERIFY(ClickWithPointer(procedures, QPoint(8, procedures->height() / 2)));
        QTRY_VERIFY(Control<QRadioButton>(*assistant, "TargetProcedures")->isChecked());
        PressKeys(assistant, {"Alt+D"});
        QTRY_VERIFY(Control<QRadioButton>(*assistant, "TargetDiagnostics")->isChecked());
        QCOMPARE(assistant->TargetFileName(), QStringLiteral("CIM97.CSV"));

        PressKeys(assistant, {"Alt+I"});
        QTRY_COMPARE(assistant->currentId(), static_cast<int>(TFImport::ImportPage));
        QTRY_VERIFY_WITH_TIMEOUT(assistant->currentPage()->isComplete(), 30000);
        summary = Control<QPlainTextEdit>(*assistant, "SummaryText")->toPlainText();
        Press(assistant, Qt::Key_Return);
        QTRY_VERIFY(!assistant->isVisible());
        ended = true;
    });
    PressKeys(form.get(), menuKeys);
    QTRY_VERIFY(driver.reached());
    QTRY_VERIFY(ended);
    QVERIFY(QApplication::activeModalWidget() == nullptr);

    // The new base, byte for byte; the replaced one beside it under the day's name.
    QCOMPARE(WorkFolder::ReadBytes("CIM97.CSV").toStdString(), expected);
    const QStringList copies = QDir().entryList({QStringLiteral("CIM97-*")}, QDir::Files);
    QCOMPARE(copies.size(), 1);
    const QDate after = QDate::currentDate();
    const auto dated = [](QDate day) { return QStringLiteral("CIM97-%1.CSV").arg(day.toString(Qt::ISODate)); };
    QVERIFY2(copies.front() == dated(before) || copies.front() == dated(after), qPrintable(copies.front()));
    QCOMPARE(WorkFolder::ReadBytes(copies.front().toLatin1().constData()).toStdString(),
             std::string("A00;CHOLERA\r\nZ99;ANCIENNE ENTREE\r\n"));
    QVERIFY2(summary.contains(copies.front()), qPrintable(summary));
    QVERIFY(QDir().entryList(QDir::Files | QDir::Hidden).size() == 3);  // nothing left beside them

    // The window counted the new base, and a search finds a new label.
    QCOMPARE(form->State().BaseLineCount, 3);
    QVERIFY(ClickIntoField(*form, "Trouve1"));
    QVERIFY(Xdo({QStringLiteral("type"), QStringLiteral("oedeme")}));
    QTRY_COMPARE(Control<UpperCaseEdit>(*form, "Trouve1")->text(), QStringLiteral("OEDEME"));
    Press(form.get(), Qt::Key_Return);
    QTRY_COMPARE(Control<QTabWidget>(*form, "PageControl1")->currentWidget(), Control<QWidget>(*form, "TabSheet2"));
    QCOMPARE(form->GridModel()->CellText(0, 1), QStringLiteral("R60"));
    QCOMPARE(form->GridModel()->CellText(1, 1), QString());
}

// The assistant on its own, active, on the layout page of a small list of the working folder.
std::unique_ptr<TFImport> AssistantOnLayoutPage(const QString& list = QStringLiteral("LISTE.TXT")) {
    WorkFolder::WriteBytes("LISTE.TXT", "CODE;LIBELLE;CHAPITRE\r\nA00;Cholera;I\r\nS72;Fracture;XIX\r\n");
    auto assistant = std::make_unique<TFImport>();
    assistant->show();
    if (!QTest::qWaitForWindowActive(assistant.get())) return nullptr;
    Control<QLineEdit>(*assistant, "FileEdit")->setText(list);
    Press(assistant.get(), Qt::Key_Return);
    if (assistant->currentId() != TFImport::LayoutPage) return nullptr;
    return assistant;
}

void TestImport::accessKeysOfTheLayoutPage_data() {
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("focus");  // the control that has the focus afterwards
    QTest::addColumn<int>("page");       // the page in front afterwards
    QTest::newRow("encoding") << "Alt+E"
                              << "EncodingCombo" << 1;
    QTest::newRow("separator") << "Alt+R"
                               << "SeparatorCombo" << 1;
    QTest::newRow("quotes") << "Alt+G"
                            << "QuotedCheck" << 1;
    QTest::newRow("header") << "Alt+N"
                            << "HeaderCheck" << 1;
    QTest::newRow("preview") << "Alt+A"
                             << "PreviewTable" << 1;
    QTest::newRow("code column") << "Alt+C"
                                 << "CodeColumnCombo" << 1;
    QTest::newRow("label columns") << "Alt+L"
                                   << "LabelColumnList" << 1;
    QTest::newRow("accents") << "Alt+M"
                             << "KeepAccentsCheck" << 1;
    QTest::newRow("back") << "Alt+P"
                          << "FileEdit" << 0;
    QTest::newRow("on") << "Alt+S"
                        << "TargetDiagnostics" << 2;
}

void TestImport::accessKeysOfTheLayoutPage() {
    QFETCH(QString, keys);
    QFETCH(QString, focus);
    QFETCH(int, page);
    const auto assistant = AssistantOnLayoutPage();
    QVERIFY(assistant != nullptr);
    // The pointer was last in the preview.
    auto* table = Control<QTableWidget>(*assistant, "PreviewTable");
    QVERIFY(ClickWithPointer(table->viewport(), QPoint(5, 5)));
    QVERIFY(FocusOn(table));
    if (focus == QLatin1String("PreviewTable")) Control<QComboBox>(*assistant, "EncodingCombo")->setFocus();
    auto* box = assistant->findChild<QCheckBox*>(focus);
    const bool wasChecked = box != nullptr && box->isChecked();
    PressKeys(assistant.get(), {keys});
    QTRY_COMPARE(assistant->currentId(), page);
    QTRY_COMPARE(QApplication::focusWidget() != nullptr ? QApplication::focusWidget()->objectName() : QString(), focus);
    // A check box's letter also checks or unchecks it, as a click does.
    if (box != nullptr) QTRY_COMPARE(box->isChecked(), !wasChecked);
}

void TestImport::accessKeysOfTheTargetPage_data() {
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("chosen");  // the base button checked afterwards
    QTest::addColumn<QString>("focus");
    QTest::newRow("procedures") << "Alt+A"
                                << "TargetProcedures"
                                << "TargetProcedures";
    QTest::newRow("another file, its name next") << "Alt+F"
                                                 << "TargetOther"
                                                 << "OtherNameEdit";
    QTest::newRow("procedures, then diagnostics") << "Alt+A Alt+D"
                                                  << "TargetDiagnostics"
                                                  << "TargetDiagnostics";
}

void TestImport::accessKeysOfTheTargetPage() {
    QFETCH(QString, keys);
    QFETCH(QString, chosen);
    QFETCH(QString, focus);
    const auto assistant = AssistantOnLayoutPage();
    QVERIFY(assistant != nullptr);
    QVERIFY(ClickWithPointer(assistant->button(QWizard::NextButton)));
    QTRY_COMPARE(assistant->currentId(), static_cast<int>(TFImport::TargetPage));
    PressKeys(assistant.get(), keys.split(' '));
    QTRY_VERIFY(Control<QRadioButton>(*assistant, chosen.toLatin1().constData())->isChecked());
    QTRY_COMPARE(QApplication::focusWidget() != nullptr ? QApplication::focusWidget()->objectName() : QString(), focus);
    // Nothing is written before "Importer".
    QCOMPARE(WorkFolder::ReadBytes("CIM97.CSV").toStdString(), std::string("A00;CHOLERA\r\nZ99;ANCIENNE ENTREE\r\n"));
}

void TestImport::tabOrderFollowsThePage() {
    const auto assistant = AssistantOnLayoutPage();
    QVERIFY(assistant != nullptr);
    // The page's fields as they read: row by row from the top, from left to right in a row; a
    // field that only shows what was found takes no focus.
    QList<QWidget*> fields;
    for (QWidget* field : assistant->currentPage()->findChildren<QWidget*>())
        if (field->isVisible() && field->isEnabled() && field->focusPolicy() & Qt::TabFocus &&
            !field->objectName().isEmpty() && !field->objectName().startsWith("qt_"))
            fields << field;
    const auto top = [&](QWidget* w) { return w->mapTo(assistant.get(), QPoint(0, 0)); };
    std::sort(fields.begin(), fields.end(), [&](QWidget* a, QWidget* b) {
        if (std::abs(top(a).y() - top(b).y()) > 8) return top(a).y() < top(b).y();
        return top(a).x() < top(b).x();
    });
    QVERIFY(fields.size() >= 8);
    fields.front()->setFocus();
    QVERIFY(FocusOn(fields.front()));
    QStringList expected, walked{fields.front()->objectName()};
    for (QWidget* field : fields) expected << field->objectName();
    // Tab from the first field, the assistant's buttons left out of the walk.
    for (int i = 0; i < 2 * fields.size() && walked.size() < expected.size(); ++i) {
        QWidget* before = QApplication::focusWidget();
        Press(assistant.get(), Qt::Key_Tab);
        QVERIFY(QTest::qWaitFor([&] { return QApplication::focusWidget() != before; }));
        if (fields.contains(QApplication::focusWidget())) walked << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(walked, expected);
}

void TestImport::workbookSheetFromTheKeyboard() {
    const auto assistant = AssistantOnLayoutPage(QStringLiteral(TALVANE_IMPORT_FIXTURES "/ccam-descriptive.xlsx"));
    QVERIFY(assistant != nullptr);
    auto* sheets = Control<QComboBox>(*assistant, "SheetCombo");
    auto* preview = Control<QTableWidget>(*assistant, "PreviewTable");
    QCOMPARE(sheets->currentText(), QStringLiteral("CCAM"));
    QCOMPARE(preview->rowCount(), 7);
    // Its letter reaches the sheets; the arrows go through them, each read at once.
    PressKeys(assistant.get(), {"Alt+F"});
    QVERIFY(FocusOn(sheets));
    Press(assistant.get(), Qt::Key_Up);
    QTRY_COMPARE(sheets->currentText(), QStringLiteral("Présentation"));
    QTRY_COMPARE(preview->rowCount(), 3);
    Press(assistant.get(), Qt::Key_Down);
    QTRY_COMPARE(preview->rowCount(), 7);
    QCOMPARE(assistant->Request().sheet.number, std::size_t{2});
    // The text's controls take no focus: Tab goes from the header box to the sheets.
    QVERIFY(!Control<QComboBox>(*assistant, "SeparatorCombo")->isEnabled());
    Control<QCheckBox>(*assistant, "HeaderCheck")->setFocus();
    QVERIFY(FocusOn(Control<QCheckBox>(*assistant, "HeaderCheck")));
    Press(assistant.get(), Qt::Key_Tab);
    QVERIFY(FocusOn(sheets));
}

void TestImport::browseForTheList() {
    QVERIFY(QDir().mkdir(QStringLiteral("telechargements")));
    WorkFolder::WriteBytes("telechargements/cim10.csv", "A00;Cholera\r\nS72;Fracture\r\n");
    auto assistant = std::make_unique<TFImport>();
    assistant->show();
    QVERIFY(QTest::qWaitForWindowActive(assistant.get()));
    Control<QLineEdit>(*assistant, "FileEdit")->setText(QStringLiteral("telechargements/"));

    QStringList filters;
    ModalDriver<QFileDialog> driver([&](QFileDialog* dialog) {
        filters = dialog->nameFilters();
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QVERIFY(name != nullptr);
        name->setFocus();
        QVERIFY(FocusOn(name));
        QVERIFY(Xdo({QStringLiteral("type"), QStringLiteral("cim10.csv")}));
        QTRY_COMPARE(name->text(), QStringLiteral("cim10.csv"));
        // The completion list that typing opens takes a first Return for itself.
        for (int i = 0; i < 3; ++i) {
            Press(dialog, Qt::Key_Return);
            if (QTest::qWaitFor([dialog] { return !dialog->isVisible(); }, 200)) break;
        }
    });
    PressKeys(assistant.get(), {"Alt+P"});
    QTRY_VERIFY(driver.reached());
    QTRY_VERIFY(QApplication::activeModalWidget() == assistant.get());
    // Lists of codes first, any file on request; the file chosen in its folder.
    QCOMPARE(filters.size(), 2);
    for (const char* pattern : {"*.csv", "*.txt", "*.xlsx", "*.ods", "*.xls"})
        QVERIFY2(filters.front().contains(QLatin1String(pattern)), pattern);
    QVERIFY(filters.back().contains(QStringLiteral("(*)")));
    QCOMPARE(Control<QLineEdit>(*assistant, "FileEdit")->text(),
             QDir::current().absoluteFilePath(QStringLiteral("telechargements/cim10.csv")));
    QTRY_COMPARE(QApplication::focusWidget(), Control<QLineEdit>(*assistant, "FileEdit"));
    Press(assistant.get(), Qt::Key_Return);
    QCOMPARE(assistant->currentId(), static_cast<int>(TFImport::LayoutPage));
}

QTEST_MAIN(TestImport)
#include "tst_import_xcb.moc"
