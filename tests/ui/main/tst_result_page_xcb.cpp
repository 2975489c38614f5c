// The result page as a user meets it on a desktop, through the X server's own pointer and
// keyboard: the full label drawn inside its box, cut with « … » when long, whole in its tooltip
// and in a box by Alt+L or a double-click; the heading that says which terms were searched in
// which base; nothing overlapping at the described size and maximised (the same program runs at
// QT_SCALE_FACTOR=2 too).

#include <QAbstractButton>
#include <QImage>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabBar>
#include <QTextDocumentFragment>

#include <map>
#include <memory>

#include "FullLabelBox.h"
#include "WindowSettings.h"
#include "XcbTestSupport.h"

namespace {

// 443 characters, written for the test, of the kind a procedure list holds.
const std::string kLongLabel =
    "FRACTURE OUVERTE DU COL DU FEMUR AVEC DEPLACEMENT IMPORTANT DES FRAGMENTS, LESIONS ASSOCIEES DES VAISSEAUX "
    "FEMORAUX ET DU NERF SCIATIQUE, COMPLIQUEE D'UNE INFECTION PROFONDE DU FOYER DE FRACTURE ET D'UN RETARD DE "
    "CONSOLIDATION APRES OSTEOSYNTHESE PAR CLOU CENTROMEDULLAIRE VERROUILLE, CHEZ UN PATIENT PORTEUR D'UNE "
    "PROTHESE TOTALE DE HANCHE HOMOLATERALE ANCIENNE, D'UNE OSTEOPOROSE SEVERE SOUS CORTICOIDES AU LONG COURS, "
    "ET D'UNE INSUFFISANCE RENALE";
const std::vector<std::string> kDiagnostics = {
    "A00;CHOLERA",           "S43;LUXATION DE L'EPAULE",
    "S72;FRACTURE DU FEMUR", "S72.0;FRACTURE DU COL DU FEMUR",
    "S72.00;" + kLongLabel,  "S72.1;FRACTURE PERTROCHANTERIENNE",
    "T90;" + kLongLabel,  // no category of its own in the base
};
const std::vector<std::string> kProcedures = {"NBCA005;OSTEOSYNTHESE DE FRACTURE DU COL DU FEMUR",
                                              "NEKA010;REMPLACEMENT DE L'ARTICULATION COXOFEMORALE"};

QString Lower(const std::string& label) { return QString::fromStdString(label).toLower(); }

// The label column's cell of a row, clicked with the real pointer.
void ClickRow(TForm1& form, int row) {
    auto* grid = Control<ResultGridView>(form, "Grid1");
    const QRect cell = grid->visualRect(form.GridModel()->index(row, 2));
    QVERIFY(ClickWithPointer(grid->viewport(), cell.center()));
    QTRY_COMPARE(grid->currentIndex(), form.GridModel()->index(row, 2));
}

// Fills the query fields as a user does: a click in each field, its text typed through the
// platform (a completion list that opens is closed); empty fields are left as they are.
void TypeQuery(TForm1& form, const QStringList& fields) {
    for (int i = 0; i < fields.size(); ++i) {
        if (fields[i].isEmpty()) continue;
        auto* edit = Control<UpperCaseEdit>(form, QStringLiteral("Trouve%1").arg(i + 1).toLatin1().constData());
        QVERIFY(ClickWithPointer(edit));
        QTRY_VERIFY(edit->hasFocus());
        for (const QChar ch : fields[i]) QTest::keyClick(form.windowHandle(), ch.toLatin1());
        QTRY_COMPARE(edit->text(), fields[i]);
        if (QApplication::activePopupWidget() != nullptr) Press(QApplication::activePopupWidget(), Qt::Key_Escape);
        QTRY_VERIFY(QApplication::activePopupWidget() == nullptr);
    }
}

// A search from the query page: the base button clicked, the fields typed, Enter.
void Search(TForm1& form, const char* base, const QStringList& fields) {
    Control<QTabWidget>(form, "PageControl1")->setCurrentWidget(Control<QWidget>(form, "TabSheet1"));
    for (int i = 1; i <= 6; ++i)
        Control<UpperCaseEdit>(form, QStringLiteral("Trouve%1").arg(i).toLatin1().constData())->clear();
    QVERIFY(ClickWithPointer(Control<QRadioButton>(form, base)));
    QTRY_VERIFY(Control<QRadioButton>(form, base)->isChecked());
    TypeQuery(form, fields);
    Press(&form, Qt::Key_Return);
    QTRY_COMPARE(Control<QTabWidget>(form, "PageControl1")->currentWidget(), Control<QWidget>(form, "TabSheet2"));
}

// A control's place in the result page.
QRect InPage(const TForm1& form, const QWidget* control) {
    return QRect(control->mapTo(Control<QWidget>(form, "TabSheet2"), QPoint(0, 0)), control->size());
}

// The full label's lines, each within the panel's box and clear of the controls over it.
void VerifyLinesInTheirBox(const TForm1& form) {
    const auto* panel = Control<HighlightLabel>(form, "RTextLong");
    const QRect box = InPage(form, panel);
    for (const QRectF& line : panel->Fitted().LineRects()) {
        const QRect drawn = line.toAlignedRect().translated(box.topLeft());
        QVERIFY2(box.contains(drawn), qPrintable(QStringLiteral("line at %1,%2").arg(drawn.x()).arg(drawn.y())));
        for (const char* over : {"Image9", "Grid1"})
            QVERIFY2(!drawn.intersects(InPage(form, Control<QWidget>(form, over))), over);
        // The counter's caption, whose box reaches under the panel, where its text is.
        const auto* caption = Control<QLabel>(form, "Label1");
        const QRect captionText(InPage(form, caption).topLeft(),
                                QSize(caption->fontMetrics().horizontalAdvance(caption->text()), caption->height()));
        QVERIFY2(!drawn.intersects(captionText), "Label1");
    }
}

// No pixel of the panel, as it paints itself, differs from its background where the funnel
// picture or the grid stand over it: nothing of the label is hidden under them.
void VerifyNothingPaintedUnder(const TForm1& form) {
    auto* panel = Control<HighlightLabel>(form, "RTextLong");
    const QImage painted = panel->grab().toImage();
    const qreal scale = painted.devicePixelRatio();
    const QColor background = panel->palette().color(panel->backgroundRole());
    for (const char* over : {"Image9", "Grid1"}) {
        const QRect place = InPage(form, Control<QWidget>(form, over)).translated(-InPage(form, panel).topLeft());
        const QRect under = place.intersected(panel->rect());
        for (int y = under.top(); y <= under.bottom(); ++y)
            for (int x = under.left(); x <= under.right(); ++x) {
                const QColor pixel = painted.pixelColor(QPoint(x, y) * scale);
                QVERIFY2(pixel == background,
                         qPrintable(QStringLiteral("%1 under %2 at %3,%4").arg(pixel.name(), over).arg(x).arg(y)));
            }
    }
}

// The access keys of the window's controls, toolbar, pages and menus, and the shortcuts of its
// menu entries and actions.
std::multimap<QKeySequence, QString> KeysOf(TForm1& form) {
    std::multimap<QKeySequence, QString> keys;
    const auto note = [&keys](const QKeySequence& key, const QString& whose) {
        if (!key.isEmpty()) keys.emplace(key, whose);
    };
    for (QAbstractButton* button : form.findChildren<QAbstractButton*>())
        note(QKeySequence::mnemonic(button->text()), button->text());
    for (QAction* action : Control<QToolBar>(form, "ToolBar1")->actions())
        note(QKeySequence::mnemonic(action->iconText()), action->iconText());
    auto* pages = Control<QTabWidget>(form, "PageControl1");
    for (int i = 0; i < pages->count(); ++i) note(QKeySequence::mnemonic(pages->tabText(i)), pages->tabText(i));
    for (QAction* action : form.menuBar()->actions()) note(QKeySequence::mnemonic(action->text()), action->text());
    for (QAction* action : form.findChildren<QAction*>())
        for (const QKeySequence& shortcut : action->shortcuts()) note(shortcut, action->text());
    return keys;
}

}  // namespace

