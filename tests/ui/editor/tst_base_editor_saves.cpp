// The editor's save among the other writers of its base: a base another writer wrote since the
// window read it is asked about, each answer doing what it says; a base another writer holds is
// refused with the holder named.

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

#include <chrono>

#include "BaseEditor.h"
#include "BaseLock.h"
#include "BaseReplace.h"
#include "WindowTestSupport.h"

namespace {

const std::vector<std::string> kBase = {"A00;CHOLERA", "S72;FRACTURE DU F\xC9MUR", "S73;LUXATION DE LA HANCHE"};
// The window's base once its first entry is deleted.
const QByteArray kEdited = "S72;FRACTURE DU F\xC9MUR\r\nS73;LUXATION DE LA HANCHE\r\n";
// What another writer put in its place meanwhile.
const QByteArray kOthers = "A00;CHOLERA\r\nB01;VARICELLE\r\n";
const QByteArray kFirst = "A00;CHOLERA\r\nS72;FRACTURE DU F\xC9MUR\r\nS73;LUXATION DE LA HANCHE\r\n";

QStringList ShownCodes(BaseEditor& editor) {
    QStringList codes;
    QAbstractItemModel* model = Control<QTableView>(editor, "Entrees")->model();
    for (int row = 0; row < model->rowCount(); ++row) codes << model->index(row, 0).data().toString();
    return codes;
}

// Another writer replaces the base, as an import does.
void WrittenByAnother() {
    BaseReplace other;
    QVERIFY2(other.Begin("CIM97.CSV", BaseWriter::Import), other.Error().c_str());
    QVERIFY(other.Append(kOthers.toStdString()));
    QVERIFY2(other.Commit("2026-12-14"), other.Error().c_str());
    QCOMPARE(QString::fromStdString(other.KeptCopy()), QStringLiteral("CIM97-2026-12-14.CSV"));
}

QStringList FolderEntries() {
    return QDir().entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

}  // namespace

class TestBaseEditorSaves : public QObject {
    Q_OBJECT

private slots:
    void changedOnDisk_data();
    void changedOnDisk();
    void heldByAnother();
};

void TestBaseEditorSaves::changedOnDisk_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<QByteArray>("base");  // on disk afterwards
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<bool>("modified");
    QTest::addColumn<QStringList>("files");
    const QStringList two = {"CIM97-2026-12-14.CSV", "CIM97.CSV"};
    QTest::newRow("Recharger") << int(QMessageBox::Reset) << false << kOthers << QStringList{"A00", "B01"} << false
                               << two;
    QTest::newRow("Enregistrer quand même")
        << int(QMessageBox::Ignore) << true << kEdited << QStringList{"S72", "S73"} << false
        << QStringList{"CIM97-2026-12-14-2.CSV", "CIM97-2026-12-14.CSV", "CIM97.CSV"};
    QTest::newRow("Annuler") << int(QMessageBox::Cancel) << false << kOthers << QStringList{"S72", "S73"} << true
                             << two;
}

// The window's changes over a base an import replaced since it was read: asked first, then read
// again, saved all the same (the import's base kept as the dated copy), or nothing saved.
void TestBaseEditorSaves::changedOnDisk() {
    QFETCH(int, answer);
    QFETCH(bool, saved);
    QFETCH(QByteArray, base);
    QFETCH(QStringList, shown);
    QFETCH(bool, modified);
    QFETCH(QStringList, files);
    WorkFolder folder;
    WorkFolder::WriteBase("CIM97.CSV", kBase);
    MessageBox::Recorder boxes;
    BaseEditor editor(QStringLiteral("CIM97.CSV"), Folding::None);
    editor.SetReplacementDay(QDate(2026, 12, 14));
    Control<QPushButton>(editor, "BSupprimer")->click();
    QVERIFY(editor.IsModified());
    WrittenByAnother();

    boxes.Answer(static_cast<QMessageBox::StandardButton>(answer));
    QCOMPARE(editor.BEnregistrerClick(), saved);
    QCOMPARE(boxes.Boxes().size(), std::size_t{1});
    const MessageBox::Message& box = boxes.Boxes().front();
    QVERIFY2(box.text.startsWith(QStringLiteral("La base « CIM97.CSV » a changé sur le disque")), qPrintable(box.text));
    QCOMPARE(box.buttons, QMessageBox::Reset | QMessageBox::Ignore | QMessageBox::Cancel);
    QCOMPARE(WorkFolder::ReadBytes("CIM97.CSV"), base);
    QCOMPARE(ShownCodes(editor), shown);
    QCOMPARE(editor.IsModified(), modified);
    QCOMPARE(FolderEntries(), files);  // and no lock file left
    QCOMPARE(WorkFolder::ReadBytes("CIM97-2026-12-14.CSV"), kFirst);
    if (saved) {
        QCOMPARE(WorkFolder::ReadBytes("CIM97-2026-12-14-2.CSV"), kOthers);
        QVERIFY2(Control<QLabel>(editor, "LMessage")->text().contains(QStringLiteral("CIM97-2026-12-14-2.CSV")),
                 qPrintable(Control<QLabel>(editor, "LMessage")->text()));
    }

    // What the window wrote or read again is the base it knows: the next save asks nothing.
    if (!modified) {
        Control<QPushButton>(editor, "BSupprimer")->click();
        QVERIFY(editor.BEnregistrerClick());
        QCOMPARE(boxes.Boxes().size(), std::size_t{1});
        QCOMPARE(FolderEntries().size(), files.size() + 1);
    }
}

// A base another writer holds all through the wait: the box names who, the changes stay.
void TestBaseEditorSaves::heldByAnother() {
    WorkFolder folder;
    WorkFolder::WriteBase("CIM97.CSV", kBase);
    MessageBox::Recorder boxes;
    BaseEditor editor(QStringLiteral("CIM97.CSV"), Folding::None);
    Control<QPushButton>(editor, "BSupprimer")->click();
    BaseLock held;
    QVERIFY2(held.Take("CIM97.CSV", BaseWriter::Import, std::chrono::milliseconds(0)), held.Error().c_str());
    QVERIFY(!editor.BEnregistrerClick());
    QCOMPARE(boxes.Boxes().size(), std::size_t{1});
    const MessageBox::Message& box = boxes.Boxes().front();
    QVERIFY2(box.text.startsWith(QStringLiteral("La base « CIM97.CSV » n'a pas pu être enregistrée")),
             qPrintable(box.text));
    QVERIFY2(box.details.contains(QStringLiteral("Raison : elle est en cours d'écriture : ")) &&
                 box.details.contains(QStringLiteral(" y importe une liste (commencé le ")) &&
                 box.details.contains(QStringLiteral(", processus %1 sur ").arg(QCoreApplication::applicationPid())),
             qPrintable(box.details));
    QVERIFY(editor.IsModified());
    QCOMPARE(WorkFolder::ReadBytes("CIM97.CSV"), kFirst);
}

QTEST_MAIN(TestBaseEditorSaves)
#include "tst_base_editor_saves.moc"
