// The import assistant's pages, offscreen: the file refused on its page with the reason, the
// names a base may take, the access keys of every page, the French buttons, the menu entry.

#include <QCheckBox>
#include <QComboBox>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTimer>
#include <QTranslator>

#include <sys/stat.h>
#include <unistd.h>

#include "ImportAssistant.h"
#include "WindowTestSupport.h"

namespace {

// Drives the import assistant page by page in a temporary folder, and checks both what its
// controls show and what is left on disk. ShowAssistant puts it on screen, ChooseFile takes it
// past the file page, next() leads on to the layout and target pages, and RunImport starts the
// import and waits for its end. Moving on is itself a check, since a page that refuses its input
// stays in front. Tests that stop at the target page import nothing, and the last one opens the
// assistant from the main form's menu instead.
const std::vector<std::string> kBase = {"A00;CHOLERA", "S72;FRACTURE DU FEMUR"};

// A small list of our own, pipe-separated with a header, as the yearly lists come.
const char* const kPipeList = "CODE|LIBELLE\r\nA00|Choléra\r\nS72|Fracture du fémur\r\n";

// Writes a file of the working folder.
void WriteFile(const char* name, const std::string& bytes) { WorkFolder::WriteBytes(name, bytes); }

// The assistant on screen over nothing, on its first page.
std::unique_ptr<TFImport> ShowAssistant() {
    auto assistant = std::make_unique<TFImport>();
    assistant->show();
    // Gives null rather than using QVERIFY, whose bare return does not compile in a function with
    // a result. The callers check for it.
    if (!QTest::qWaitForWindowExposed(assistant.get())) return nullptr;
    return assistant;
}

// Types `path` into the first page and goes on: true when the second page came.
bool ChooseFile(TFImport& assistant, const QString& path) {
    Control<QLineEdit>(assistant, "FileEdit")->setText(path);
    // QWizard validates the page in front before leaving it, so a refused file shows as an
    // unchanged currentId.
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
    void accessKeysOfEachPage();
    void accentsNoteFollowsTheBox();
    void menuEntryOpensTheAssistant();

private:
    // installTranslator keeps a pointer and does not take ownership, so the translator has to live
    // as long as the tests do.
    QTranslator french_;
};

void TestImportAssistant::initTestCase() {
    // Qt's own texts in French, as the program loads them.
    QVERIFY(french_.load(QStringLiteral("qtbase_fr"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)));
    // Done once, before any test builds an assistant, so that the wizard's own buttons get their
    // French texts from the start.
    QCoreApplication::installTranslator(&french_);
}

void TestImportAssistant::frenchButtons() {
    WorkFolder folder;
    WriteFile("LISTE.TXT", kPipeList);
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
}

void TestImportAssistant::refusedFiles() {
    QFETCH(QString, path);
    QFETCH(QString, says);
    if (path == QLatin1String("FERME.CSV") && ::geteuid() == 0)
        QSKIP("run as root, which reads a file whatever its mode");
    WorkFolder folder;
    QVERIFY(QDir().mkdir(QStringLiteral("DOSSIER")));
    WriteFile("FERME.CSV", kPipeList);
    QVERIFY(QFile::setPermissions(QStringLiteral("FERME.CSV"), QFileDevice::WriteOwner));
    QCOMPARE(::mkfifo("TUBE", 0600), 0);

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
    WriteFile("LISTE.TXT", kPipeList);
    QVERIFY(ChooseFile(*assistant, QStringLiteral("LISTE.TXT")));
    QVERIFY(!problem->isVisible());
}

void TestImportAssistant::targetNames_data() {
    QTest::addColumn<QString>("target");  // "diagnostics", "procedures" or the name typed
    QTest::addColumn<QString>("name");    // the base written, when accepted
    QTest::addColumn<QString>("says");    // the reason, when refused
    QTest::newRow("diagnostics") << "diagnostics"
                                 << "CIM97.CSV"
                                 << "";
    QTest::newRow("procedures") << "procedures"
                                << "CDAM97.CSV"
                                << "";
    QTest::newRow("a new base") << "CIM2026.CSV"
                                << "CIM2026.CSV"
                                << "";
    QTest::newRow("spaces around") << "  AUTRE.CSV "
                                   << "AUTRE.CSV"
                                   << "";
    QTest::newRow("nothing typed") << ""
                                   << ""
                                   << "Donnez le nom du fichier";
    QTest::newRow("another folder") << "../CIM97.CSV"
                                    << ""
                                    << "donnez un nom sans « / »";
    QTest::newRow("a path") << "/tmp/CIM97.CSV"
                            << ""
                            << "donnez un nom sans « / »";
    QTest::newRow("the folder itself") << ".."
                                       << ""
                                       << "donnez un nom sans « / »";
    QTest::newRow("the answers") << "OUT.CSV"
                                 << ""
                                 << "garde les réponses de la dernière recherche";
    QTest::newRow("the answers, lower case") << "out.csv"
                                             << ""
                                             << "garde les réponses de la dernière recherche";
}

void TestImportAssistant::targetNames() {
    QFETCH(QString, target);
    QFETCH(QString, name);
    QFETCH(QString, says);
    WorkFolder folder;
    WorkFolder::WriteBase("CIM97.CSV", kBase);
    WriteFile("LISTE.TXT", kPipeList);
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
        QVERIFY2(note.contains(QFileInfo::exists(name) ? QStringLiteral("nom daté") : QStringLiteral("sera créée")),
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

void TestImportAssistant::accessKeysOfEachPage() {
    WorkFolder folder;
    WriteFile("LISTE.TXT", kPipeList);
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
            // Only the page's own fields: not the parts Qt builds inside them.
            if (!field->isVisible() || field->objectName().isEmpty() || field->objectName().startsWith("qt_"))
                continue;
            bool labelled = false;
            for (QLabel* label : assistant->currentPage()->findChildren<QLabel*>())
                labelled = labelled || (label->buddy() == field && !AccessKey(label->text()).isEmpty());
            if (field->objectName() == QLatin1String("OtherNameEdit"))
                labelled = !AccessKey(Control<QRadioButton>(*assistant, "TargetOther")->text()).isEmpty();
            QVERIFY2(labelled, qPrintable(field->objectName()));
        }
        if (page == TFImport::FilePage)
            QVERIFY(ChooseFile(*assistant, QStringLiteral("LISTE.TXT")));
        else if (page == TFImport::LayoutPage)
            assistant->next();
    }
}

void TestImportAssistant::accentsNoteFollowsTheBox() {
    WorkFolder folder;
    WriteFile("LISTE.TXT", kPipeList);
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
    QVERIFY(entries.at(at + 1)->isSeparator());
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