class TestResultPage : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void fullLabelStaysInItsBox_data();
    void fullLabelStaysInItsBox();
    void wholeLabelOneStepAway_data();
    void wholeLabelOneStepAway();
    void wholeLabelKeyClashesWithNothing();
    void headingSaysWhatThePageShows_data();
    void headingSaysWhatThePageShows();
    void nothingOverlaps_data();
    void nothingOverlaps();

private:
    std::unique_ptr<WorkFolder> folder_;
};

void TestResultPage::initTestCase() {
    VerifyPlatform();
    // The run asked for a scale factor: the window is drawn at it.
    if (qEnvironmentVariableIsSet("QT_SCALE_FACTOR"))
        QCOMPARE(qApp->devicePixelRatio(), qEnvironmentVariable("QT_SCALE_FACTOR").toDouble());
}

void TestResultPage::init() {
    folder_ = std::make_unique<WorkFolder>();
    WorkFolder::WriteBase("CIM97.CSV", kDiagnostics);
    WorkFolder::WriteBase("CDAM97.CSV", kProcedures);
    talvane::WindowSettings().remove(QStringLiteral("fenetre"));
}

void TestResultPage::cleanup() { folder_.reset(); }

void TestResultPage::fullLabelStaysInItsBox_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("label");
    QTest::addColumn<bool>("category");  // the category line shows above the label
    QTest::addColumn<bool>("cut");
    QTest::newRow("443 characters under the category line") << "S72.00" << Lower(kLongLabel) << true << true;
    QTest::newRow("443 characters, no category line") << "T90" << Lower(kLongLabel) << false << true;
    QTest::newRow("a short label") << "S72.1" << QStringLiteral("fracture pertrochanterienne") << true << false;
}

