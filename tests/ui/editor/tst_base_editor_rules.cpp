// The base editor's rules that do not depend on how the platform routes keys: its access keys
// against the main window's, the bases it offers, the codes it refuses, a base it cannot read,
// and the filter comparing as the main window's searches do.

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

#include <map>

#include "BaseEditor.h"
#include "WindowTestSupport.h"

namespace {

const std::vector<std::string> kBase = {"A00;CHOLERA", "S72;FRACTURE DU F\xC9MUR", "S73;LUXATION DE LA HANCHE"};

QStringList ShownCodes(BaseEditor& editor) {
    QStringList codes;
    QAbstractItemModel* model = Control<QTableView>(editor, "Entrees")->model();
    for (int row = 0; row < model->rowCount(); ++row) codes << model->index(row, 0).data().toString();
    return codes;
}

}  // namespace

class TestBaseEditorRules : public QObject {
    Q_OBJECT

private slots:
    void accessKeysClashWithNothing();
    void basesOffered();
    void refusedCodes_data();
    void refusedCodes();
    void unreadableBase();
    void saveRefused();
    void foreignLineEndsAreTold();
    void questionAnswered_data();
    void questionAnswered();
    void filterFollowsTheMainWindowsAccents_data();
    void filterFollowsTheMainWindowsAccents();
    void savedOnlyWhenChanged();
};

// Alt with the letter of the Edition page's button, and the letter of the Fichier menu's entry,
// lead nowhere else: no other control, toolbar button, page, menu or menu entry carries them.
void TestBaseEditorRules::accessKeysClashWithNothing() {
    WorkFolder folder;
    WorkFolder::WriteBase("CIM97.CSV", kBase);
    TForm1 form;
    std::multimap<QKeySequence, QString> window;  // every access key of the window, with whose it is
    const auto note = [](std::multimap<QKeySequence, QString>& keys, const QString& text) {
        const QKeySequence key = QKeySequence::mnemonic(text);
        if (!key.isEmpty()) keys.emplace(key, text);
    };
    for (QAbstractButton* button : form.findChildren<QAbstractButton*>()) note(window, button->text());
    for (QLabel* label : form.findChildren<QLabel*>())
        if (label->buddy() != nullptr) note(window, label->text());
    for (QAction* action : Control<QToolBar>(form, "ToolBar1")->actions()) note(window, action->iconText());
    QTabWidget* pages = Control<QTabWidget>(form, "PageControl1");
    for (int i = 0; i < pages->count(); ++i) note(window, pages->tabText(i));
    for (QAction* action : form.menuBar()->actions()) note(window, action->text());
    const QString button = Control<QPushButton>(form, "BModifierBase")->text();
    QCOMPARE(QKeySequence::mnemonic(button), QKeySequence(Qt::ALT | Qt::Key_M));
    QCOMPARE(window.count(QKeySequence::mnemonic(button)), std::size_t{1});

    std::multimap<QKeySequence, QString> menu;
    for (QAction* action : Control<QMenu>(form, "Fichier1")->actions()) note(menu, action->text());
    const QString entry = Control<QAction>(form, "Modifierunebase1")->text();
    QCOMPARE(entry, QStringLiteral("&Modifier une base..."));
    QCOMPARE(menu.count(QKeySequence::mnemonic(entry)), std::size_t{1});
}

