// « Restaurer une base précédente » as a desktop delivers the pointer and the keys: the entry
// reached through F10 and the entry's access key, a copy chosen with the pointer, Alt+R, the question
// answered with Return, and Escape closing the dialog; the main window counts the base again.

#include <QDate>
#include <QTreeWidget>

#include "RestoreDialog.h"
#include "XcbTestSupport.h"

namespace {

// A screenshot of the whole screen where TALVANE_SCREENSHOTS names a folder, for a look by eye.
void Screenshot(const QString& name) {
    const QString folder = qEnvironmentVariable("TALVANE_SCREENSHOTS");
    if (folder.isEmpty()) return;
    QProcess::execute(QStringLiteral("import"),
                      {QStringLiteral("-window"), QStringLiteral("root"), folder + QLatin1Char('/') + name});
}

}  // namespace

class TestRestoreXcb : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { VerifyPlatform(); }
    void restoredWithPointerAndKeys();
};

void TestRestoreXcb::restoredWithPointerAndKeys() {
    WorkFolder folder;
    WorkFolder::WriteBase("CIM97.CSV", {"A00;CHOLERA SAI", "A02;SALMONELLOSE", "B15;HEPATITE A"});
    WorkFolder::WriteBase("CIM97-2026-12-14-2.CSV", {"A00;CHOLERA"});
    WorkFolder::WriteBase("CIM97-2026-12-14.CSV",
                          {"A00;CHOLERA", "A01;FIEVRE TYPHOIDE", "B15;HEPATITE A", "S72;FRACTURE"});
    WorkFolder::WriteBase("CDAM97.CSV", {"AAFA001;ACTE"});
    const std::unique_ptr<TForm1> form = ShowForm();
    QVERIFY(form != nullptr);
    QCOMPARE(form->State().BaseLineCount, 3);

    BoxesAnsweredByKey boxes;
    QString said;
    QString chosen;
    bool closedByEscape = false;
    ModalDriver<RestoreDialog> driver([&](RestoreDialog* dialog) {
        auto* list = Control<QTreeWidget>(*dialog, "TCopies");
        QTreeWidgetItem* second = list->topLevelItem(1);
        if (second == nullptr) return;
        if (!ClickWithPointer(list->viewport(), list->visualItemRect(second).center())) return;
        if (!QTest::qWaitFor([&] { return list->currentItem() == second; })) return;
        chosen = second->text(3);
        Screenshot(QStringLiteral("restore-dialog.png"));
        if (!Xdo({QStringLiteral("key"), QStringLiteral("alt+r")})) return;
        auto* message = Control<QLabel>(*dialog, "LMessage");
        if (!QTest::qWaitFor([&] { return !message->text().isEmpty(); }, 20000)) return;
        said = message->text();
        Screenshot(QStringLiteral("restore-done.png"));
        if (!Xdo({QStringLiteral("key"), QStringLiteral("Escape")})) return;
        closedByEscape = QTest::qWaitFor([&] { return !dialog->isVisible(); });
    });
    // F10 opens the menu « Fichier » (Alt+F is the toolbar's « Fonte »), S (« Re&staurer ») the dialog.
    QVERIFY(Xdo({QStringLiteral("key"), QStringLiteral("F10")}));
    QVERIFY(QTest::qWaitFor([&] { return Control<QMenu>(*form, "Fichier1")->isVisible(); }));
    QVERIFY(Xdo({QStringLiteral("key"), QStringLiteral("s")}));
    QVERIFY(QTest::qWaitFor([&] { return driver.reached() && QApplication::activeModalWidget() == nullptr; }, 40000));

    QCOMPARE(chosen, QStringLiteral("CIM97-2026-12-14.CSV"));
    QVERIFY(closedByEscape);
    QCOMPARE(boxes.met().size(), std::size_t{1});
    QCOMPARE(boxes.met().front().text,
             QStringLiteral("Remettre la copie « CIM97-2026-12-14.CSV » (copie du 14/12/2026, "
                            "4 lignes) à la place de la base « CIM97.CSV » ?"));
    QVERIFY(boxes.met().front().keySent);
    const QString kept =
        QStringLiteral("CIM97-%1.CSV").arg(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    QVERIFY2(said.contains(QStringLiteral("La base remplacée est gardée sous « %1 ».").arg(kept)), qPrintable(said));
    QCOMPARE(WorkFolder::ReadBytes("CIM97.CSV"),
             QByteArray("A00;CHOLERA\r\nA01;FIEVRE TYPHOIDE\r\nB15;HEPATITE A\r\nS72;FRACTURE\r\n"));
    QCOMPARE(WorkFolder::ReadBytes(kept.toLatin1().constData()),
             QByteArray("A00;CHOLERA SAI\r\nA02;SALMONELLOSE\r\nB15;HEPATITE A\r\n"));
    QCOMPARE(form->State().BaseLineCount, 4);
}

QTEST_MAIN(TestRestoreXcb)
#include "tst_restore_xcb.moc"