void TestResultPage::fullLabelStaysInItsBox() {
    QFETCH(QString, code);
    QFETCH(QString, label);
    QFETCH(bool, category);
    QFETCH(bool, cut);
    const auto form = ShowForm();
    QVERIFY(form != nullptr);
    Search(*form, "RB1", {"FRACTURE"});
    int row = 0;
    while (row < form->GridModel()->rowCount() && form->GridModel()->CellText(row, 1) != code) ++row;
    ClickRow(*form, row);
    const auto* panel = Control<HighlightLabel>(*form, "RTextLong");
    QCOMPARE(panel->text(), label);
    // The category line keeps its room above the label, once the base's vocabulary is read.
    QTRY_COMPARE(form->findChild<QWidget*>(QStringLiteral("CodePlace"))->isVisible(), category);
    QCOMPARE(panel->contentsMargins().top() > 0, category);

    VerifyLinesInTheirBox(*form);
    VerifyNothingPaintedUnder(*form);
    const FittedText fitted = panel->Fitted();
    QCOMPARE(fitted.Elided(), cut);
    const QString shown = fitted.Shown();
    if (cut) {
        QVERIFY2(shown.endsWith(QStringLiteral("…")), qPrintable(shown));
        // Cut after a whole word: what is kept starts the label, and a blank or a sign follows it there.
        const QString kept = shown.chopped(1);
        QVERIFY2(label.startsWith(kept), qPrintable(kept));
        QVERIFY2(!label.at(kept.size()).isLetterOrNumber(), qPrintable(kept));
        QVERIFY(panel->Fitted().LineRects().size() >= 2);
    } else {
        QCOMPARE(shown, label);
    }
    // The tooltip gives the label whole, and the key.
    const QString tip = QTextDocumentFragment::fromHtml(panel->toolTip()).toPlainText();
    QVERIFY2(tip.contains(label), qPrintable(tip));
    QVERIFY2(tip.contains(QStringLiteral("Alt+L")), qPrintable(tip));
}

void TestResultPage::wholeLabelOneStepAway_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("Alt+L from the X keyboard") << "key";
    QTest::newRow("a double-click on the panel") << "double-click";
    QTest::newRow("a double-click on the category line") << "double-click on the category";
}

void TestResultPage::wholeLabelOneStepAway() {
    QFETCH(QString, how);
    const auto form = ShowForm();
    QVERIFY(form != nullptr);
    Search(*form, "RB1", {"FRACTURE"});
    ClickRow(*form, 2);  // S72.00
    const QString code = Control<QLabel>(*form, "CCode")->text();
    QCOMPARE(code, QStringLiteral("S72.00"));

    QString shown;
    bool readOnly = false;
    bool selectable = false;
    bool overTheWindow = false;
    bool closedByEscape = false;
    ModalDriver<FullLabelBox> driver([&](FullLabelBox* box) {
        shown = box->Text()->toPlainText();
        readOnly = box->Text()->isReadOnly();
        selectable = box->Text()->textInteractionFlags().testFlag(Qt::TextSelectableByKeyboard) &&
                     box->Text()->textInteractionFlags().testFlag(Qt::TextSelectableByMouse);
        overTheWindow = box->parentWidget() == form.get() && box->windowTitle().contains(code);
        // The whole text is selected from the keyboard, as a user about to copy it does.
        Xdo({QStringLiteral("key"), QStringLiteral("ctrl+a")});
        QTRY_VERIFY(box->Text()->textCursor().hasSelection());
        Xdo({QStringLiteral("key"), QStringLiteral("Escape")});
        closedByEscape = QTest::qWaitFor([box] { return !box->isVisible(); });
    });
    auto* panel = Control<HighlightLabel>(*form, "RTextLong");
    if (how == QLatin1String("key")) {
        QVERIFY(Xdo({QStringLiteral("key"), QStringLiteral("alt+l")}));
    } else {
        QWidget* target = how == QLatin1String("double-click")
                              ? static_cast<QWidget*>(panel)
                              : form->findChild<QWidget*>(QStringLiteral("CodeCategory"));
        QVERIFY(ClickWithPointer(target, target == panel ? QPoint(40, panel->height() - 12) : target->rect().center(),
                                 1, 2));
    }
    QTRY_VERIFY(driver.reached());
    QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
    QCOMPARE(shown, Lower(kLongLabel));
    QVERIFY(readOnly);
    QVERIFY(selectable);
    QVERIFY(overTheWindow);
    QVERIFY(closedByEscape);
    QCOMPARE(panel->text(), Lower(kLongLabel));
}