// The diagnostics and the procedures, present or not, then the other files of the folder that
// may be bases; never the answers.
void TestBaseEditorRules::basesOffered() {
    WorkFolder folder;
    WorkFolder::WriteBase("CIM97.CSV", kBase);
    WorkFolder::WriteBase("OUT.CSV", kBase);
    WorkFolder::WriteBase("AUTRE.CSV", {"X;Y"});
    WorkFolder::WriteBase("notes.txt", {"X;Y"});
    WorkFolder::WriteBase("Ancienne.csv", {"X;Y"});
    MessageBox::Recorder boxes;
    BaseEditor editor(QStringLiteral("AUTRE.CSV"), Folding::None);
    QComboBox* bases = Control<QComboBox>(editor, "CBase");
    QStringList offered;
    for (int i = 0; i < bases->count(); ++i) offered << bases->itemData(i).toString();
    QCOMPARE(offered, (QStringList{"CIM97.CSV", "CDAM97.CSV", "AUTRE.CSV", "Ancienne.csv"}));
    QCOMPARE(bases->currentData().toString(), QStringLiteral("AUTRE.CSV"));
    QCOMPARE(ShownCodes(editor), QStringList{"X"});
    QCOMPARE(boxes.Boxes().size(), std::size_t{0});
}

void TestBaseEditorRules::refusedCodes_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("said");
    QTest::newRow("empty") << ""
                           << "Le code est vide.";
    QTest::newRow("spaces") << "   "
                            << "Le code est vide.";
    // The field drops them as it enters them, as the query fields do.
    QTest::newRow("only characters the base cannot hold") << "\u4E2D"
                                                          << "Le code est vide.";
    QTest::newRow("semicolon") << "S72;1"
                               << "Le code « S72;1 » contient un point-virgule, qui sépare le code du libellé.";
    QTest::newRow("inner space, in lower case") << "s72.9 x"
                                                << "Le code « S72.9 X » contient une espace.";
}

// A refused code adds and changes nothing, and the box says why and which base it stays out of.
void TestBaseEditorRules::refusedCodes() {
    QFETCH(QString, code);
    QFETCH(QString, said);
    WorkFolder folder;
    WorkFolder::WriteBase("CIM97.CSV", kBase);
    MessageBox::Recorder boxes;
    BaseEditor editor(QStringLiteral("CIM97.CSV"), Folding::None);
    Control<QLineEdit>(editor, "ECode")->setText(code);
    Control<QLineEdit>(editor, "ELibelle")->setText(QStringLiteral("NOUVEAU"));
    Control<QPushButton>(editor, "BAjouter")->click();
    Control<QPushButton>(editor, "BModifier")->click();
    QCOMPARE(boxes.Boxes().size(), std::size_t{2});
    for (const MessageBox::Message& box : boxes.Boxes()) {
        QCOMPARE(box.text, said);
        QCOMPARE(box.details, QStringLiteral("Rien n'est écrit dans la base « CIM97.CSV » : corrigez le code."));
    }
    QCOMPARE(ShownCodes(editor), (QStringList{"A00", "S72", "S73"}));
    QVERIFY(!editor.IsModified());
}

// A base that cannot be read: the box names it, its folder and why; nothing can be changed.
void TestBaseEditorRules::unreadableBase() {
    WorkFolder folder;
    WorkFolder::WriteBase("CIM97.CSV", kBase);
    QVERIFY(QDir().mkdir(QStringLiteral("CDAM97.CSV")));
    MessageBox::Recorder boxes;
    BaseEditor editor(QStringLiteral("CDAM97.CSV"), Folding::None);
    QCOMPARE(boxes.Boxes().size(), std::size_t{1});
    const MessageBox::Message& box = boxes.Boxes().front();
    QCOMPARE(box.text, QStringLiteral("La base « CDAM97.CSV » ne peut pas être lue : elle ne peut pas être modifiée."));
    QVERIFY2(box.details.contains(QStringLiteral("Fichier : CDAM97.CSV")), qPrintable(box.details));
    QVERIFY2(box.details.contains(QDir::toNativeSeparators(QDir::currentPath())), qPrintable(box.details));
    QVERIFY2(box.details.contains(QStringLiteral("Raison : ")), qPrintable(box.details));
    for (const char* name : {"BAjouter", "BModifier", "BSupprimer", "BEnregistrer"})
        QVERIFY2(!Control<QPushButton>(editor, name)->isEnabled(), name);
    QCOMPARE(ShownCodes(editor), QStringList{});
    // The base that can be read is one choice away.
    Control<QComboBox>(editor, "CBase")->setCurrentIndex(0);
    QCOMPARE(ShownCodes(editor), (QStringList{"A00", "S72", "S73"}));
    QVERIFY(Control<QPushButton>(editor, "BAjouter")->isEnabled());
}

