// The folder of the bases, from the Fichier menu, as a desktop delivers keys: the folder shown
// in the file manager, another folder of bases chosen in Qt's folder dialog, the recent folders;
// and no folder typed into the window's file dialogs (/proc, /dev) freezes the window.

#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QUrl>

#include <unistd.h>

#include <functional>
#include <memory>

#include "RecentFolders.h"
#include "WindowSettings.h"
#include "XcbTestSupport.h"

namespace {

// The folder the window starts in: three diagnoses, five procedures.
const std::vector<std::string> kDiagnostics = {"A00;CHOLERA", "A01;FIEVRES TYPHOIDE", "S72;FRACTURE DU FEMUR"};
const std::vector<std::string> kProcedures = {"AA01;ACTE UN", "AA02;ACTE DEUX", "AA03;ACTE TROIS", "AA04;ACTE QUATRE",
                                              "AA05;ACTE CINQ"};
// Last year's folder: its own counts.
const std::vector<std::string> kOtherDiagnostics = {"B00;UN",   "B01;DEUX", "B02;TROIS", "B03;QUATRE",
                                                    "B04;CINQ", "B05;SIX",  "B06;SEPT"};

QString Native(const QString& path) { return QDir::toNativeSeparators(path); }

void WriteFile(const QString& path, const std::vector<std::string>& lines) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    for (const std::string& line : lines) file.write((line + "\r\n").c_str());
}

// Types a path key by key through the platform into the window with the focus.
void TypePath(QWidget* window, const QString& path) {
    for (const QChar ch : path) {
        if (ch == QLatin1Char('/'))
            Press(window, Qt::Key_Slash);
        else
            QTest::keyClick(window->windowHandle(), ch.toLatin1());
    }
}

// Moves the pointer, through the platform, from the first field onto the frame of the base
// buttons, beside the buttons: the window's hint panel then shows the frame's hint.
void PointAtBaseFrame(TForm1& form) {
    const QPoint frame =
        Control<QGroupBox>(form, "RBase")->mapTo(&form, QPoint(10, Control<QGroupBox>(form, "RBase")->height() - 8));
    QCOMPARE(form.childAt(frame), Control<QGroupBox>(form, "RBase"));
    QTest::mouseMove(form.windowHandle(), Control<UpperCaseEdit>(form, "Trouve1")
                                              ->mapTo(&form, Control<UpperCaseEdit>(form, "Trouve1")->rect().center()));
    QTest::mouseMove(form.windowHandle(), frame);
}

// Drives the file dialog a command opens, from within the dialog's own event loop: once a dialog
// of that name is active, its file-name field focused and emptied, `drive` gets it. A dialog
// still open afterwards is rejected, so that the checks after the command report it.
class DialogDriver : public QObject {
public:
    DialogDriver(const QString& name, std::function<void(QFileDialog*)> drive) : name_(name), drive_(std::move(drive)) {
        timer_.setInterval(10);
        connect(&timer_, &QTimer::timeout, this, &DialogDriver::Poll);
        timer_.start();
    }
    // The dialog came up and was handed over.
    bool reached() const { return reached_; }

private:
    void Poll() {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) return;
        timer_.stop();
        if (dialog->objectName() != name_ || !QTest::qWaitForWindowActive(dialog)) return dialog->reject();
        auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (edit == nullptr) return dialog->reject();
        edit->setFocus();
        if (!QTest::qWaitFor([&] { return QApplication::focusWidget() == edit; })) return dialog->reject();
        Press(dialog, Qt::Key_A, Qt::ControlModifier);
        Press(dialog, Qt::Key_Backspace);
        reached_ = true;
        drive_(dialog);
        if (dialog->isVisible()) dialog->reject();
    }

    QString name_;
    std::function<void(QFileDialog*)> drive_;
    QTimer timer_;
    bool reached_ = false;
};

// Types a folder into the dialog and confirms it with Return, as a user does; the completion
// list that typing opens takes a first Return for itself.
void ChooseFolder(QFileDialog* dialog, const QString& folder) {
    TypePath(dialog, folder);
    auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (edit->text() != folder) return;
    for (int i = 0; i < 3; ++i) {
        Press(dialog, Qt::Key_Return);
        if (QTest::qWaitFor([dialog] { return !dialog->isVisible(); }, 200)) return;
    }
}

}  // namespace

class TestFolders : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void changeFolder_data();
    void changeFolder();
    void recentFolders();
    void openTheFolderInTheFileManager();
    void typedSystemFoldersDoNotFreeze_data();
    void typedSystemFoldersDoNotFreeze();