void TestResultPage::wholeLabelKeyClashesWithNothing() {
    const auto form = ShowForm();
    QVERIFY(form != nullptr);
    const std::multimap<QKeySequence, QString> keys = KeysOf(*form);
    const QKeySequence altL(Qt::ALT | Qt::Key_L);
    QCOMPARE(keys.count(altL), std::size_t{1});
    QCOMPARE(keys.find(altL)->second, QStringLiteral("Voir le libellé entier"));

    // Off the result page the key is off; on it, without a row chosen, the status bar says why.
    QVERIFY(!form->findChild<QAction*>(QStringLiteral("WholeLabelKey"))->isEnabled());
    PressKeys(form.get(), {"Alt+U"});
    QTRY_COMPARE(Control<QTabWidget>(*form, "PageControl1")->currentWidget(), Control<QWidget>(*form, "TabSheet2"));
    QVERIFY(Xdo({QStringLiteral("key"), QStringLiteral("alt+l")}));
    QTRY_COMPARE(form->StatusPanelText(2),
                 QStringLiteral("Aucun libellé à montrer : cliquez d'abord sur une ligne de la grille."));
    QVERIFY(QApplication::activeModalWidget() == nullptr);
}

void TestResultPage::headingSaysWhatThePageShows_data() {
    QTest::addColumn<QString>("before");  // a search first, in the diagnostics, when not empty
    QTest::addColumn<QString>("base");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QString>("heading");
    QTest::newRow("one term") << ""
                              << "RB1" << QStringList{"LUXATION"}
                              << QString::fromUtf8("LUXATION — Diagnostics (CIM97.CSV) — 1 réponse");
    QTest::newRow("several terms") << ""
                                   << "RB1" << QStringList{"FRACTURE", "", "FEMUR"}
                                   << QString::fromUtf8("FRACTURE / FEMUR — Diagnostics (CIM97.CSV) — 4 réponses");
    QTest::newRow("with a synonym") << ""
                                    << "RB1" << QStringList{"FRACTURE", "COL", "", "LUXATION"}
                                    << QString::fromUtf8(
                                           "FRACTURE / COL ou LUXATION — Diagnostics (CIM97.CSV) — 4 réponses");
    QTest::newRow("nothing found") << ""
                                   << "RB1" << QStringList{"ZONA"}
                                   << QString::fromUtf8("ZONA — Diagnostics (CIM97.CSV) — Aucune réponse");
    QTest::newRow("the procedures") << ""
                                    << "RB2" << QStringList{"COL"}
                                    << QString::fromUtf8("COL — Actes (CDAM97.CSV) — 1 réponse");
    QTest::newRow("a narrowing") << "FRACTURE"
                                 << "RB3" << QStringList{"COL"}
                                 << QString::fromUtf8("COL — Les Réponses déja affichées (OUT.CSV) — 3 réponses");
}

