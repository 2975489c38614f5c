// The window of the changes as a desktop delivers the pointer and the keys: opened on screen,
// the filter typed on the X server's keyboard narrowing the three groups, rows chosen with the
// pointer and copied with Ctrl+C, and Escape closing the window.

#include <QClipboard>
#include <QLineEdit>
#include <QTableView>

#include "BaseChangesWindow.h"
#include "XcbTestSupport.h"

namespace {

const char* const kOld = "CIM97-2026-12-14.CSV";
const char* const kNew = "CIM97.CSV";

// The window's X window has the keyboard: keys sent through the server reach it.
bool HasXFocus(QWidget* window) {
    return QTest::qWaitFor([&] {
        QProcess xdotool;
        xdotool.start(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus")});
        return xdotool.waitForFinished() &&
               xdotool.readAllStandardOutput().trimmed().toULongLong() == static_cast<qulonglong>(window->winId());
    });
}

// A left click of the X server's pointer on a point of a control, placed in the control's window.
bool Click(QWidget* widget, QPoint at) {
    const QPoint inWindow = widget->mapTo(widget->window(), at);
    return Xdo({QStringLiteral("mousemove"), QStringLiteral("--sync"), QStringLiteral("--window"),
                QString::number(widget->window()->winId()), QString::number(inWindow.x()),
                QString::number(inWindow.y()), QStringLiteral("click"), QStringLiteral("1")});
}

QStringList Codes(BaseChangesWindow& window, const char* group) {
    QStringList codes;
    QAbstractItemModel* model = Control<QTableView>(window, group)->model();
    for (int row = 0; row < model->rowCount(); ++row) codes << model->index(row, 0).data().toString();
    return codes;
}

}  // namespace

class TestBaseChangesXcb : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { VerifyPlatform(); }
    void filteredCopiedAndClosed();
};

void TestBaseChangesXcb::filteredCopiedAndClosed() {
    WorkFolder folder;
    WorkFolder::WriteBase(kOld, {"A00;CHOLERA", "A01;FIEVRE TYPHOIDE", "A02;SALMONELLOSE", "B15;HEPATITE AIGUE A",
                                 "B16;HEPATITE AIGUE B"});
    WorkFolder::WriteBase(kNew, {"A00;CHOLERA, SANS PRECISION", "A01;FIEVRE TYPHOIDE", "B15;HEPATITE A",
                                 "B16;HEPATITE B", "B17.1;HEPATITE C", "U07.1;COVID-19"});
    QPointer<BaseChangesWindow> window = ShowBaseChanges(nullptr, QString::fromLatin1(kOld), QString::fromLatin1(kNew));
    QVERIFY(window != nullptr);
    QVERIFY(QTest::qWaitForWindowActive(window.data()));
    QVERIFY(HasXFocus(window.data()));

    // The filter has the focus at first: the keys go straight into it.
    auto* field = Control<QLineEdit>(*window, "EFiltre");
    QVERIFY(QTest::qWaitFor([&] { return field->hasFocus(); }));
    QVERIFY(Xdo({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), QStringLiteral("hepatite")}));
    QVERIFY(QTest::qWaitFor([&] { return field->text() == QLatin1String("hepatite"); }));
    QCOMPARE(Codes(*window, "TNouveaux"), QStringList({"B17.1"}));
    QCOMPARE(Codes(*window, "TSupprimes"), QStringList());
    QCOMPARE(Codes(*window, "TModifies"), QStringList({"B15", "B16"}));
    QCOMPARE(Control<QLabel>(*window, "LNouveaux")->text(), QStringLiteral("&Nouveaux : 1 sur 2"));
    QCOMPARE(Control<QLabel>(*window, "LModifies")->text(), QStringLiteral("&Libellés modifiés : 2 sur 3"));

    // Both relabelled rows chosen with the pointer (the second with Shift), copied with Ctrl+C.
    QTableView* relabelled = Control<QTableView>(*window, "TModifies");
    QVERIFY(Click(relabelled->viewport(), relabelled->visualRect(relabelled->model()->index(0, 1)).center()));
    QVERIFY(Xdo({QStringLiteral("keydown"), QStringLiteral("shift")}));
    QVERIFY(Click(relabelled->viewport(), relabelled->visualRect(relabelled->model()->index(1, 1)).center()));
    QVERIFY(Xdo({QStringLiteral("keyup"), QStringLiteral("shift")}));
    QVERIFY(QTest::qWaitFor([&] { return relabelled->selectionModel()->selectedRows().size() == 2; }));
    QApplication::clipboard()->clear();
    QVERIFY(Xdo({QStringLiteral("key"), QStringLiteral("ctrl+c")}));
    const QString copied = QStringLiteral("B15\tHEPATITE AIGUE A\tHEPATITE A\nB16\tHEPATITE AIGUE B\tHEPATITE B\n");
    QVERIFY(QTest::qWaitFor([&] { return QApplication::clipboard()->text() == copied; }));

    // Alt+F goes back to the filter; Escape closes the window, which then goes.
    QVERIFY(Xdo({QStringLiteral("key"), QStringLiteral("alt+f")}));
    QVERIFY(QTest::qWaitFor([&] { return field->hasFocus(); }));
    QVERIFY(Xdo({QStringLiteral("key"), QStringLiteral("Escape")}));
    QVERIFY(QTest::qWaitFor([&] { return window.isNull(); }));
}

QTEST_MAIN(TestBaseChangesXcb)
#include "tst_base_changes_xcb.moc"