// A base that cannot be replaced: the box names it, its folder and why; the changes stay in the
// window, still to be saved, and nothing is left beside the base.
void TestBaseEditorRules::saveRefused() {
    WorkFolder folder;
    WorkFolder::WriteBase("CIM97.CSV", kBase);
    MessageBox::Recorder boxes;
    BaseEditor editor(QStringLiteral("CIM97.CSV"), Folding::None);
    Control<QPushButton>(editor, "BSupprimer")->click();
    QVERIFY(editor.IsModified());
    // A folder has taken the base's place meanwhile.
    QVERIFY(QFile::remove(QStringLiteral("CIM97.CSV")));
    QVERIFY(QDir().mkdir(QStringLiteral("CIM97.CSV")));
    QVERIFY(!editor.BEnregistrerClick());
    QCOMPARE(boxes.Boxes().size(), std::size_t{1});
    const MessageBox::Message& box = boxes.Boxes().front();
    QVERIFY2(box.text.startsWith(QStringLiteral("La base « CIM97.CSV » n'a pas pu être enregistrée")),
             qPrintable(box.text));
    QVERIFY2(box.details.contains(QStringLiteral("Fichier : CIM97.CSV")), qPrintable(box.details));
    QVERIFY2(box.details.contains(QDir::toNativeSeparators(QDir::currentPath())), qPrintable(box.details));
    QVERIFY2(box.details.contains(QStringLiteral("Raison : ")) && !box.details.endsWith(QStringLiteral("Raison : ")),
             qPrintable(box.details));
    QVERIFY(editor.IsModified());
    QCOMPARE(editor.windowTitle(), QStringLiteral("CIM97.CSV* - Modifier une base"));
    QCOMPARE(QDir().entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"CIM97.CSV"});
}

// A base with LF line ends reads as one line: the editor says so as it opens it, and shows that
// one entry.
void TestBaseEditorRules::foreignLineEndsAreTold() {
    WorkFolder folder;
    WorkFolder::WriteBytes("CIM97.CSV", "A00;CHOLERA\nS72;FRACTURE\n");
    MessageBox::Recorder boxes;
    BaseEditor editor(QStringLiteral("CIM97.CSV"), Folding::None);
    QCOMPARE(boxes.Boxes().size(), std::size_t{1});
    QVERIFY2(boxes.Boxes().front().text.contains(QStringLiteral("fins de ligne Unix")),
             qPrintable(boxes.Boxes().front().text));
    QVERIFY2(boxes.Boxes().front().details.contains(QDir::toNativeSeparators(QDir::currentPath())),
             qPrintable(boxes.Boxes().front().details));
    QCOMPARE(ShownCodes(editor), QStringList{"A00"});
}

void TestBaseEditorRules::questionAnswered_data() {
    QTest::addColumn<QString>("pressed");  // a button's text, or a key
    QTest::addColumn<int>("answer");
    QTest::newRow("Enregistrer") << "&Enregistrer" << int(QMessageBox::Save);
    QTest::newRow("Ne pas enregistrer") << "&Ne pas enregistrer" << int(QMessageBox::Discard);
    QTest::newRow("Annuler") << "Annuler" << int(QMessageBox::Cancel);
    QTest::newRow("Enter") << "Return" << int(QMessageBox::Save);
    QTest::newRow("Escape") << "Escape" << int(QMessageBox::Cancel);
}