private:
    std::unique_ptr<WorkFolder> folder_;
    QString start_;  // the folder the window starts in
};

void TestFolders::initTestCase() { VerifyPlatform(); }

void TestFolders::init() {
    talvane::WindowSettings().remove(QStringLiteral("dossiers"));
    folder_ = std::make_unique<WorkFolder>();
    WorkFolder::WriteBase("CIM97.CSV", kDiagnostics);
    WorkFolder::WriteBase("CDAM97.CSV", kProcedures);
    start_ = QDir::currentPath();
}

void TestFolders::cleanup() { folder_.reset(); }

void TestFolders::changeFolder_data() {
    QTest::addColumn<QString>("content");  // what the chosen folder holds
    QTest::addColumn<bool>("changes");
    QTest::addColumn<QString>("says");  // the box's text when the folder is refused
    const QString cannotRead = QStringLiteral("Le fichier de données ne peut pas être lu");
    QTest::newRow("both bases") << "both" << true << "";
    QTest::newRow("the diagnostics base alone") << "diagnostics" << true << "";
    QTest::newRow("no CIM97.CSV") << "procedures" << false << QString::fromUtf8(kCannotOpenText);
    QTest::newRow("CIM97.CSV is a folder") << "folder named CIM97.CSV" << false << cannotRead;
    QTest::newRow("unreadable folder") << "unreadable" << false << cannotRead;
}

