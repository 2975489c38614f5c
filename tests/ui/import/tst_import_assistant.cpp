// The import assistant's pages, offscreen: the file refused on its page with the reason; the
// layout found shown in the controls, the preview following a change, the columns proposed (for
// the ATIH kit's list, and again when the header box changes), the columns and the form chosen
// reaching the import's request; the names a base may take; the import with its summary,
// stopped by "Annuler", asked first when the base would shrink to less than half, or failing with
// the file, its folder and the reason; the access keys of every page, the French buttons, the
// menu entry.

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTimer>
#include <QTranslator>

#include <sys/stat.h>
#include <unistd.h>

#include "ImportAssistant.h"
#include "MessageBox.h"
#include "WindowTestSupport.h"

namespace {

const std::vector<std::string> kBase = {"A00;CHOLERA", "S72;FRACTURE DU FEMUR"};

// A small list of our own, pipe-separated with a header, as the yearly lists come.
const char* const kPipeList = "CODE|LIBELLE\r\nA00|Choléra\r\nS72|Fracture du fémur\r\n";

// The assistant on screen over nothing, on its first page.
std::unique_ptr<TFImport> ShowAssistant() {
    auto assistant = std::make_unique<TFImport>();
    assistant->show();
    if (!QTest::qWaitForWindowExposed(assistant.get())) return nullptr;
    return assistant;
}

// Types `path` into the first page and goes on: true when the second page came.
bool ChooseFile(TFImport& assistant, const QString& path) {
    Control<QLineEdit>(assistant, "FileEdit")->setText(path);
    assistant.next();
    return assistant.currentId() == TFImport::LayoutPage;
}

// The access key of a caption, as Qt reads it ("Sépa&rateur" → Alt+R), or none.
QKeySequence AccessKey(const QString& caption) { return QKeySequence::mnemonic(caption); }

}  // namespace

class TestImportAssistant : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void frenchButtons();
    void refusedFiles_data();
    void refusedFiles();
    void targetNames_data();
    void targetNames();
    void detectionShownInTheControls_data();
    void detectionShownInTheControls();
    void previewFollowsTheSeparator();
    void labelColumnsWanted();
    void kitListProposesItsCodeAndLongLabel();
    void headerBoxGuessesTheColumnsAgain();
    void workbookShowsItsSheets();
    void anotherSheetChosen();
    void workbookImported();
    void columnsReachTheRequest_data();
    void columnsReachTheRequest();
    void importAndItsSummary();
    void cancelStopsTheImport();
    void smallerBaseAskedFirst_data();
    void smallerBaseAskedFirst();
    void realQuestionAnswered_data();
    void realQuestionAnswered();
    void failureNamesTheFile_data();
    void failureNamesTheFile();
    void accessKeysOfEachPage_data();
    void accessKeysOfEachPage();
    void accentsNoteFollowsTheBox();
    void menuEntryOpensTheAssistant();

private:
    QTranslator french_;
};

void TestImportAssistant::initTestCase() {
    // Qt's own texts in French, as the program loads them.
    QVERIFY(french_.load(QStringLiteral("qtbase_fr"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)));
    QCoreApplication::installTranslator(&french_);
}

void TestImportAssistant::frenchButtons() {
    WorkFolder folder;
    WorkFolder::WriteBytes("LISTE.TXT", kPipeList);
    const auto assistant = ShowAssistant();
    QVERIFY(assistant != nullptr);
    // No way back from the first page, so that its "&Parcourir..." has its letter alone.
    QVERIFY(!assistant->button(QWizard::BackButton)->isVisible());
    QCOMPARE(assistant->button(QWizard::NextButton)->text(), QStringLiteral("&Suivant >"));
    QCOMPARE(assistant->button(QWizard::CancelButton)->text(), QStringLiteral("Annuler"));
    QVERIFY(ChooseFile(*assistant, QStringLiteral("LISTE.TXT")));
    QVERIFY(assistant->button(QWizard::BackButton)->isVisible());
    QCOMPARE(assistant->button(QWizard::BackButton)->text(), QStringLiteral("< &Précédent"));
    QCOMPARE(assistant->button(QWizard::FinishButton)->text(), QStringLiteral("&Terminer"));
    assistant->next();
    QCOMPARE(assistant->currentId(), static_cast<int>(TFImport::TargetPage));
    QCOMPARE(assistant->button(QWizard::CommitButton)->text(), QStringLiteral("&Importer"));
    QVERIFY(assistant->button(QWizard::CommitButton)->isVisible());
}

void TestImportAssistant::refusedFiles_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("says");  // what the page says, past the file's name and folder
    QTest::newRow("nothing typed") << ""
                                   << "Choisissez le fichier à importer";
    QTest::newRow("missing") << "ABSENT.CSV"
                             << "Raison : fichier ou dossier introuvable";
    QTest::newRow("a folder") << "DOSSIER"
                              << "Raison : c'est un dossier, pas un fichier";
    QTest::newRow("unreadable") << "FERME.CSV"
                                << "Raison : permission refusée";
    QTest::newRow("a pipe") << "TUBE"
                            << "Raison : ce n'est pas un fichier ordinaire";
    QTest::newRow("not text") << "IMAGE.PNG"
                              << "n'est pas une liste à importer";
}

