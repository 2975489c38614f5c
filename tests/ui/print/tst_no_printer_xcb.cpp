// Imprimer with no printer at all, met with the X server's own pointer (xdotool): the box says the
// print is impossible and offers « Exporter en PDF... », which opens the PDF export; its OK only
// closes it. The program talks to a print scheduler that does not exist (CUPS_SERVER set to a
// missing socket), so whatever printers the machine has stay out of it.

#include <QFileDialog>
#include <QPrinterInfo>
#include <QToolBar>

#include <memory>

#include "Printing.h"
#include "XcbTestSupport.h"

namespace {

QAbstractButton* ButtonWithText(QMessageBox& box, const QString& text) {
    for (QAbstractButton* button : box.buttons())
        if (button->text() == text) return button;
    return nullptr;
}

}  // namespace

class TestNoPrinterXcb : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void refusalOffersThePdf_data();
    void refusalOffersThePdf();
};

void TestNoPrinterXcb::initTestCase() {
    VerifyPlatform();
    QVERIFY(QPrinterInfo::defaultPrinter().isNull());
    QVERIFY(QPrinterInfo::availablePrinters().isEmpty());
}

void TestNoPrinterXcb::refusalOffersThePdf_data() {
    QTest::addColumn<bool>("exportOpens");  // the button clicked: « Exporter en PDF... », else OK
    QTest::newRow("Exporter en PDF...") << true;
    QTest::newRow("OK") << false;
}

void TestNoPrinterXcb::refusalOffersThePdf() {
    QFETCH(bool, exportOpens);
    WorkFolder folder;
    WorkFolder::WriteBase("CIM97.CSV", {"S72.0;FRACTURE DU COL DU F\xC9MUR", "A00;CHOL\xC9RA"});
    WorkFolder::WriteBase("CDAM97.CSV", {"NBCA005;OSTEOSYNTHESE DE FRACTURE DU COL DU FEMUR"});
    const auto form = ShowForm();
    QVERIFY(form != nullptr);
    Control<UpperCaseEdit>(*form, "Trouve1")->setText(QStringLiteral("FRACTURE"));
    QVERIFY(ClickWithPointer(Control<QPushButton>(*form, "BFind")));
    QTRY_COMPARE(form->State().ResultCount, 1);

    QString said, offered;
    bool offeredIcon = true;
    ModalDriver<QMessageBox> box([&](QMessageBox* shown) {
        said = shown->text();
        QAbstractButton* pdf = ButtonWithText(*shown, QStringLiteral("Exporter en PDF..."));
        offered = pdf != nullptr ? pdf->text() : QString();
        offeredIcon = pdf != nullptr && !pdf->icon().isNull();
        QAbstractButton* button = exportOpens ? pdf : shown->button(QMessageBox::Ok);
        QVERIFY(button != nullptr);
        QVERIFY(ClickWithPointer(button));
        QVERIFY(QTest::qWaitFor([shown] { return !shown->isVisible(); }, 10000));
    });
    QString dialogTitle;
    ModalDriver<QFileDialog> exportDialog([&](QFileDialog* shown) {
        dialogTitle = shown->windowTitle();
        shown->reject();
    });

    auto* toolBar = Control<QToolBar>(*form, "ToolBar1");
    QWidget* print = toolBar->widgetForAction(Control<QAction>(*form, "ToolButton4"));
    QVERIFY(print != nullptr);
    QVERIFY(ClickWithPointer(print));
    QTRY_VERIFY_WITH_TIMEOUT(box.reached(), 20000);
    QCOMPARE(said, QString::fromUtf8(kNoPrinterText));
    QCOMPARE(offered, QStringLiteral("Exporter en PDF..."));
    QVERIFY(!offeredIcon);
    if (exportOpens) {
        QTRY_VERIFY_WITH_TIMEOUT(exportDialog.reached(), 20000);
        QCOMPARE(dialogTitle, QStringLiteral("Exporter en PDF"));
    } else {
        // Long enough for a dialog the click had opened to have come up.
        QTest::qWait(500);
        QVERIFY(!exportDialog.reached());
    }
    QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
    QVERIFY(form->isVisible());
}

int main(int argc, char* argv[]) {
    // Before Qt first asks for printers: a scheduler that is not there, so there are none.
    QTemporaryDir nowhere;
    qputenv("CUPS_SERVER", QDir(nowhere.path()).filePath("cups.sock").toLocal8Bit());
    QApplication app(argc, argv);
    TestNoPrinterXcb test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_no_printer_xcb.moc"