void TestFolders::changeFolder() {
    QFETCH(QString, content);
    QFETCH(bool, changes);
    QFETCH(QString, says);
    if (content == QLatin1String("unreadable") && ::geteuid() == 0)
        QSKIP("run as root, which reads a folder whatever its mode");
    QTemporaryDir other;
    QVERIFY(other.isValid());
    const QString chosen = QDir(other.path()).filePath(QStringLiteral("annee-derniere"));
    QVERIFY(QDir().mkpath(chosen));
    if (content == QLatin1String("both") || content == QLatin1String("diagnostics") ||
        content == QLatin1String("unreadable"))
        WriteFile(QDir(chosen).filePath(QStringLiteral("CIM97.CSV")), kOtherDiagnostics);
    if (content == QLatin1String("both") || content == QLatin1String("procedures"))
        WriteFile(QDir(chosen).filePath(QStringLiteral("CDAM97.CSV")), kProcedures);
    if (content == QLatin1String("folder named CIM97.CSV")) QVERIFY(QDir(chosen).mkdir(QStringLiteral("CIM97.CSV")));
    if (content == QLatin1String("unreadable"))
        QVERIFY(QFile::setPermissions(chosen, QFileDevice::WriteOwner | QFileDevice::ExeOwner));

    const auto form = ShowForm();
    QVERIFY(form != nullptr);
    QCOMPARE(Control<QGroupBox>(*form, "RBase")->toolTip(), Native(start_));
    QCOMPARE(Control<QGroupBox>(*form, "RBase")->statusTip(), Native(start_));
    PointAtBaseFrame(*form);
    QTRY_COMPARE(form->StatusPanelText(2), Native(start_));
    // The procedures selected: a change of folder selects the diagnostics.
    QTest::mouseClick(Control<QRadioButton>(*form, "RB2"), Qt::LeftButton);
    QCOMPARE(form->State().BaseLineCount, static_cast<int>(kProcedures.size()));
    // The answers of a search on show, a row chosen.
    Control<UpperCaseEdit>(*form, "Trouve1")->setText(QStringLiteral("ACTE"));
    Press(form.get(), Qt::Key_Return);
    QCOMPARE(form->GridModel()->rowCount(), static_cast<int>(kProcedures.size()));
    auto* grid = Control<ResultGridView>(*form, "Grid1");
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(form->GridModel()->index(1, 2)).center());
    QCOMPARE(Control<QLabel>(*form, "CCode")->text(), QStringLiteral("AA02"));
    const QString heading = form->ResultHeading();
    QCOMPARE(heading, QString::fromUtf8("ACTE — Actes (CDAM97.CSV) — 5 réponses"));
    PressKeys(form.get(), {"Alt+R"});

    talvane::MessageBox::Recorder boxes;
    DialogDriver driver(QStringLiteral("FolderDialog"), [&](QFileDialog* dialog) { ChooseFolder(dialog, chosen); });
    PressKeys(form.get(), {"F10", "H"});
    QFile::setPermissions(chosen, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QVERIFY2(driver.reached(), "no folder dialog");
    QVERIFY(QApplication::activeModalWidget() == nullptr);
    QVERIFY(!form->ApplicationEnding());
    QVERIFY(form->isVisible());

    const QStringList recent = talvane::RecentFolders::Load(talvane::WindowSettings()).Folders();
    if (changes) {
        QCOMPARE(boxes.Boxes().size(), std::size_t{0});
        // The answers of the folder left are gone, as after a search that found nothing there.
        QCOMPARE(form->StatusPanelText(2), QString::fromUtf8("La page « Résultat » a été vidée : les bases sont "
                                                             "maintenant celles du dossier %1.")
                                               .arg(Native(chosen)));
        QCOMPARE(form->GridModel()->rowCount(), 1);
        QCOMPARE(form->GridModel()->CellText(0, 1), QString());
        QCOMPARE(form->GridModel()->CellText(0, 2), QString());
        QCOMPARE(form->State().ResultCount, 0);
        QVERIFY(!Control<QAction>(*form, "ExporterReponses1")->isEnabled());
        QCOMPARE(Control<NoAutoSelectEdit>(*form, "Compteur")->text(), QString());
        QCOMPARE(Control<QLabel>(*form, "CCode")->text(), QString());
        QCOMPARE(Control<QLabel>(*form, "ExcluTxt")->text(), QString());
        QCOMPARE(Control<HighlightLabel>(*form, "RTextLong")->text(),
                 QStringLiteral("Cliquez sur une ligne pour en voir le libellé complet"));
        QCOMPARE(Control<HighlightLabel>(*form, "RTextLong")->toolTip(), QString());
        QCOMPARE(form->ResultHeading(), QString());
        QCOMPARE(QDir::currentPath(), chosen);
        QVERIFY(Control<QRadioButton>(*form, "RB1")->isChecked());
        QCOMPARE(form->State().CurrentSourceFile, std::string("CIM97.CSV"));
        QCOMPARE(form->State().BaseLineCount, static_cast<int>(kOtherDiagnostics.size()));
        QCOMPARE(Control<QGroupBox>(*form, "RBase")->toolTip(), Native(chosen));
        QCOMPARE(Control<QGroupBox>(*form, "RBase")->statusTip(), Native(chosen));
        PointAtBaseFrame(*form);
        QTRY_COMPARE(form->StatusPanelText(2), Native(chosen));
        QCOMPARE(recent, (QStringList{chosen, start_}));
    } else {
        QCOMPARE(boxes.Boxes().size(), std::size_t{1});
        QCOMPARE(boxes.Boxes().front().text, says);
        QVERIFY2(boxes.Boxes().front().details.contains(Native(chosen)), qPrintable(boxes.Boxes().front().details));
        QVERIFY2(boxes.Boxes().front().details.contains(QStringLiteral("CIM97.CSV")),
                 qPrintable(boxes.Boxes().front().details));
        QCOMPARE(QDir::currentPath(), start_);
        // Nothing changed: the answers stay on show.
        QCOMPARE(form->GridModel()->rowCount(), static_cast<int>(kProcedures.size()));
        QCOMPARE(Control<NoAutoSelectEdit>(*form, "Compteur")->text(), QString::number(kProcedures.size()));
        QCOMPARE(Control<QLabel>(*form, "CCode")->text(), QStringLiteral("AA02"));
        QCOMPARE(form->ResultHeading(), heading);
        QVERIFY(Control<QAction>(*form, "ExporterReponses1")->isEnabled());
        QVERIFY(Control<QRadioButton>(*form, "RB2")->isChecked());
        QCOMPARE(form->State().CurrentSourceFile, std::string("CDAM97.CSV"));
        QCOMPARE(form->State().BaseLineCount, static_cast<int>(kProcedures.size()));
        QCOMPARE(Control<QGroupBox>(*form, "RBase")->toolTip(), Native(start_));
        QVERIFY(recent.isEmpty());
    }
    // The window goes on: a search runs in the folder in use ("0" is in every code).
    Control<UpperCaseEdit>(*form, "Trouve1")->setText(QStringLiteral("0"));
    Press(form.get(), Qt::Key_Return);
    QCOMPARE(Control<QTabWidget>(*form, "PageControl1")->currentWidget(), Control<QWidget>(*form, "TabSheet2"));
    QCOMPARE(Control<NoAutoSelectEdit>(*form, "Compteur")->text(),
             QString::number(changes ? kOtherDiagnostics.size() : kProcedures.size()));
}