void TestImportAssistant::refusedFiles() {
    QFETCH(QString, path);
    QFETCH(QString, says);
    if (path == QLatin1String("FERME.CSV") && ::geteuid() == 0)
        QSKIP("run as root, which reads a file whatever its mode");
    WorkFolder folder;
    QVERIFY(QDir().mkdir(QStringLiteral("DOSSIER")));
    WorkFolder::WriteBytes("FERME.CSV", kPipeList);
    QVERIFY(QFile::setPermissions(QStringLiteral("FERME.CSV"), QFileDevice::WriteOwner));
    QCOMPARE(::mkfifo("TUBE", 0600), 0);
    WorkFolder::WriteBytes("IMAGE.PNG", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x10", 20));

    const auto assistant = ShowAssistant();
    QVERIFY(assistant != nullptr);
    QVERIFY(!ChooseFile(*assistant, path));
    QCOMPARE(assistant->currentId(), static_cast<int>(TFImport::FilePage));
    auto* problem = Control<QLabel>(*assistant, "FileProblem");
    QVERIFY(problem->isVisible());
    QVERIFY2(problem->text().contains(says), qPrintable(problem->text()));
    if (!path.isEmpty()) {
        QVERIFY2(problem->text().contains(QStringLiteral("« %1 »").arg(path)), qPrintable(problem->text()));
        QVERIFY2(problem->text().contains(QStringLiteral("Dossier : %1").arg(QDir::currentPath())),
                 qPrintable(problem->text()));
    }
    // A readable file then goes through, and the reason goes away.
    WorkFolder::WriteBytes("LISTE.TXT", kPipeList);
    QVERIFY(ChooseFile(*assistant, QStringLiteral("LISTE.TXT")));
    QVERIFY(!problem->isVisible());
}

void TestImportAssistant::targetNames_data() {
    QTest::addColumn<QString>("target");  // "diagnostics", "procedures" or the name typed
    QTest::addColumn<QString>("name");    // the base written, when accepted
    QTest::addColumn<QString>("says");    // the reason, when refused
    // clang-format off
    QTest::newRow("diagnostics")       << "diagnostics"    << "CIM97.CSV"   << "";
    QTest::newRow("procedures")        << "procedures"     << "CDAM97.CSV"  << "";
    QTest::newRow("a new base")        << "CIM2026.CSV"    << "CIM2026.CSV" << "";
    QTest::newRow("spaces around")     << "  AUTRE.CSV "   << "AUTRE.CSV"   << "";
    QTest::newRow("nothing typed")     << ""               << ""            << "aucun nom de base n'est donné";
    QTest::newRow("another folder")    << "../CIM97.CSV"   << ""            << "sans dossier";
    QTest::newRow("a path")            << "/tmp/CIM97.CSV" << ""            << "sans dossier";
    QTest::newRow("the folder itself") << ".."             << ""            << "ce n'est pas un nom de fichier";
    QTest::newRow("the answers")       << "OUT.CSV"        << ""            << "garde les réponses des recherches";
    // clang-format on
}

void TestImportAssistant::targetNames() {
    QFETCH(QString, target);
    QFETCH(QString, name);
    QFETCH(QString, says);
    WorkFolder folder;
    WorkFolder::WriteBase("CIM97.CSV", kBase);
    WorkFolder::WriteBytes("LISTE.TXT", kPipeList);
    const auto assistant = ShowAssistant();
    QVERIFY(assistant != nullptr);
    QVERIFY(ChooseFile(*assistant, QStringLiteral("LISTE.TXT")));
    assistant->next();
    QCOMPARE(assistant->currentId(), static_cast<int>(TFImport::TargetPage));
    if (target == QLatin1String("procedures")) {
        Control<QRadioButton>(*assistant, "TargetProcedures")->click();
    } else if (target.isEmpty()) {
        Control<QRadioButton>(*assistant, "TargetOther")->click();
    } else if (target != QLatin1String("diagnostics")) {
        // Typing the name chooses "another file" by itself.
        Control<QLineEdit>(*assistant, "OtherNameEdit")->setFocus();
        QTest::keyClicks(Control<QLineEdit>(*assistant, "OtherNameEdit"), target);
        QVERIFY(Control<QRadioButton>(*assistant, "TargetOther")->isChecked());
    }
    auto* problem = Control<QLabel>(*assistant, "TargetProblem");
    if (says.isEmpty()) {
        QCOMPARE(assistant->TargetFileName(), name);
        // What happens to the base is said before the import: replaced and kept, or created.
        const QString note = Control<QLabel>(*assistant, "TargetNote")->text();
        QVERIFY2(note.contains(QStringLiteral("« %1 »").arg(name)), qPrintable(note));
        const QString dated = QStringLiteral("CIM97-%1.CSV").arg(QDate::currentDate().toString(Qt::ISODate));
        QVERIFY2(note.contains(name == QLatin1String("CIM97.CSV") ? dated : QStringLiteral("sera créée")),
                 qPrintable(note));
        QVERIFY2(note.contains(QDir::currentPath()), qPrintable(note));
        QVERIFY(assistant->validateCurrentPage());
        QVERIFY(!problem->isVisible());
    } else {
        QVERIFY(!assistant->validateCurrentPage());
        QVERIFY(problem->isVisible());
        QVERIFY2(problem->text().contains(says), qPrintable(problem->text()));
        QCOMPARE(assistant->currentId(), static_cast<int>(TFImport::TargetPage));
    }
    // Nothing was written or replaced by the choice alone.
    QCOMPARE(QDir().entryList(QDir::Files | QDir::Hidden, QDir::Name),
             (QStringList{QStringLiteral("CIM97.CSV"), QStringLiteral("LISTE.TXT")}));
}

void TestImportAssistant::detectionShownInTheControls_data() {
    // Lists of our own in the layouts the yearly lists come in, and what each one is.
    QTest::addColumn<QByteArray>("list");
    QTest::addColumn<int>("encoding");   // in the order of the encoding list
    QTest::addColumn<int>("lineEnd");    // CR LF, LF, CR
    QTest::addColumn<int>("separator");  // ; | tab ,
    QTest::addColumn<bool>("quoted");    // quotes are met at the start of a field
    QTest::addColumn<bool>("header");
    QTest::addColumn<int>("rows");              // in the preview, past any header
    QTest::addColumn<QStringList>("firstRow");  // the preview's first row, past any header
    QTest::addColumn<QStringList>("titles");    // the columns as the lists offer them
    QTest::newRow("pipes, Windows-1252, four columns, header")
        << QByteArray(
               "CODE|LIBELLE COURT|LIBELLE LONG|DATE\r\nA00|Chol\xe9ra|Chol\xe9ra, forme grave|2026\r\n"
               "S72|Fracture du f\xe9mur|Fracture du f\xe9mur gauche|2026\r\n")
        << 1 << 0 << 1 << false << true << 2 << QStringList{"A00", "Choléra", "Choléra, forme grave", "2026"}
        << QStringList{"1 : CODE", "2 : LIBELLE COURT", "3 : LIBELLE LONG", "4 : DATE"};
    QTest::newRow("UTF-8 with BOM, quoted labels holding ; \" and a line end")
        << QByteArray(
               "\xef\xbb\xbf"
               "code;libell\xc3\xa9\r\nA00;\"Chol\xc3\xa9ra; dit \"\"asiatique\"\"\r\n"
               "forme grave\"\r\nS72;Fracture\r\n")
        << 0 << 0 << 0 << true << true << 2 << QStringList{"A00", "Choléra; dit \"asiatique\"\r\nforme grave"}
        << QStringList{"1 : code", "2 : libellé"};
    QTest::newRow("tabs, LF only, no header")
        << QByteArray(
               "A00\tChol\xc3\xa9ra\nA01\tFi\xc3\xa8vre typho\xc3\xaf"
               "de\nS72\tFracture du f\xc3\xa9mur\n")
        << 0 << 1 << 2 << false << false << 3 << QStringList{"A00", "Choléra"} << QStringList{"Colonne 1", "Colonne 2"};
    QTest::newRow("spreadsheet export, commas and quotes")
        << QByteArray(
               "Code,Libell\xc3\xa9,Chapitre\r\nA00,\"Chol\xc3\xa9ra, forme grave\",I\r\n"
               "S72,Fracture du f\xc3\xa9mur,XIX\r\n")
        << 0 << 0 << 3 << true << true << 2 << QStringList{"A00", "Choléra, forme grave", "I"}
        << QStringList{"1 : Code", "2 : Libellé", "3 : Chapitre"};
}

void TestImportAssistant::detectionShownInTheControls() {
    QFETCH(QByteArray, list);
    QFETCH(int, encoding);
    QFETCH(int, lineEnd);
    QFETCH(int, separator);
    QFETCH(bool, quoted);
    QFETCH(bool, header);
    QFETCH(int, rows);
    QFETCH(QStringList, firstRow);
    QFETCH(QStringList, titles);
    WorkFolder folder;
    WorkFolder::WriteBytes("LISTE.TXT", list.toStdString());
    const auto assistant = ShowAssistant();
    QVERIFY(assistant != nullptr);
    QVERIFY(ChooseFile(*assistant, QStringLiteral("LISTE.TXT")));
    QCOMPARE(Control<QComboBox>(*assistant, "EncodingCombo")->currentIndex(), encoding);
    QCOMPARE(Control<QComboBox>(*assistant, "LineEndCombo")->currentIndex(), lineEnd);
    // Shown, not chosen: every line end ends a record.
    QVERIFY(!Control<QComboBox>(*assistant, "LineEndCombo")->isEnabled());
    QCOMPARE(Control<QComboBox>(*assistant, "SeparatorCombo")->currentIndex(), separator);
    QCOMPARE(Control<QCheckBox>(*assistant, "QuotedCheck")->isChecked(), quoted);
    QCOMPARE(Control<QCheckBox>(*assistant, "HeaderCheck")->isChecked(), header);
    auto* table = Control<QTableWidget>(*assistant, "PreviewTable");
    QCOMPARE(table->columnCount(), titles.size());
    QCOMPARE(table->rowCount(), rows);
    QStringList shown;
    for (int column = 0; column < table->columnCount(); ++column)
        shown << (table->item(0, column) != nullptr ? table->item(0, column)->text() : QString());
    QCOMPARE(shown, firstRow);
    QStringList offered;
    for (int column = 0; column < Control<QComboBox>(*assistant, "CodeColumnCombo")->count(); ++column)
        offered << Control<QComboBox>(*assistant, "CodeColumnCombo")->itemText(column);
    QCOMPARE(offered, titles);
    QCOMPARE(Control<QListWidget>(*assistant, "LabelColumnList")->count(), titles.size());
    QVERIFY(!Control<QLabel>(*assistant, "LayoutProblem")->isVisible());
}

void TestImportAssistant::previewFollowsTheSeparator() {
    // Tabs between the columns, commas inside the labels.
    WorkFolder folder;
    WorkFolder::WriteBytes("LISTE.TXT", "A00\tCholera, forme grave\tI\r\nA01\tFievre, typhoide\tI\r\n");
    const auto assistant = ShowAssistant();
    QVERIFY(assistant != nullptr);
    QVERIFY(ChooseFile(*assistant, QStringLiteral("LISTE.TXT")));
    auto* table = Control<QTableWidget>(*assistant, "PreviewTable");
    auto* separator = Control<QComboBox>(*assistant, "SeparatorCombo");
    QCOMPARE(table->columnCount(), 3);
    QCOMPARE(table->item(0, 1)->text(), QStringLiteral("Cholera, forme grave"));
    // The commas chosen from the keyboard, as a user does on the closed list.
    separator->setFocus();
    QTest::keyClick(separator, Qt::Key_Down);
    QCOMPARE(separator->currentIndex(), 3);
    QCOMPARE(table->columnCount(), 2);
    QCOMPARE(table->item(0, 0)->text(), QStringLiteral("A00\tCholera"));
    QCOMPARE(table->item(1, 1)->text(), QStringLiteral(" typhoide\tI"));
    QCOMPARE(Control<QComboBox>(*assistant, "CodeColumnCombo")->count(), 2);
    QCOMPARE(assistant->Request().layout.separator, ',');
    // The separator stays as chosen when another part changes.
    QTest::mouseClick(Control<QCheckBox>(*assistant, "HeaderCheck"), Qt::LeftButton, {},
                      QPoint(4, Control<QCheckBox>(*assistant, "HeaderCheck")->height() / 2));
    QCOMPARE(separator->currentIndex(), 3);
    QCOMPARE(table->rowCount(), 1);
    QCOMPARE(table->horizontalHeaderItem(0)->text(), QStringLiteral("1 : A00 Cholera"));
    // Back to the tabs: three columns again.
    QTest::keyClick(separator, Qt::Key_Up);
    QCOMPARE(separator->currentIndex(), 2);
    QCOMPARE(table->columnCount(), 3);
    QCOMPARE(table->item(0, 1)->text(), QStringLiteral("Fievre, typhoide"));
}

void TestImportAssistant::labelColumnsWanted() {
    WorkFolder folder;
    WorkFolder::WriteBytes("LISTE.TXT", kPipeList);
    const auto assistant = ShowAssistant();
    QVERIFY(assistant != nullptr);
    QVERIFY(ChooseFile(*assistant, QStringLiteral("LISTE.TXT")));
    auto* labels = Control<QListWidget>(*assistant, "LabelColumnList");
    QCOMPARE(labels->item(1)->checkState(), Qt::Checked);
    labels->item(1)->setCheckState(Qt::Unchecked);
    assistant->next();
    QCOMPARE(assistant->currentId(), static_cast<int>(TFImport::LayoutPage));
    QVERIFY(Control<QLabel>(*assistant, "LayoutProblem")->isVisible());
    QCOMPARE(Control<QLabel>(*assistant, "LayoutProblem")->text(),
             QStringLiteral("Cochez au moins une colonne du libellé."));
    labels->item(0)->setCheckState(Qt::Checked);
    assistant->next();
    QCOMPARE(assistant->currentId(), static_cast<int>(TFImport::TargetPage));
}

// The code column and the checked label columns the second page proposes, from 0.
std::pair<int, QList<int>> ProposedColumns(TFImport& assistant) {
    QList<int> labels;
    auto* list = Control<QListWidget>(assistant, "LabelColumnList");
    for (int row = 0; row < list->count(); ++row)
        if (list->item(row)->checkState() == Qt::Checked) labels << row;
    return {Control<QComboBox>(assistant, "CodeColumnCombo")->currentIndex(), labels};
}

void TestImportAssistant::kitListProposesItsCodeAndLongLabel() {
    // No header, '|' between a padded code, three type columns, a short label and the long one.
    WorkFolder folder;
    const auto assistant = ShowAssistant();
    QVERIFY(assistant != nullptr);
    QVERIFY(ChooseFile(*assistant, QStringLiteral(TALVANE_IMPORT_FIXTURES "/kit-atih-libcim10multi.txt")));
    QVERIFY(!Control<QCheckBox>(*assistant, "HeaderCheck")->isChecked());
    QCOMPARE(Control<QComboBox>(*assistant, "SeparatorCombo")->currentIndex(), 1);
    QCOMPARE(Control<QComboBox>(*assistant, "CodeColumnCombo")->count(), 6);
    QCOMPARE(ProposedColumns(*assistant), (std::pair<int, QList<int>>{0, {5}}));
    const ImportRequest request = assistant->Request();
    QCOMPARE(request.codeColumn, std::size_t{0});
    QCOMPARE(request.labelColumns, std::vector<std::size_t>{5});
}

void TestImportAssistant::headerBoxGuessesTheColumnsAgain() {
    // Named, the code is the second column; unnamed, the first record's "Ordre" and "Code" are
    // values like the others, and the row numbers come first among columns of short tokens.
    WorkFolder folder;
    WorkFolder::WriteBytes("LISTE.TXT",
                           "Ordre|Code|Libell\xc3\xa9\r\n1|A00|Chol\xc3\xa9ra\r\n2|A01|Fi\xc3\xa8vre typho\xc3\xaf"
                           "de\r\n3|A02|Autres salmonelloses\r\n");
    const auto assistant = ShowAssistant();
    QVERIFY(assistant != nullptr);
    QVERIFY(ChooseFile(*assistant, QStringLiteral("LISTE.TXT")));
    auto* header = Control<QCheckBox>(*assistant, "HeaderCheck");
    QVERIFY(header->isChecked());
    QCOMPARE(ProposedColumns(*assistant), (std::pair<int, QList<int>>{1, {2}}));
    // A label column checked by hand gives way to the guess once the header box changes.
    Control<QListWidget>(*assistant, "LabelColumnList")->item(0)->setCheckState(Qt::Checked);
    header->click();
    QVERIFY(!assistant->Request().layout.header);
    QCOMPARE(ProposedColumns(*assistant), (std::pair<int, QList<int>>{0, {2}}));
    QCOMPARE(Control<QTableWidget>(*assistant, "PreviewTable")->rowCount(), 4);
    header->click();
    QVERIFY(assistant->Request().layout.header);
    QCOMPARE(ProposedColumns(*assistant), (std::pair<int, QList<int>>{1, {2}}));
    QCOMPARE(Control<QTableWidget>(*assistant, "PreviewTable")->rowCount(), 3);
    const ImportRequest request = assistant->Request();
    QCOMPARE(request.codeColumn, std::size_t{1});
    QCOMPARE(request.labelColumns, std::vector<std::size_t>{2});
}

const QString kCcam = QStringLiteral(TALVANE_IMPORT_FIXTURES "/ccam-descriptive.xlsx");

QStringList Items(QComboBox* list) {
    QStringList items;
    for (int i = 0; i < list->count(); ++i) items << list->itemText(i);
    return items;
}

void TestImportAssistant::workbookShowsItsSheets() {
    // The CCAM as published: a presentation sheet, then the acts, a row for each activity.
    WorkFolder folder;
    WorkFolder::WriteBytes("LISTE.TXT", kPipeList);
    const auto assistant = ShowAssistant();
    QVERIFY(assistant != nullptr);
    QVERIFY(ChooseFile(*assistant, kCcam));
    auto* sheets = Control<QComboBox>(*assistant, "SheetCombo");
    QVERIFY(sheets->isVisible() && sheets->isEnabled());
    QCOMPARE(Items(sheets), (QStringList{QStringLiteral("Présentation"), QStringLiteral("CCAM")}));
    QCOMPARE(sheets->currentIndex(), 1);
    // The text's layout has no meaning for a workbook: disabled, and the tooltip says why.
    for (const char* name : {"EncodingCombo", "SeparatorCombo", "QuotedCheck"}) {
        auto* control = Control<QWidget>(*assistant, name);
        QVERIFY2(!control->isEnabled(), name);
        QVERIFY2(control->toolTip().contains(QStringLiteral("classeur")), name);
    }
    auto* header = Control<QCheckBox>(*assistant, "HeaderCheck");
    QVERIFY(header->isEnabled() && header->isChecked());
    // The preview as a text list's: the first row names the columns, the extension kept as shown.
    auto* preview = Control<QTableWidget>(*assistant, "PreviewTable");
    QCOMPARE(preview->rowCount(), 7);
    QCOMPARE(preview->columnCount(), 7);
    QCOMPARE(preview->horizontalHeaderItem(3)->text(), QStringLiteral("4 : Libellé long"));
    QCOMPARE(preview->item(0, 0)->text(), QStringLiteral("AAFA001"));
    QCOMPARE(preview->item(0, 1)->text(), QStringLiteral("00"));
    QCOMPARE(ProposedColumns(*assistant), (std::pair<int, QList<int>>{0, {3}}));
    const ImportRequest request = assistant->Request();
    QCOMPARE(request.sheet.number, std::size_t{2});
    QVERIFY(request.layout.header);

    // A text list after it: its own controls back, no sheet.
    assistant->back();
    QVERIFY(ChooseFile(*assistant, QStringLiteral("LISTE.TXT")));
    QVERIFY(!sheets->isVisible());
    QVERIFY(Control<QComboBox>(*assistant, "SeparatorCombo")->isEnabled());
    QVERIFY(Control<QCheckBox>(*assistant, "QuotedCheck")->isEnabled());
    QVERIFY(!Control<QWidget>(*assistant, "EncodingCombo")->toolTip().contains(QStringLiteral("classeur")));
    QCOMPARE(preview->rowCount(), 2);
    QCOMPARE(assistant->Request().sheet.number, std::size_t{0});
}

void TestImportAssistant::anotherSheetChosen() {
    WorkFolder folder;
    const auto assistant = ShowAssistant();
    QVERIFY(assistant != nullptr);
    QVERIFY(ChooseFile(*assistant, kCcam));
    auto* sheets = Control<QComboBox>(*assistant, "SheetCombo");
    auto* preview = Control<QTableWidget>(*assistant, "PreviewTable");
    // From the keyboard, as a user goes through the list.
    sheets->setFocus();
    QTest::keyClick(sheets, Qt::Key_Up);
    QCOMPARE(sheets->currentIndex(), 0);
    QCOMPARE(assistant->Request().sheet.number, std::size_t{1});
    // Prose in one column: no header, three rows.
    QVERIFY(!Control<QCheckBox>(*assistant, "HeaderCheck")->isChecked());
    QCOMPARE(preview->rowCount(), 3);
    QCOMPARE(preview->item(0, 0)->text(), QStringLiteral("CCAM descriptive à usage PMSI"));
    QTest::keyClick(sheets, Qt::Key_Down);
    QCOMPARE(assistant->Request().sheet.number, std::size_t{2});
    QVERIFY(Control<QCheckBox>(*assistant, "HeaderCheck")->isChecked());
    QCOMPARE(preview->rowCount(), 7);
    QCOMPARE(ProposedColumns(*assistant), (std::pair<int, QList<int>>{0, {3}}));
}

void TestImportAssistant::columnsReachTheRequest_data() {
    QTest::addColumn<int>("code");                   // the code column chosen, from 0
    QTest::addColumn<QList<int>>("checkedInOrder");  // label columns checked, in the order clicked
    QTest::addColumn<bool>("keepAccents");
    QTest::addColumn<QList<int>>("labels");  // the request's label columns
    // As found: the code's column by its name, the longest texts as the label.
    QTest::newRow("as found") << 0 << QList<int>{} << false << QList<int>{2};
    QTest::newRow("code second, labels fourth then first") << 1 << QList<int>{3, 0} << false << QList<int>{0, 2, 3};
    QTest::newRow("short label too, accents kept") << 0 << QList<int>{1} << true << QList<int>{1, 2};
}

void TestImportAssistant::columnsReachTheRequest() {
    QFETCH(int, code);
    QFETCH(QList<int>, checkedInOrder);
    QFETCH(bool, keepAccents);
    QFETCH(QList<int>, labels);
    WorkFolder folder;
    WorkFolder::WriteBytes("LISTE.TXT", "CODE|COURT|LONG|TYPE\r\nA00|Cholera|Cholera grave|C\r\n");
    const auto assistant = ShowAssistant();
    QVERIFY(assistant != nullptr);
    QVERIFY(ChooseFile(*assistant, QStringLiteral("LISTE.TXT")));
    Control<QComboBox>(*assistant, "CodeColumnCombo")->setCurrentIndex(code);
    for (const int column : checkedInOrder)
        Control<QListWidget>(*assistant, "LabelColumnList")->item(column)->setCheckState(Qt::Checked);
    Control<QCheckBox>(*assistant, "KeepAccentsCheck")->setChecked(keepAccents);
    assistant->next();
    Control<QRadioButton>(*assistant, "TargetProcedures")->click();

    const ImportRequest request = assistant->Request();
    QCOMPARE(request.sourcePath, QFile::encodeName(QDir::current().absoluteFilePath("LISTE.TXT")).toStdString());
    QCOMPARE(request.targetName, std::string("CDAM97.CSV"));
    QCOMPARE(request.layout.separator, '|');
    QVERIFY(request.layout.header);
    QCOMPARE(request.codeColumn, static_cast<std::size_t>(code));
    std::vector<std::size_t> expected;
    for (const int column : labels) expected.push_back(static_cast<std::size_t>(column));
    QCOMPARE(request.labelColumns, expected);
    QCOMPARE(request.form, keepAccents ? LabelForm::AsWritten : LabelForm::Capitals);
}

// Runs the import from the third page and waits for its end.
bool RunImport(TFImport& assistant) {
    assistant.next();
    return assistant.currentId() == TFImport::ImportPage &&
           QTest::qWaitFor([&] { return assistant.currentPage()->isComplete(); }, 30000);
}

void TestImportAssistant::importAndItsSummary() {
    // A code met twice, a row without a code, a letter Windows-1252 has not (ő: its nearest o),
    // and a sign with no nearest letter (an emoji: dropped).
    WorkFolder folder;
    WorkFolder::WriteBase("CIM97.CSV", kBase);
    WorkFolder::WriteBytes(
        "LISTE.TXT",
        "A00;Chol\xc3\xa9ra\r\n;Sans code\r\nA00;Chol\xc3\xa9ra encore\r\nB01;Erd\xc5\x91s \xf0\x9f\x98\x80\r\n");
    const auto assistant = ShowAssistant();
    QVERIFY(assistant != nullptr);
    QSignalSpy replaced(assistant.get(), &TFImport::BaseReplaced);
    QVERIFY(ChooseFile(*assistant, QStringLiteral("LISTE.TXT")));
    assistant->next();
    QVERIFY(RunImport(*assistant));
    QCOMPARE(WorkFolder::ReadBytes("CIM97.CSV").toStdString(),
             std::string("A00;CHOLERA\r\nA00;CHOLERA ENCORE\r\nB01;ERDOS\r\n"));
    QCOMPARE(replaced.size(), 1);
    QCOMPARE(replaced.front().front().toString(), QStringLiteral("CIM97.CSV"));
    QCOMPARE(Control<QProgressBar>(*assistant, "ImportProgress")->value(),
             Control<QProgressBar>(*assistant, "ImportProgress")->maximum());
    // The summary tells what the list held: the lines written out of those read, the one left out
    // for want of a code, the code met twice, the letter replaced, the sign dropped, the copy kept.
    const QString summary = Control<QPlainTextEdit>(*assistant, "SummaryText")->toPlainText();
    const QString copy = QStringLiteral("CIM97-%1.CSV").arg(QDate::currentDate().toString(Qt::ISODate));
    for (const QString& fact :
         {QStringLiteral("3 lignes écrites sur 4"), QStringLiteral("1 enregistrement sans code"),
          QStringLiteral("1 ligne reprend un code déjà écrit : A00"), QStringLiteral("1 caractère remplacé"),
          QStringLiteral("1 caractère supprimé"), QStringLiteral("« %1 »").arg(copy)})
        QVERIFY2(summary.contains(fact), qPrintable(fact + " not in: " + summary));
    QVERIFY(QFileInfo::exists(copy));
    // Done: "Terminer" closes it.
    QVERIFY(assistant->button(QWizard::FinishButton)->isEnabled());
    assistant->button(QWizard::FinishButton)->click();
    QVERIFY(!assistant->isVisible());
}

void TestImportAssistant::workbookImported() {
    WorkFolder folder;
    const auto assistant = ShowAssistant();
    QVERIFY(assistant != nullptr);
    QVERIFY(ChooseFile(*assistant, kCcam));
    assistant->next();
    Control<QRadioButton>(*assistant, "TargetProcedures")->click();
    QVERIFY(RunImport(*assistant));
    QCOMPARE(WorkFolder::ReadBytes("CDAM97.CSV").toStdString(),
             std::string("AAFA001;EXERESE DE LESION DU CERVEAU, PAR CRANIOTOMIE\r\n"
                         "EBLA003;POSE D'UN CATHETER VEINEUX CENTRAL, PAR VOIE JUGULAIRE\r\n"
                         "HHFA016;APPENDICECTOMIE, PAR ABORD DE LA FOSSE ILIAQUE\r\n"
                         "YYYY010;SUPPLEMENT POUR ANESTHESIE GENERALE CHEZ L'ENFANT\r\n"));
    const QString summary = Control<QPlainTextEdit>(*assistant, "SummaryText")->toPlainText();
    for (const QString& fact : {QStringLiteral("4 lignes écrites sur 7 enregistrements lus (feuille « CCAM »"),
                                QStringLiteral("3 lignes identiques à une ligne déjà écrite ignorées")})
        QVERIFY2(summary.contains(fact), qPrintable(fact + " not in: " + summary));
}

void TestImportAssistant::cancelStopsTheImport() {
    // A list long enough for the import to be under way when "Annuler" comes.
    WorkFolder folder;
    WorkFolder::WriteBase("CIM97.CSV", kBase);
    std::string list;
    for (int i = 0; i < 1500000; ++i) {
        const std::string number = std::to_string(i);
        list.append("C").append(number).append(";Libelle de la ligne ").append(number).append("\r\n");
    }
    WorkFolder::WriteBytes("LISTE.TXT", list);
    const QByteArray before = WorkFolder::ReadBytes("CIM97.CSV");
    const auto assistant = ShowAssistant();
    QVERIFY(assistant != nullptr);
    QSignalSpy replaced(assistant.get(), &TFImport::BaseReplaced);
    QVERIFY(ChooseFile(*assistant, QStringLiteral("LISTE.TXT")));
    assistant->next();
    assistant->next();
    QCOMPARE(assistant->currentId(), static_cast<int>(TFImport::ImportPage));
    QVERIFY(!assistant->currentPage()->isComplete());
    assistant->button(QWizard::CancelButton)->click();
    QVERIFY(!assistant->isVisible());
    QCOMPARE(replaced.size(), 0);
    QCOMPARE(WorkFolder::ReadBytes("CIM97.CSV"), before);
    QCOMPARE(QDir().entryList(QDir::Files | QDir::Hidden, QDir::Name),
             (QStringList{QStringLiteral("CIM97.CSV"), QStringLiteral("LISTE.TXT")}));
}

void TestImportAssistant::smallerBaseAskedFirst_data() {
    QTest::addColumn<int>("baseLines");  // of CIM97.CSV before the import of two records
    QTest::addColumn<int>("answer");     // QMessageBox::Yes or No; NoButton: no question is to come
    QTest::newRow("five lines, No") << 5 << static_cast<int>(QMessageBox::No);
    QTest::newRow("five lines, Yes") << 5 << static_cast<int>(QMessageBox::Yes);
    QTest::newRow("four lines: twice as many, asks nothing") << 4 << static_cast<int>(QMessageBox::NoButton);
}

void TestImportAssistant::smallerBaseAskedFirst() {
    QFETCH(int, baseLines);
    QFETCH(int, answer);
    WorkFolder folder;
    std::vector<std::string> base;
    for (int line = 0; line < baseLines; ++line) base.push_back("B0" + std::to_string(line) + ";ANCIENNE ENTREE");
    WorkFolder::WriteBase("CIM97.CSV", base);
    WorkFolder::WriteBytes("LISTE.TXT", kPipeList);
    const QByteArray before = WorkFolder::ReadBytes("CIM97.CSV");
    MessageBox::Recorder recorder;
    if (answer != QMessageBox::NoButton) recorder.Answer(static_cast<QMessageBox::StandardButton>(answer));
    const auto assistant = ShowAssistant();
    QVERIFY(assistant != nullptr);
    QSignalSpy replaced(assistant.get(), &TFImport::BaseReplaced);
    QVERIFY(ChooseFile(*assistant, QStringLiteral("LISTE.TXT")));
    assistant->next();
    QCOMPARE(assistant->TargetFileName(), QStringLiteral("CIM97.CSV"));
    QVERIFY(RunImport(*assistant));

    const QString status = Control<QLabel>(*assistant, "ImportStatus")->text();
    const QString summary = Control<QPlainTextEdit>(*assistant, "SummaryText")->toPlainText();
    const QString copy = QStringLiteral("CIM97-%1.CSV").arg(QDate::currentDate().toString(Qt::ISODate));
    if (answer == QMessageBox::NoButton) {
        QVERIFY(recorder.Boxes().empty());
    } else {
        QCOMPARE(recorder.Boxes().size(), std::size_t{1});
        const MessageBox::Message& question = recorder.Boxes().front();
        QCOMPARE(question.text, QStringLiteral("La nouvelle base « CIM97.CSV » n'aurait que 2 lignes ; celle qu'elle "
                                               "remplace en a 5. Remplacer quand même ?"));
        QCOMPARE(question.buttons, QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(question.defaultButton, QMessageBox::No);
        QVERIFY(question.overWindow);
    }
    if (answer == QMessageBox::No) {
        QCOMPARE(status, QStringLiteral("L'importation a été abandonnée : « CIM97.CSV » est restée telle quelle."));
        QCOMPARE(summary,
                 QStringLiteral("Raison : la nouvelle base n'aurait que 2 lignes ; celle qu'elle remplace en a 5."));
        QCOMPARE(replaced.size(), 0);
        QCOMPARE(WorkFolder::ReadBytes("CIM97.CSV"), before);
        QCOMPARE(QDir().entryList(QDir::Files | QDir::Hidden, QDir::Name),
                 (QStringList{QStringLiteral("CIM97.CSV"), QStringLiteral("LISTE.TXT")}));
    } else {
        QCOMPARE(status, QStringLiteral("« CIM97.CSV » a été écrite."));
        QVERIFY2(summary.startsWith(QStringLiteral("« CIM97.CSV » : 2 lignes écrites sur 2 enregistrements lus")),
                 qPrintable(summary));
        QCOMPARE(replaced.size(), 1);
        QCOMPARE(WorkFolder::ReadBytes("CIM97.CSV").toStdString(),
                 std::string("A00;CHOLERA\r\nS72;FRACTURE DU FEMUR\r\n"));
        QCOMPARE(WorkFolder::ReadBytes(copy.toLatin1().constData()), before);
    }
    QVERIFY(assistant->button(QWizard::FinishButton)->isEnabled());
}

void TestImportAssistant::realQuestionAnswered_data() {
    QTest::addColumn<QString>("pressed");  // a button's text, or a key
    QTest::addColumn<bool>("replaces");
    QTest::newRow("Oui") << "&Oui" << true;
    QTest::newRow("Non") << "&Non" << false;
    QTest::newRow("Enter: Non by default") << "Return" << false;
    QTest::newRow("Escape") << "Escape" << false;
    // The assistant closed while the question is on screen: the worker, woken, ends unanswered.
    QTest::newRow("Annuler meanwhile") << "Annuler" << false;
}

// The question of the real box, while the worker waits for it: its buttons in French, Enter and
// Escape for Non, and the assistant's own "Annuler" still stopping everything.
void TestImportAssistant::realQuestionAnswered() {
    QFETCH(QString, pressed);
    QFETCH(bool, replaces);
    WorkFolder folder;
    WorkFolder::WriteBase("CIM97.CSV", {"B00;UN", "B01;DEUX", "B02;TROIS", "B03;QUATRE", "B04;CINQ"});
    WorkFolder::WriteBytes("LISTE.TXT", kPipeList);
    const QByteArray before = WorkFolder::ReadBytes("CIM97.CSV");
    const auto assistant = ShowAssistant();
    QVERIFY(assistant != nullptr);
    QVERIFY(ChooseFile(*assistant, QStringLiteral("LISTE.TXT")));
    assistant->next();
    QStringList shown;
    // The box comes once the worker has read the list: looked for until it is there.
    QTimer answerer;
    connect(&answerer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) return;
        answerer.stop();
        for (QAbstractButton* button : box->buttons()) shown << button->text();
        if (pressed == QLatin1String("Annuler")) {
            assistant->reject();
            QVERIFY(!assistant->isVisible());
            QTest::keyClick(box, Qt::Key_Escape);
            return;
        }
        if (pressed == QLatin1String("Return") || pressed == QLatin1String("Escape")) {
            QTest::keyClick(box, pressed == QLatin1String("Return") ? Qt::Key_Return : Qt::Key_Escape);
            return;
        }
        for (QAbstractButton* button : box->buttons())
            if (button->text() == pressed) button->click();
    });
    answerer.start(10);
    assistant->next();
    QCOMPARE(assistant->currentId(), static_cast<int>(TFImport::ImportPage));
    // Closed, the assistant has no page left to be complete: it is gone, and so is the box.
    const bool closed = pressed == QLatin1String("Annuler");
    QVERIFY(QTest::qWaitFor(
        [&] {
            return closed ? !assistant->isVisible() && QApplication::activeModalWidget() == nullptr
                          : assistant->currentPage()->isComplete();
        },
        30000));
    shown.sort();
    QCOMPARE(shown, (QStringList{QStringLiteral("&Non"), QStringLiteral("&Oui")}));
    if (replaces) {
        QCOMPARE(WorkFolder::ReadBytes("CIM97.CSV").toStdString(),
                 std::string("A00;CHOLERA\r\nS72;FRACTURE DU FEMUR\r\n"));
    } else {
        QCOMPARE(WorkFolder::ReadBytes("CIM97.CSV"), before);
        QCOMPARE(QDir().entryList(QDir::Files | QDir::Hidden, QDir::Name),
                 (QStringList{QStringLiteral("CIM97.CSV"), QStringLiteral("LISTE.TXT")}));
    }
}