// The question of the real box: its buttons in French, Enter for the default, Escape to cancel.
void TestBaseEditorRules::questionAnswered() {
    QFETCH(QString, pressed);
    QFETCH(int, answer);
    QStringList shown;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) return;
        for (QAbstractButton* button : box->buttons()) shown << button->text();
        if (pressed == QLatin1String("Return") || pressed == QLatin1String("Escape")) {
            QTest::keyClick(box, pressed == QLatin1String("Return") ? Qt::Key_Return : Qt::Key_Escape);
            return;
        }
        for (QAbstractButton* button : box->buttons())
            if (button->text() == pressed) button->click();
    });
    const QMessageBox::StandardButton chosen =
        MessageBox::Ask(nullptr, QMessageBox::Question, QStringLiteral("Talvane"), QStringLiteral("Enregistrer ?"), {},
                        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
    shown.sort();
    QCOMPARE(shown, (QStringList{"&Enregistrer", "&Ne pas enregistrer", "Annuler"}));
    QCOMPARE(int(chosen), answer);
}

void TestBaseEditorRules::filterFollowsTheMainWindowsAccents_data() {
    QTest::addColumn<bool>("ignoreAccents");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("accents kept, plain") << false << "femur" << QStringList{};
    QTest::newRow("accents kept, accented") << false << "fémur" << QStringList{"S72"};
    QTest::newRow("accents ignored, plain") << true << "femur" << QStringList{"S72"};
    QTest::newRow("across the semicolon") << false << "3;lux" << QStringList{"S73"};
}

// The editor opened from the main window compares as its searches do, "Ignorer les accents"
// included.
void TestBaseEditorRules::filterFollowsTheMainWindowsAccents() {
    QFETCH(bool, ignoreAccents);
    QFETCH(QString, typed);
    QFETCH(QStringList, shown);
    WorkFolder folder;
    WorkFolder::WriteBase("CIM97.CSV", kBase);
    TForm1 form;
    Control<QAction>(form, "IgnorerAccents1")->setChecked(ignoreAccents);
    Control<QAction>(form, "Modifierunebase1")->trigger();
    auto* editor = form.findChild<BaseEditor*>();
    QVERIFY(editor != nullptr);
    TypeText(Control<QLineEdit>(*editor, "EFiltre"), typed);
    QCOMPARE(ShownCodes(*editor), shown);
    Control<QAction>(form, "IgnorerAccents1")->setChecked(false);
}

// "Enregistrer" has something to write only after a change: a base saved unchanged would only
// gain a dated twin. The count under the filter speaks French: one entry, several entries.
void TestBaseEditorRules::savedOnlyWhenChanged() {
    WorkFolder folder;
    WorkFolder::WriteBase("CIM97.CSV", kBase);
    MessageBox::Recorder boxes;
    BaseEditor editor(QStringLiteral("CIM97.CSV"), Folding::None);
    auto* save = Control<QPushButton>(editor, "BEnregistrer");
    QVERIFY(!save->isEnabled());
    QVERIFY(editor.BEnregistrerClick());
    QCOMPARE(QDir().entryList(QDir::Files), QStringList{"CIM97.CSV"});
    QCOMPARE(Control<QLabel>(editor, "LCompte")->text(), QStringLiteral("3 entrées"));
    TypeText(Control<QLineEdit>(editor, "EFiltre"), QStringLiteral("LUX"));
    QCOMPARE(Control<QLabel>(editor, "LCompte")->text(), QStringLiteral("1 entrée sur 3"));

    Control<QPushButton>(editor, "BSupprimer")->click();
    QVERIFY(save->isEnabled());
    save->click();
    QVERIFY(!save->isEnabled());
    QCOMPARE(QDir().entryList(QDir::Files).size(), 2);  // the base and its dated copy
    QCOMPARE(Control<QLabel>(editor, "LCompte")->text(), QStringLiteral("0 entrée sur 2"));
    QVERIFY(boxes.Boxes().empty());
}

QTEST_MAIN(TestBaseEditorRules)
#include "tst_base_editor_rules.moc"