void TestFolders::recentFolders() {
    QTemporaryDir other;
    QVERIFY(other.isValid());
    const QString gone = QDir(other.path()).filePath(QStringLiteral("R&D"));
    QVERIFY(QDir().mkpath(gone));
    WriteFile(QDir(gone).filePath(QStringLiteral("CIM97.CSV")), kOtherDiagnostics);

    const auto form = ShowForm();
    QVERIFY(form != nullptr);
    // Nothing chosen yet: the submenu holds one entry, disabled.
    PressKeys(form.get(), {"F10", "R"});
    QTRY_VERIFY(Control<QMenu>(*form, "DossiersRecents1")->isVisible());
    QCOMPARE(Control<QMenu>(*form, "DossiersRecents1")->actions().size(), 1);
    QCOMPARE(Control<QMenu>(*form, "DossiersRecents1")->actions().front()->text(), QStringLiteral("(aucun)"));
    QVERIFY(!Control<QMenu>(*form, "DossiersRecents1")->actions().front()->isEnabled());
    Press(QApplication::activePopupWidget(), Qt::Key_Escape);
    Press(QApplication::activePopupWidget(), Qt::Key_Escape);
    QTRY_VERIFY(QApplication::activePopupWidget() == nullptr);

    talvane::MessageBox::Recorder boxes;
    DialogDriver driver(QStringLiteral("FolderDialog"), [&](QFileDialog* dialog) { ChooseFolder(dialog, gone); });
    PressKeys(form.get(), {"F10", "H"});
    QVERIFY(driver.reached());
    QCOMPARE(QDir::currentPath(), gone);
    Control<UpperCaseEdit>(*form, "Trouve1")->setText(QStringLiteral("B0"));
    Press(form.get(), Qt::Key_Return);
    QCOMPARE(Control<NoAutoSelectEdit>(*form, "Compteur")->text(), QString::number(kOtherDiagnostics.size()));

    // The folder in use first, its path with the ampersand shown as such; back to the start folder.
    PressKeys(form.get(), {"F10", "R"});
    QTRY_VERIFY(Control<QMenu>(*form, "DossiersRecents1")->isVisible());
    QStringList shown;
    for (QAction* entry : Control<QMenu>(*form, "DossiersRecents1")->actions()) shown << entry->text();
    QCOMPARE(shown,
             (QStringList{QString(Native(gone)).replace(QStringLiteral("&"), QStringLiteral("&&")), Native(start_)}));
    QVERIFY(Control<QMenu>(*form, "DossiersRecents1")->actions().front()->isChecked());
    QCOMPARE(Control<QMenu>(*form, "DossiersRecents1")->activeAction(),
             Control<QMenu>(*form, "DossiersRecents1")->actions().front());
    PressKeys(QApplication::activePopupWidget(), {"Down", "Return"});
    QCOMPARE(QDir::currentPath(), start_);
    // The answers of the folder left go with it.
    QCOMPARE(form->StatusPanelText(2), QString::fromUtf8("La page « Résultat » a été vidée : les bases sont "
                                                         "maintenant celles du dossier %1.")
                                           .arg(Native(start_)));
    QCOMPARE(form->GridModel()->rowCount(), 1);
    QCOMPARE(form->GridModel()->CellText(0, 1), QString());
    QCOMPARE(Control<NoAutoSelectEdit>(*form, "Compteur")->text(), QString());
    QCOMPARE(form->State().BaseLineCount, static_cast<int>(kDiagnostics.size()));
    QCOMPARE(Control<QGroupBox>(*form, "RBase")->toolTip(), Native(start_));
    QCOMPARE(talvane::RecentFolders::Load(talvane::WindowSettings()).Folders(), (QStringList{start_, gone}));

    // A folder that has gone away: the box, and the folder leaves the list.
    QVERIFY(QDir(gone).removeRecursively());
    PressKeys(form.get(), {"F10", "R"});
    QTRY_VERIFY(Control<QMenu>(*form, "DossiersRecents1")->isVisible());
    PressKeys(QApplication::activePopupWidget(), {"Down", "Return"});
    QCOMPARE(boxes.Boxes().size(), std::size_t{1});
    QCOMPARE(boxes.Boxes().front().text, QString::fromUtf8(kCannotOpenText));
    QVERIFY2(boxes.Boxes().front().details.contains(Native(gone)), qPrintable(boxes.Boxes().front().details));
    QCOMPARE(QDir::currentPath(), start_);
    QVERIFY(!form->ApplicationEnding());
    QCOMPARE(talvane::RecentFolders::Load(talvane::WindowSettings()).Folders(), QStringList{start_});
}

