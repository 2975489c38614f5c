// The windows that open the list of changes, offscreen: the import assistant's last page once a
// base was replaced, and the base editor once a save kept the replaced base; neither offers it
// when no base was replaced.

#include <QLineEdit>
#include <QTableView>

#include "BaseChangesWindow.h"
#include "BaseEditor.h"
#include "ImportAssistant.h"
#include "WindowTestSupport.h"

namespace {

// The window of changes a click on the opener's "Voir les changements" opened: its rows on show
// in the three groups, each as codes joined by spaces.
QStringList OpenedChanges(QWidget& opener) {
    auto* button = Control<QPushButton>(opener, "BVoirChangements");
    if (!button->isVisible()) return {QStringLiteral("(no button)")};
    button->click();
    const QList<BaseChangesWindow*> windows = opener.findChildren<BaseChangesWindow*>();
    if (windows.size() != 1 || !windows.front()->isVisible()) return {QStringLiteral("(no window)")};
    QStringList groups;
    for (const char* name : {"TNouveaux", "TSupprimes", "TModifies"}) {
        QAbstractItemModel* model = Control<QTableView>(*windows.front(), name)->model();
        QStringList codes;
        for (int row = 0; row < model->rowCount(); ++row) codes << model->index(row, 0).data().toString();
        groups << codes.join(QLatin1Char(' '));
    }
    return groups;
}

// Runs the whole import of LISTE.TXT into the diagnostics: true once it has ended.
bool Import(TFImport& assistant) {
    Control<QLineEdit>(assistant, "FileEdit")->setText(QStringLiteral("LISTE.TXT"));
    assistant.next();
    assistant.next();
    assistant.next();
    return assistant.currentId() == TFImport::ImportPage &&
           QTest::qWaitFor([&] { return assistant.currentPage()->isComplete(); }, 30000);
}

}  // namespace

class TestChangesOpeners : public QObject {
    Q_OBJECT

private slots:
    void importAssistant_data();
    void importAssistant();
    void baseEditor();
};

void TestChangesOpeners::importAssistant_data() {
    QTest::addColumn<bool>("baseBefore");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("a base replaced") << true << QStringList({"A01", "A00", "S72"});
    QTest::newRow("a base created") << false << QStringList({"(no button)"});
}

void TestChangesOpeners::importAssistant() {
    QFETCH(bool, baseBefore);
    QFETCH(QStringList, shown);
    WorkFolder folder;
    if (baseBefore) WorkFolder::WriteBase("CIM97.CSV", {"A00;CHOLERA", "S72;FRACTURE DU FEMUR"});
    WorkFolder::WriteBytes("LISTE.TXT", "CODE|LIBELLE\r\nA01|Typhoïde\r\nS72|Fracture du col du fémur\r\n");
    TFImport assistant;
    assistant.show();
    QVERIFY(QTest::qWaitForWindowExposed(&assistant));
    QVERIFY(Import(assistant));
    // The summary's last sentence says what changed from the base replaced.
    const QString summary = Control<QPlainTextEdit>(assistant, "SummaryText")->toPlainText();
    QCOMPARE(summary.endsWith(
                 QStringLiteral("1 code nouveau, 1 supprimé, 1 libellé modifié par rapport à l'ancienne base.")),
             baseBefore);
    QCOMPARE(OpenedChanges(assistant), shown);
}

void TestChangesOpeners::baseEditor() {
    WorkFolder folder;
    WorkFolder::WriteBase("CIM97.CSV", {"A00;CHOLERA", "S72;FRACTURE DU FEMUR"});
    BaseEditor editor(QStringLiteral("CIM97.CSV"), Folding::None);
    editor.SetReplacementDay(QDate(2026, 12, 14));
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    QVERIFY(!Control<QPushButton>(editor, "BVoirChangements")->isVisible());
    Control<QLineEdit>(editor, "ECode")->setText(QStringLiteral("B15"));
    Control<QLineEdit>(editor, "ELibelle")->setText(QStringLiteral("HEPATITE A"));
    Control<QPushButton>(editor, "BAjouter")->click();
    QVERIFY(!Control<QPushButton>(editor, "BVoirChangements")->isVisible());
    QVERIFY(editor.BEnregistrerClick());
    QVERIFY(QFileInfo::exists(QStringLiteral("CIM97-2026-12-14.CSV")));
    QCOMPARE(OpenedChanges(editor), QStringList({"B15", "", ""}));
    // A change after the save: the button goes with the message of the save.
    Control<QLineEdit>(editor, "ECode")->setText(QStringLiteral("B16"));
    Control<QPushButton>(editor, "BAjouter")->click();
    QVERIFY(!Control<QPushButton>(editor, "BVoirChangements")->isVisible());
}

QTEST_MAIN(TestChangesOpeners)
#include "tst_changes_openers.moc"