void TestResultPage::headingSaysWhatThePageShows() {
    QFETCH(QString, before);
    QFETCH(QString, base);
    QFETCH(QStringList, fields);
    QFETCH(QString, heading);
    const auto form = ShowForm();
    QVERIFY(form != nullptr);
    QCOMPARE(form->ResultHeading(), QString());
    if (!before.isEmpty()) Search(*form, "RB1", {before});
    Search(*form, base.toLatin1().constData(), fields);
    QCOMPARE(form->ResultHeading(), heading);
    auto* shown = Control<QLabel>(*form, "ResultHeading");
    QTRY_VERIFY(shown->isVisible());
    QCOMPARE(shown->text(), heading);  // whole at the described size
    QCOMPARE(shown->toolTip(), QString());

    // Only the result page shows it; Effacer empties it with the page.
    PressKeys(form.get(), {"Alt+R"});
    QTRY_VERIFY(!shown->isVisible());
    PressKeys(form.get(), {"Alt+U"});
    QTRY_VERIFY(shown->isVisible());
    PressKeys(form.get(), {"Alt+E"});
    QCOMPARE(form->ResultHeading(), QString());
    PressKeys(form.get(), {"Alt+U"});
    QTRY_COMPARE(Control<QTabWidget>(*form, "PageControl1")->currentWidget(), Control<QWidget>(*form, "TabSheet2"));
    QVERIFY(!shown->isVisible());
}

void TestResultPage::nothingOverlaps_data() {
    QTest::addColumn<bool>("maximise");
    QTest::newRow("640 x 450") << false;
    QTest::newRow("maximised") << true;
}

void TestResultPage::nothingOverlaps() {
    QFETCH(bool, maximise);
    const auto form = ShowForm();
    QVERIFY(form != nullptr);
    QTRY_COMPARE(form->frameGeometry().size(), kDescribedWindowSize);
    if (maximise) {
        form->showMaximized();
        QTRY_VERIFY(form->isMaximized());
        QTRY_VERIFY(form->width() > kDescribedWindowSize.width() + 100);
    }
    // Six long terms: a heading longer than the room beside the tabs at the described size.
    Search(*form, "RB1", {"FRACTURE", "OUVERTE", "DEPLACEMENT", "FRACTURE", "OSTEOSYNTHESE", "VERROUILLE"});
    const QString whole = QString::fromUtf8(
        "FRACTURE / OUVERTE / DEPLACEMENT ou FRACTURE / OSTEOSYNTHESE / VERROUILLE — Diagnostics (CIM97.CSV) — "
        "2 réponses");
    QCOMPARE(form->ResultHeading(), whole);
    ClickRow(*form, 0);
    QCOMPARE(Control<HighlightLabel>(*form, "RTextLong")->text(), Lower(kLongLabel));

    // The heading: inside the page control, clear of every tab, whole or cut with its tooltip.
    auto* pages = Control<QTabWidget>(*form, "PageControl1");
    auto* heading = Control<QLabel>(*form, "ResultHeading");
    QTRY_VERIFY(heading->isVisible());
    const QRect headingPlace(heading->mapTo(pages, QPoint(0, 0)), heading->size());
    QVERIFY(pages->rect().contains(headingPlace));
    const int textRight = headingPlace.right() - heading->contentsMargins().right() -
                          heading->fontMetrics().horizontalAdvance(heading->text());
    for (int i = 0; i < pages->count(); ++i) {
        const QRect tab(pages->tabBar()->mapTo(pages, pages->tabBar()->tabRect(i).topLeft()),
                        pages->tabBar()->tabRect(i).size());
        QVERIFY2(pages->tabBar()->rect().contains(pages->tabBar()->tabRect(i)), qPrintable(pages->tabText(i)));
        QVERIFY2(tab.right() < textRight, qPrintable(pages->tabText(i)));
    }
    if (heading->text() != whole) {
        QVERIFY2(heading->text().endsWith(QStringLiteral("…")), qPrintable(heading->text()));
        QCOMPARE(heading->toolTip(), whole);
    } else {
        QCOMPARE(heading->toolTip(), QString());
    }
    if (!maximise) QVERIFY2(heading->text() != whole, "the long heading fits at the described size: make it longer");

    // The full label: inside its box, clear of the funnel, the caption and the grid; the described
    // controls where they were.
    VerifyLinesInTheirBox(*form);
    VerifyNothingPaintedUnder(*form);
    if (!maximise) {
        QCOMPARE(Control<QWidget>(*form, "RTextLong")->geometry(), QRect(128, 4, 409, 57));
        QCOMPARE(Control<QWidget>(*form, "Grid1")->geometry(), QRect(4, 60, 613, 241));
        QCOMPARE(Control<QWidget>(*form, "Image9")->geometry(), QRect(512, 24, 32, 32));
        QCOMPARE(pages->geometry(), QRect(0, 0, 632, 339));
    }
}

QTEST_MAIN(TestResultPage)
#include "tst_result_page_xcb.moc"