void TestFolders::openTheFolderInTheFileManager() {
    QTemporaryDir bin;
    QVERIFY(bin.isValid());
    const QByteArray path = qgetenv("PATH");
    const auto restorePath = qScopeGuard([&] { qputenv("PATH", path); });
    const auto form = ShowForm();
    QVERIFY(form != nullptr);

    // No program to open folders with: a box names the folder. It is the real box, over the window,
    // which the user closes with Enter.
    {
        BoxesAnsweredByKey boxes;  // finds xdotool while the PATH still has it
        qputenv("PATH", QFile::encodeName(bin.path()));
        PressKeys(form.get(), {"F10", "D"});
        QVERIFY(!boxes.stuck());
        QCOMPARE(boxes.met().size(), std::size_t{1});
        const BoxesAnsweredByKey::Met& box = boxes.met().front();
        QVERIFY(box.keySent);
        QVERIFY(box.overWindow);
        QVERIFY(box.onlyOk);
        QCOMPARE(box.icon, QMessageBox::Warning);
        QCOMPARE(box.caption, QStringLiteral("Talvane"));
        QCOMPARE(box.text,
                 QStringLiteral("Le dossier des bases n'a pas pu être ouvert dans le gestionnaire de fichiers."));
        QVERIFY2(box.details.contains(Native(start_)), qPrintable(box.details));
        QVERIFY(QApplication::activeModalWidget() == nullptr);
        QTRY_VERIFY(form->isActiveWindow());
    }

    // The desktop's opener gets the folder's URL.
    const QString opened = bin.filePath(QStringLiteral("opened"));
    QFile opener(bin.filePath(QStringLiteral("xdg-open")));
    QVERIFY(opener.open(QIODevice::WriteOnly));
    opener.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1.part' && mv '%1.part' '%1'\n")
                     .arg(opened)
                     .toLocal8Bit());
    opener.close();
    QVERIFY(opener.setPermissions(opener.permissions() | QFileDevice::ExeOwner));
    qputenv("PATH", QFile::encodeName(bin.path()) + ':' + path);
    talvane::MessageBox::Recorder boxes;
    PressKeys(form.get(), {"F10", "D"});
    QTRY_VERIFY(QFileInfo::exists(opened));
    QFile written(opened);
    QVERIFY(written.open(QIODevice::ReadOnly));
    const QList<QByteArray> arguments = written.readAll().trimmed().split('\n');
    QCOMPARE(arguments.size(), 1);
    const QUrl url = QUrl::fromEncoded(arguments.front());
    QVERIFY(url.isLocalFile());
    QCOMPARE(url.toLocalFile(), start_);
    QCOMPARE(boxes.Boxes().size(), std::size_t{0});
}

void TestFolders::typedSystemFoldersDoNotFreeze_data() {
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("dialog");
    QTest::newRow("PDF save dialog") << QStringList{"F10", "E"} << "ExportPdfDialog";
    QTest::newRow("folder dialog") << QStringList{"F10", "H"} << "FolderDialog";
}

void TestFolders::typedSystemFoldersDoNotFreeze() {
    QFETCH(QStringList, keys);
    QFETCH(QString, dialog);
    const auto form = ShowForm();
    QVERIFY(form != nullptr);
    // Runs as long as the window's thread takes its events.
    int ticks = 0;
    QTimer ticker;
    ticker.setInterval(10);
    connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start();

    QStringList typed;
    DialogDriver driver(dialog, [&](QFileDialog* shown) {
        auto* edit = shown->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        auto* model = shown->findChild<QFileSystemModel*>();
        if (model == nullptr) return;
        QStringList loaded;
        connect(model, &QFileSystemModel::directoryLoaded, shown, [&](const QString& path) { loaded << path; });
        for (const QString& folder : {QStringLiteral("/proc/"), QStringLiteral("/dev/")}) {
            Press(shown, Qt::Key_A, Qt::ControlModifier);
            TypePath(shown, folder);
            typed << edit->text();
            // The completion lists the folder: its entries come in, with their icons and types.
            if (!QTest::qWaitFor([&] { return loaded.contains(QDir::cleanPath(folder)); })) return;
            const int before = ticks;
            if (!QTest::qWaitFor([&] { return ticks >= before + 20; })) return;
        }
        Press(shown, Qt::Key_Escape);
        if (shown->isVisible()) Press(shown, Qt::Key_Escape);  // the first one closed the completion list
    });
    PressKeys(form.get(), keys);
    QVERIFY(driver.reached());
    QCOMPARE(typed, (QStringList{"/proc/", "/dev/"}));
    QVERIFY(QApplication::activeModalWidget() == nullptr);
    const int after = ticks;
    QTRY_VERIFY(ticks > after);
}

QTEST_MAIN(TestFolders)
#include "tst_folders_xcb.moc"