void TestImportAssistant::failureNamesTheFile_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("reason");
    QTest::newRow("a folder in the base's place") << "AUTRE.CSV"
                                                  << "c'est un dossier, pas un fichier";
    QTest::newRow("a folder without write access") << "CIM97.CSV"
                                                   << "permission refusée";
}

void TestImportAssistant::failureNamesTheFile() {
    QFETCH(QString, target);
    QFETCH(QString, reason);
    if (target == QLatin1String("CIM97.CSV") && ::geteuid() == 0)
        QSKIP("run as root, which writes in a folder whatever its mode");
    WorkFolder folder;
    WorkFolder::WriteBase("CIM97.CSV", kBase);
    WorkFolder::WriteBytes("LISTE.TXT", kPipeList);
    QVERIFY(QDir().mkdir(QStringLiteral("AUTRE.CSV")));
    const auto assistant = ShowAssistant();
    QVERIFY(assistant != nullptr);
    QSignalSpy replaced(assistant.get(), &TFImport::BaseReplaced);
    QVERIFY(ChooseFile(*assistant, QStringLiteral("LISTE.TXT")));
    assistant->next();
    Control<QLineEdit>(*assistant, "OtherNameEdit")->setFocus();
    QTest::keyClicks(Control<QLineEdit>(*assistant, "OtherNameEdit"), target);
    const QString here = QDir::currentPath();
    QVERIFY(QFile::setPermissions(here, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    const bool ended = RunImport(*assistant);
    QFile::setPermissions(here, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QVERIFY(ended);
    QCOMPARE(replaced.size(), 0);
    QCOMPARE(Control<QLabel>(*assistant, "ImportStatus")->text(),
             QStringLiteral("L'importation a échoué : « %1 » est restée telle quelle.").arg(target));
    QCOMPARE(Control<QPlainTextEdit>(*assistant, "SummaryText")->toPlainText(),
             QStringLiteral("Fichier : %1\nDossier : %2\nRaison : %3").arg(target, here, reason));
    QCOMPARE(WorkFolder::ReadBytes("CIM97.CSV").toStdString(), std::string("A00;CHOLERA\r\nS72;FRACTURE DU FEMUR\r\n"));
}

void TestImportAssistant::accessKeysOfEachPage_data() {
    QTest::addColumn<QString>("list");
    QTest::newRow("a text list") << QStringLiteral("LISTE.TXT");
    // Its sheets shown, the text's controls disabled.
    QTest::newRow("a workbook") << QStringLiteral(TALVANE_IMPORT_FIXTURES "/ccam-descriptive.xlsx");
}

void TestImportAssistant::accessKeysOfEachPage() {
    QFETCH(QString, list);
    WorkFolder folder;
    WorkFolder::WriteBytes("LISTE.TXT", kPipeList);
    const auto assistant = ShowAssistant();
    QVERIFY(assistant != nullptr);
    for (int page = TFImport::FilePage; page <= TFImport::TargetPage; ++page) {
        QCOMPARE(assistant->currentId(), page);
        // Every letter of the page in front leads to one control: its labels, buttons and boxes,
        // and the assistant's buttons on show.
        QList<QKeySequence> letters;
        QStringList owners;
        const auto note = [&](const QString& caption, const QString& owner) {
            const QKeySequence key = AccessKey(caption);
            if (key.isEmpty()) return;
            QVERIFY2(!letters.contains(key), qPrintable(owner + " and " + owners.value(letters.indexOf(key))));
            letters << key;
            owners << owner;
        };
        for (QAbstractButton* button : assistant->findChildren<QAbstractButton*>())
            if (button->isVisible()) note(button->text(), button->objectName());
        for (QLabel* label : assistant->currentPage()->findChildren<QLabel*>())
            if (label->isVisible() && label->buddy() != nullptr) note(label->text(), label->objectName());
        // Every field can be reached from the keyboard: a label carries its letter, or it is the
        // field of a choice that carries one.
        for (QWidget* field : assistant->currentPage()->findChildren<QWidget*>()) {
            if (qobject_cast<QLineEdit*>(field) == nullptr && qobject_cast<QComboBox*>(field) == nullptr &&
                qobject_cast<QAbstractItemView*>(field) == nullptr)
                continue;
            // Only the page's own fields a user can change: not the parts Qt builds inside them, nor
            // one that only shows what was found.
            if (!field->isVisible() || !field->isEnabled() || field->objectName().isEmpty() ||
                field->objectName().startsWith("qt_"))
                continue;
            bool labelled = false;
            for (QLabel* label : assistant->currentPage()->findChildren<QLabel*>())
                labelled = labelled || (label->buddy() == field && !AccessKey(label->text()).isEmpty());
            if (field->objectName() == QLatin1String("OtherNameEdit"))
                labelled = !AccessKey(Control<QRadioButton>(*assistant, "TargetOther")->text()).isEmpty();
            QVERIFY2(labelled, qPrintable(field->objectName()));
        }
        if (page == TFImport::FilePage)
            QVERIFY(ChooseFile(*assistant, list));
        else if (page == TFImport::LayoutPage)
            assistant->next();
    }
}

void TestImportAssistant::accentsNoteFollowsTheBox() {
    WorkFolder folder;
    WorkFolder::WriteBytes("LISTE.TXT", kPipeList);
    const auto assistant = ShowAssistant();
    QVERIFY(assistant != nullptr);
    QVERIFY(ChooseFile(*assistant, QStringLiteral("LISTE.TXT")));
    auto* keep = Control<QCheckBox>(*assistant, "KeepAccentsCheck");
    auto* note = Control<QLabel>(*assistant, "AccentsNote");
    QVERIFY(!keep->isChecked());
    QVERIFY(!note->isVisible());
    const QPoint box(4, keep->height() / 2);
    QTest::mouseClick(keep, Qt::LeftButton, {}, box);
    QVERIFY(keep->isChecked());
    QVERIFY(note->isVisible());
    QVERIFY(note->text().contains(QStringLiteral("Ignorer les accents")));
    QTest::mouseClick(keep, Qt::LeftButton, {}, box);
    QVERIFY(!note->isVisible());
}

void TestImportAssistant::menuEntryOpensTheAssistant() {
    WorkFolder folder;
    WorkFolder::WriteBase("CIM97.CSV", kBase);
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    // Its place: among the base commands, before the separator and "Quitter".
    const QList<QAction*> entries = Control<QMenu>(form, "Fichier1")->actions();
    const qsizetype at = entries.indexOf(Control<QAction>(form, "Importerunebase1"));
    QVERIFY(at > entries.indexOf(Control<QMenu>(form, "DossiersRecents1")->menuAction()));
    QVERIFY(at < entries.indexOf(Control<QAction>(form, "Quitter1")));
    QCOMPARE(entries.at(at + 1), Control<QAction>(form, "Modifierunebase1"));
    QCOMPARE(entries.at(at + 2), Control<QAction>(form, "Restaurerunebase1"));
    QVERIFY(entries.at(at + 3)->isSeparator());
    QCOMPARE(Control<QAction>(form, "Importerunebase1")->text(), QStringLiteral("&Importer une base..."));

    QPointer<TFImport> shown;
    bool modal = false;
    QTimer::singleShot(0, [&] {
        shown = qobject_cast<TFImport*>(QApplication::activeModalWidget());
        if (shown == nullptr) return;
        modal = shown->isModal() && shown->parentWidget() == &form;
        shown->reject();
    });
    Control<QAction>(form, "Importerunebase1")->trigger();
    QVERIFY(shown == nullptr);  // gone with the command
    QVERIFY(modal);
    QCOMPARE(form.State().BaseLineCount, static_cast<int>(kBase.size()));
}

QTEST_MAIN(TestImportAssistant)
#include "tst_import_assistant.moc"
