// The keyboard as a desktop delivers it: every key goes to the window through the platform
// (QWindowSystemInterface), so it takes the road a real key takes (shortcut override, focused
// control, its containers, the shortcut map) under the platform theme the run was started with.
// Enter on each page and in the boxes, the access keys of each page and the menus' keys as the
// guide's keyboard table lists them (pressed on the X server's own keyboard), the Tab chain of the
// query page, and where typing goes when the query page comes back.

#include <QAccessible>
#include <QAccessibleInterface>
#include <QAccessibleTableInterface>
#include <QKeyEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QWindow>

#include <memory>

#include "AboutBox.h"
#include "QuestionsBox.h"
#include "XcbTestSupport.h"

namespace {

// The line counts differ from base to base, so the count of a search for "A" (every line holds
// one) tells which file it read.
const std::vector<std::string> kDiagnostics = {"A00;CHOLERA", "A01;FIEVRES TYPHOIDE", "S72;FRACTURE DU FEMUR"};
const std::vector<std::string> kProcedures = {"AA01;ACTE UN", "AA02;ACTE DEUX", "AA03;ACTE TROIS", "AA04;ACTE QUATRE",
                                              "AA05;ACTE CINQ"};
const std::vector<std::string> kPreviousAnswers = {"A00;cholera", "A01;fievres typhoide"};

int LinesOf(const std::string& file) {
    if (file == "CIM97.CSV") return static_cast<int>(kDiagnostics.size());
    if (file == "CDAM97.CSV") return static_cast<int>(kProcedures.size());
    return static_cast<int>(kPreviousAnswers.size());
}

void WriteBases() {
    WorkFolder::WriteBase("CIM97.CSV", kDiagnostics);
    WorkFolder::WriteBase("CDAM97.CSV", kProcedures);
    WorkFolder::WriteBase("OUT.CSV", kPreviousAnswers);
}

// Names what the window ran, in the words of its handlers.
class Recorder : public QObject {
public:
    explicit Recorder(TForm1& form) {
        const auto note = [this](const char* name) { return [this, name] { ran_ << QString::fromLatin1(name); }; };
        for (auto [radio, name] : {std::pair{Control<QRadioButton>(form, "RB1"), "RB1Click"},
                                   {Control<QRadioButton>(form, "RB2"), "RB2Click"},
                                   {Control<QRadioButton>(form, "RB3"), "RB3Click"}})
            connect(radio, &QRadioButton::toggled, this, [this, name](bool on) {
                if (on) ran_ << QString::fromLatin1(name);
            });
        connect(Control<QPushButton>(form, "BFind"), &QPushButton::clicked, this, note("BFindClick"));
        connect(Control<QPushButton>(form, "affiner"), &QPushButton::clicked, this, note("affinerClick"));
        connect(Control<QPushButton>(form, "BokEdit"), &QPushButton::clicked, this, note("affinerClick"));
        const std::pair<QAction*, const char*> toolbar[] = {
            {Control<QAction>(form, "ToolButton1"), "BFindClick"},
            {Control<QAction>(form, "ToolButton2"), "BeffacerClick"},
            {Control<QAction>(form, "ToolButton3"), "Choisirunefonte1Click"},
            {Control<QAction>(form, "ToolButton4"), "Imprimer1Click"},
            {Control<QAction>(form, "ToolButton5"), "affinerClick"},
            {Control<QAction>(form, "ToolButton6"), "QuestionetRponses1Click"},
            {Control<QAction>(form, "ToolButton7"), "Apropos1Click"},
            {Control<QAction>(form, "ToolButton8"), "BEndClick"}};
        for (auto [action, name] : toolbar) connect(action, &QAction::triggered, this, note(name));
        const std::pair<QAction*, const char*> menus[] = {
            {Control<QAction>(form, "Choisirunefonte1"), "Choisirunefonte1Click"},
            {Control<QAction>(form, "Importerunebase1"), "Importerunebase1Click"},
            {Control<QAction>(form, "Guide1"), "Guide1Click"}};
        for (auto [action, name] : menus) connect(action, &QAction::triggered, this, note(name));
        connect(Control<QPushButton>(form, "BModifierBase"), &QPushButton::clicked, this,
                note("Modifierunebase1Click"));
        connect(Control<QMenu>(form, "Fichier1"), &QMenu::aboutToShow, this, note("menu Fichier"));
        connect(Control<QMenu>(form, "Options1"), &QMenu::aboutToShow, this, note("menu Options"));
        connect(Control<QMenu>(form, "Aide1"), &QMenu::aboutToShow, this, note("menu Aide"));
    }
    QString ran() const { return ran_.join(QLatin1String(", ")); }

private:
    QStringList ran_;
};

void CloseMenus() {
    while (QWidget* popup = QApplication::activePopupWidget()) popup->close();
}

QWidget* Page(TForm1& form, int index) {
    QWidget* pages[] = {Control<QWidget>(form, "TabSheet1"), Control<QWidget>(form, "TabSheet2"),
                        Control<QWidget>(form, "TabSheet3")};
    return pages[index];
}

QRadioButton* Radio(TForm1& form, const QString& name) { return form.findChild<QRadioButton*>(name); }

// Notes when the program has had the release of one key, wherever it went (a menu, a control).
class ReleaseWatch : public QObject {
public:
    explicit ReleaseWatch(Qt::Key key) : key_(key) { qApp->installEventFilter(this); }
    ~ReleaseWatch() override { qApp->removeEventFilter(this); }
    bool released() const { return released_; }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::KeyRelease) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (!key->isAutoRepeat() && key->key() == key_) released_ = true;
        }
        return false;
    }

private:
    Qt::Key key_;
    bool released_ = false;
};

// The keys of a list ("Alt+F", "F10", "A", or "Alt" pressed and released alone) pressed on the X
// server's keyboard (XTEST, through xdotool), as a user's hands press them; each once the program
// has had the release of the one before, so that what it does is done.
bool PressOnXKeyboard(const QStringList& keys) {
    for (const QString& key : keys) {
        const Qt::Key released = key == QLatin1String("Alt") ? Qt::Key_Alt : QKeySequence(key)[0].key();
        QStringList parts = key.split(QLatin1Char('+'));
        for (QString& part : parts)
            if (part.size() == 1 || part == QLatin1String("Alt")) part = part.toLower();  // X's keysym names
        ReleaseWatch watch(released);
        if (!Xdo({QStringLiteral("key"), parts.join(QLatin1Char('+'))})) return false;
        if (!QTest::qWaitFor([&watch] { return watch.released(); })) return false;
    }
    return true;
}

QWidget* ToolButton(TForm1& form, QAction* action) {
    return Control<QToolBar>(form, "ToolBar1")->widgetForAction(action);
}

}  // namespace

class TestKeyboard : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void enterOnEachPage_data();
    void enterOnEachPage();
    void enterInTheBoxes_data();
    void enterInTheBoxes();
    void accessKeys_data();
    void accessKeys();
    void tabChainHoldsOnlyTheSelectedBase_data();
    void tabChainHoldsOnlyTheSelectedBase();
    void typingGoesToTrouve1WhenTheQueryPageComesBack_data();
    void typingGoesToTrouve1WhenTheQueryPageComesBack();
    void keysFromTheXServer();
    void enterAfterClicks_data();
    void enterAfterClicks();
    void screenReaderNames();

private:
    std::unique_ptr<WorkFolder> folder_;
};

void TestKeyboard::initTestCase() { VerifyPlatform(); }

// Each test in a fresh working folder holding the three files, given up after the test: two
// folders alive at once would hand back the wrong working folder.
void TestKeyboard::init() {
    folder_ = std::make_unique<WorkFolder>();
    WriteBases();
}

void TestKeyboard::cleanup() { folder_.reset(); }

void TestKeyboard::enterOnEachPage_data() {
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QString>("ran");
    QTest::addColumn<int>("pageAfter");
    for (const char* edit : {"Trouve1", "Trouve2", "Trouve3", "Trouve4", "Trouve5", "Trouve6"})
        QTest::newRow(edit) << 0 << edit << "BFindClick" << 1;
    QTest::newRow("selected base button") << 0 << "RB1"
                                          << "BFindClick" << 1;
    QTest::newRow("BFind itself") << 0 << "BFind"
                                  << "BFindClick" << 1;
    QTest::newRow("grid") << 1 << "Grid1"
                          << "affinerClick" << 0;
    QTest::newRow("counter") << 1 << "Compteur"
                             << "affinerClick" << 0;
    QTest::newRow("affiner itself") << 1 << "affiner"
                                    << "affinerClick" << 0;
    QTest::newRow("page tabs") << 2 << "qt_tabwidget_tabbar"
                               << "affinerClick" << 0;
    QTest::newRow("BokEdit itself") << 2 << "BokEdit"
                                    << "affinerClick" << 0;
    // In the editable text Enter is a new line.
    QTest::newRow("MemoEdit") << 2 << "MemoEdit"
                              << "" << 2;
}

void TestKeyboard::enterOnEachPage() {
    QFETCH(int, page);
    QFETCH(QString, focus);
    QFETCH(QString, ran);
    QFETCH(int, pageAfter);
    const auto form = ShowForm();
    QVERIFY(form != nullptr);
    Control<UpperCaseEdit>(*form, "Trouve1")->setText(QStringLiteral("A"));
    Control<QTabWidget>(*form, "PageControl1")->setCurrentWidget(Page(*form, page));
    QWidget* target = form->findChild<QWidget*>(focus);
    QVERIFY(target != nullptr);
    target->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), target);
    const int memoBlocks = Control<QPlainTextEdit>(*form, "MemoEdit")->blockCount();
    Recorder recorder(*form);

    Press(form.get(), Qt::Key_Return);
    QCOMPARE(recorder.ran(), ran);
    QCOMPARE(Control<QTabWidget>(*form, "PageControl1")->currentWidget(), Page(*form, pageAfter));
    if (ran == QLatin1String("BFindClick"))
        QCOMPARE(Control<NoAutoSelectEdit>(*form, "Compteur")->text(), QString::number(LinesOf("CIM97.CSV")));
    if (ran == QLatin1String("affinerClick"))
        QCOMPARE(QApplication::focusWidget(), Control<UpperCaseEdit>(*form, "Trouve1"));
    if (ran.isEmpty()) QCOMPARE(Control<QPlainTextEdit>(*form, "MemoEdit")->blockCount(), memoBlocks + 1);
    // The keypad's Enter does what Return does.
    if (pageAfter != page) {
        Press(form.get(), Qt::Key_Enter, Qt::KeypadModifier);
        QVERIFY(Control<QTabWidget>(*form, "PageControl1")->currentWidget() != Page(*form, pageAfter));
    }
}

void TestKeyboard::enterInTheBoxes_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("focus");
    QTest::newRow("FAbout, OK") << "FAbout"
                                << "Button1";
    QTest::newRow("FhlpQR, OK") << "FhlpQR"
                                << "Button1";
    QTest::newRow("FhlpQR, in the text") << "FhlpQR"
                                         << "MemoQR";
}

void TestKeyboard::enterInTheBoxes() {
    QFETCH(QString, box);
    QFETCH(QString, focus);
    const auto form = ShowForm();
    QVERIFY(form != nullptr);
    // Shown as the window shows them: modally, from its menu handlers.
    QDialog* dialog = nullptr;
    if (box == QLatin1String("FAbout"))
        dialog = FAbout = new TFAbout(form.get());
    else
        dialog = FhlpQR = new TFhlpQR(form.get());
    QWidget* focused = nullptr;
    QTimer::singleShot(0, form.get(), [&] {
        if (!QTest::qWaitFor([&] { return QApplication::activeModalWidget() == dialog; }) ||
            !QTest::qWaitForWindowActive(dialog))
            return dialog->reject();
        QWidget* target = dialog->findChild<QWidget*>(focus);
        if (target == nullptr) return dialog->reject();
        target->setFocus();
        if (!QTest::qWaitFor([&] { return QApplication::focusWidget() == target; })) return dialog->reject();
        focused = QApplication::focusWidget();
        Press(dialog, Qt::Key_Return);
        if (dialog->isVisible()) dialog->reject();  // so that the checks below report it
    });
    if (box == QLatin1String("FAbout"))
        form->Apropos1Click();
    else
        form->QuestionetRponses1Click();
    FAbout = nullptr;  // the window owns the box and takes it along
    FhlpQR = nullptr;
    QVERIFY(focused != nullptr);
    QCOMPARE(focused->objectName(), focus);
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
}

void TestKeyboard::accessKeys_data() {
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("from");  // the base selected by a click before the keys
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("ran");
    QTest::addColumn<int>("pageAfter");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("file");
    struct Row {
        const char* name;
        int page;
        const char* from;
        QStringList keys;
        const char* ran;
        int pageAfter;
        const char* selected;
        const char* file;
    };
    const Row rows[] = {
        // Query page: its own controls first.
        {"Requète Alt+D", 0, "RB2", {"Alt+D"}, "RB1Click", 0, "RB1", "CIM97.CSV"},
        {"Requète Alt+A", 0, "RB1", {"Alt+A"}, "RB2Click", 0, "RB2", "CDAM97.CSV"},
        {"Requète Alt+A twice", 0, "RB1", {"Alt+A", "Alt+A"}, "RB2Click", 0, "RB2", "CDAM97.CSV"},
        {"Requète Alt+N", 0, "RB1", {"Alt+N"}, "RB3Click", 0, "RB3", "OUT.CSV"},
        {"Requète Alt+C", 0, "RB2", {"Alt+C"}, "BFindClick", 1, "RB2", "CDAM97.CSV"},
        // ... then the toolbar ...
        {"Requète Alt+E", 0, "RB2", {"Alt+E"}, "BeffacerClick", 0, "RB2", "CDAM97.CSV"},
        // ... but the first menu's F before the toolbar's Fonte: Alt+F opens Fichier, and its
        // letters choose its entries.
        {"Requète Alt+F", 0, "RB1", {"Alt+F"}, "menu Fichier", 0, "RB1", "CIM97.CSV"},
        {"Requète Alt+F, I", 0, "RB1", {"Alt+F", "I"}, "menu Fichier, Importerunebase1Click", 0, "RB1", "CIM97.CSV"},
        {"Requète Alt+F, C", 0, "RB2", {"Alt+F", "C"}, "menu Fichier, Choisirunefonte1Click", 0, "RB2", "CDAM97.CSV"},
        {"Requète Alt+I", 0, "RB1", {"Alt+I"}, "Imprimer1Click", 0, "RB1", "CIM97.CSV"},
        {"Requète Alt+Q", 0, "RB1", {"Alt+Q"}, "BEndClick", 0, "RB1", "CIM97.CSV"},
        // ... then the page tabs.
        {"Requète Alt+R", 0, "RB1", {"Alt+R"}, "", 0, "RB1", "CIM97.CSV"},
        {"Requète Alt+U", 0, "RB1", {"Alt+U"}, "", 1, "RB1", "CIM97.CSV"},
        // The menu bar: F10, or Alt alone and then the letter.
        {"Requète F10", 0, "RB1", {"F10"}, "menu Fichier", 0, "RB1", "CIM97.CSV"},
        {"Requète F10, I", 0, "RB1", {"F10", "I"}, "menu Fichier, Importerunebase1Click", 0, "RB1", "CIM97.CSV"},
        {"Requète Alt, A", 0, "RB1", {"Alt", "A"}, "menu Aide", 0, "RB1", "CIM97.CSV"},
        {"Requète Alt, A, G", 0, "RB1", {"Alt", "A", "G"}, "menu Aide, Guide1Click", 0, "RB1", "CIM97.CSV"},
        {"Requète Alt, O", 0, "RB1", {"Alt", "O"}, "menu Options", 0, "RB1", "CIM97.CSV"},
        // F1: the guide, from every page.
        {"Requète F1", 0, "RB1", {"F1"}, "Guide1Click", 0, "RB1", "CIM97.CSV"},
        {"Résultat F1", 1, "RB1", {"F1"}, "Guide1Click", 1, "RB1", "CIM97.CSV"},
        {"Edition F1", 2, "RB1", {"F1"}, "Guide1Click", 2, "RB1", "CIM97.CSV"},
        // No control or toolbar button carries the O: Alt+O opens the Options menu on every page.
        {"Requète Alt+O", 0, "RB1", {"Alt+O"}, "menu Options", 0, "RB1", "CIM97.CSV"},
        {"Résultat Alt+O", 1, "RB1", {"Alt+O"}, "menu Options", 1, "RB1", "CIM97.CSV"},
        {"Edition Alt+O", 2, "RB1", {"Alt+O"}, "menu Options", 2, "RB1", "CIM97.CSV"},
        // The accent hint's Alt+S: nothing while the hint is not shown.
        {"Résultat Alt+S", 1, "RB1", {"Alt+S"}, "", 1, "RB1", "CIM97.CSV"},
        // The offers' Alt+1 to Alt+4 and the sub-codes link's Alt+V: nothing while none is shown.
        {"Résultat Alt+1", 1, "RB1", {"Alt+1"}, "", 1, "RB1", "CIM97.CSV"},
        {"Résultat Alt+4", 1, "RB1", {"Alt+4"}, "", 1, "RB1", "CIM97.CSV"},
        {"Résultat Alt+V", 1, "RB1", {"Alt+V"}, "", 1, "RB1", "CIM97.CSV"},
        {"Requète Alt+1", 0, "RB1", {"Alt+1"}, "", 0, "RB1", "CIM97.CSV"},
        // Result page: no control of its own carries a letter; the base buttons are out of sight.
        {"Résultat Alt+A", 1, "RB1", {"Alt+A"}, "affinerClick", 0, "RB1", "CIM97.CSV"},
        {"Résultat Alt+D", 1, "RB2", {"Alt+D"}, "", 1, "RB2", "CDAM97.CSV"},
        {"Résultat Alt+N", 1, "RB1", {"Alt+N"}, "", 1, "RB1", "CIM97.CSV"},
        {"Résultat Alt+C", 1, "RB2", {"Alt+C"}, "BFindClick", 1, "RB2", "CDAM97.CSV"},
        {"Résultat Alt+R", 1, "RB1", {"Alt+R"}, "", 0, "RB1", "CIM97.CSV"},
        {"Résultat Alt+E", 1, "RB1", {"Alt+E"}, "BeffacerClick", 0, "RB1", "CIM97.CSV"},
        {"Résultat Alt+F", 1, "RB1", {"Alt+F"}, "menu Fichier", 1, "RB1", "CIM97.CSV"},
        {"Résultat Alt+I", 1, "RB1", {"Alt+I"}, "Imprimer1Click", 1, "RB1", "CIM97.CSV"},
        {"Résultat Alt+Q", 1, "RB1", {"Alt+Q"}, "BEndClick", 1, "RB1", "CIM97.CSV"},
        {"Résultat Alt, F", 1, "RB1", {"Alt", "F"}, "menu Fichier", 1, "RB1", "CIM97.CSV"},
        // Edition page.
        {"Edition Alt+A", 2, "RB2", {"Alt+A"}, "affinerClick", 0, "RB2", "CDAM97.CSV"},
        {"Edition Alt+N", 2, "RB1", {"Alt+N"}, "", 2, "RB1", "CIM97.CSV"},
        {"Edition Alt+E", 2, "RB3", {"Alt+E"}, "BeffacerClick", 0, "RB3", "OUT.CSV"},
        {"Edition Alt+U", 2, "RB1", {"Alt+U"}, "", 1, "RB1", "CIM97.CSV"},
        {"Edition Alt+I", 2, "RB1", {"Alt+I"}, "Imprimer1Click", 2, "RB1", "CIM97.CSV"},
        {"Edition Alt+Q", 2, "RB1", {"Alt+Q"}, "BEndClick", 2, "RB1", "CIM97.CSV"},
        {"Edition Alt+F", 2, "RB1", {"Alt+F"}, "menu Fichier", 2, "RB1", "CIM97.CSV"},
        {"Edition Alt+M", 2, "RB1", {"Alt+M"}, "Modifierunebase1Click", 2, "RB1", "CIM97.CSV"},
        {"Requète Alt+M", 0, "RB1", {"Alt+M"}, "", 0, "RB1", "CIM97.CSV"},
    };
    for (const Row& row : rows)
        QTest::newRow(row.name) << row.page << row.from << row.keys << row.ran << row.pageAfter << row.selected
                                << row.file;
}

void TestKeyboard::accessKeys() {
    QFETCH(int, page);
    QFETCH(QString, from);
    QFETCH(QStringList, keys);
    QFETCH(QString, ran);
    QFETCH(int, pageAfter);
    QFETCH(QString, selected);
    QFETCH(QString, file);
    const auto form = ShowForm();
    QVERIFY(form != nullptr);
    // These open a modal window or print: here only the command they reach matters.
    for (QAction* action : {Control<QAction>(*form, "ToolButton3"), Control<QAction>(*form, "ToolButton4"),
                            Control<QAction>(*form, "ToolButton6"), Control<QAction>(*form, "ToolButton7"),
                            Control<QAction>(*form, "Choisirunefonte1"), Control<QAction>(*form, "Importerunebase1"),
                            Control<QAction>(*form, "Guide1")})
        QObject::disconnect(action, &QAction::triggered, form.get(), nullptr);
    QObject::disconnect(Control<QPushButton>(*form, "BModifierBase"), &QPushButton::clicked, form.get(), nullptr);
    Control<UpperCaseEdit>(*form, "Trouve1")->setText(QStringLiteral("A"));
    QTest::mouseClick(Radio(*form, from), Qt::LeftButton);
    Control<QTabWidget>(*form, "PageControl1")->setCurrentWidget(Page(*form, page));
    Recorder recorder(*form);

    QVERIFY(PressOnXKeyboard(keys));
    QTRY_COMPARE(recorder.ran(), ran);
    CloseMenus();
    if (ran == QLatin1String("BEndClick")) {
        QVERIFY(!form->isVisible());
        return;
    }
    QCOMPARE(Control<QTabWidget>(*form, "PageControl1")->currentWidget(), Page(*form, pageAfter));
    QVERIFY(Radio(*form, selected)->isChecked());
    QCOMPARE(QString::fromStdString(form->State().CurrentSourceFile), file);
    if (file != QLatin1String("OUT.CSV"))
        QCOMPARE(form->State().BaseLineCount, LinesOf(file.toStdString()));  // counted by the selection step

    // Back on the query page, the next Enter searches that file. After the clear command the
    // term is typed again, where the focus is.
    if (pageAfter == 0) {
        if (Control<UpperCaseEdit>(*form, "Trouve1")->text().isEmpty()) Press(form.get(), Qt::Key_A);
        Press(form.get(), Qt::Key_Return);
        QCOMPARE(Control<QTabWidget>(*form, "PageControl1")->currentWidget(), Control<QWidget>(*form, "TabSheet2"));
        QCOMPARE(Control<NoAutoSelectEdit>(*form, "Compteur")->text(), QString::number(LinesOf(file.toStdString())));
    }
}

void TestKeyboard::tabChainHoldsOnlyTheSelectedBase_data() {
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("keys");       // that select it, from the start-up state
    QTest::addColumn<QStringList>("chain");  // the query page's stops after Trouve1, going forward
    const QStringList edits = {"Trouve2", "Trouve3", "Trouve4", "Trouve5", "Trouve6"};
    QTest::newRow("RB1 at start-up") << "RB1"
                                     << "" << edits + QStringList{"RB1", "BFind"};
    QTest::newRow("RB2 by Alt+A") << "RB2"
                                  << "Alt+A" << edits + QStringList{"BFind", "RB2"};
    QTest::newRow("RB3 by Alt+N") << "RB3"
                                  << "Alt+N" << edits + QStringList{"BFind", "RB3"};
    QTest::newRow("RB1 by Alt+A, Alt+D") << "RB1"
                                         << "Alt+A, Alt+D" << edits + QStringList{"RB1", "BFind"};
    QTest::newRow("RB2 by the arrow key") << "RB2"
                                          << "Alt+D, Down" << edits + QStringList{"BFind", "RB2"};
}

void TestKeyboard::tabChainHoldsOnlyTheSelectedBase() {
    QFETCH(QString, selected);
    QFETCH(QString, keys);
    QFETCH(QStringList, chain);
    const auto form = ShowForm();
    QVERIFY(form != nullptr);
    if (!keys.isEmpty()) PressKeys(form.get(), keys.split(QLatin1String(", ")));
    QVERIFY(Radio(*form, selected)->isChecked());
    Control<UpperCaseEdit>(*form, "Trouve1")->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), Control<UpperCaseEdit>(*form, "Trouve1"));

    // Round and round, both ways: the query page's stops, in order, and nothing else of it.
    const auto walk = [&](Qt::Key key) {
        QStringList stops;
        for (int i = 0; i < 30; ++i) {
            Press(form.get(), key);
            QWidget* at = QApplication::focusWidget();
            if (at == Control<UpperCaseEdit>(*form, "Trouve1")) break;
            if (at != nullptr && Control<QWidget>(*form, "TabSheet1")->isAncestorOf(at)) stops << at->objectName();
        }
        return stops;
    };
    QStringList backwards = chain;
    std::reverse(backwards.begin(), backwards.end());
    for (int round = 0; round < 2; ++round) {
        QCOMPARE(walk(Qt::Key_Backtab), backwards);
        QCOMPARE(walk(Qt::Key_Tab), chain);
    }
}

void TestKeyboard::typingGoesToTrouve1WhenTheQueryPageComesBack_data() {
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QString>("how");
    QTest::newRow("affiner by Enter") << 1 << "Grid1"
                                      << "Return";
    QTest::newRow("affiner clicked") << 1 << "Grid1"
                                     << "click affiner";
    QTest::newRow("Image9 clicked") << 1 << "Grid1"
                                    << "click Image9";
    QTest::newRow("toolbar Affiner") << 1 << "Compteur"
                                     << "Alt+A";
    QTest::newRow("Alt+R from the results") << 1 << "Grid1"
                                            << "Alt+R";
    QTest::newRow("tab clicked") << 1 << "Grid1"
                                 << "click tab";
    QTest::newRow("BokEdit by Enter") << 2 << "BokEdit"
                                      << "Return";
    QTest::newRow("Alt+R from the memo") << 2 << "MemoEdit"
                                         << "Alt+R";
}

void TestKeyboard::typingGoesToTrouve1WhenTheQueryPageComesBack() {
    QFETCH(int, page);
    QFETCH(QString, focus);
    QFETCH(QString, how);
    const auto form = ShowForm();
    QVERIFY(form != nullptr);
    // A search first, started from a base button: that is where the focus last was on the page.
    Control<UpperCaseEdit>(*form, "Trouve1")->setText(QStringLiteral("A"));
    QTest::mouseClick(Control<QRadioButton>(*form, "RB2"), Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), Control<QRadioButton>(*form, "RB2"));
    Press(form.get(), Qt::Key_Return);
    QCOMPARE(Control<QTabWidget>(*form, "PageControl1")->currentWidget(), Control<QWidget>(*form, "TabSheet2"));
    Control<QTabWidget>(*form, "PageControl1")->setCurrentWidget(Page(*form, page));
    QWidget* start = form->findChild<QWidget*>(focus);
    start->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), start);

    if (how == QLatin1String("click affiner")) {
        QTest::mouseClick(Control<QPushButton>(*form, "affiner"), Qt::LeftButton);
    } else if (how == QLatin1String("click Image9")) {
        QTest::mouseClick(Control<QLabel>(*form, "Image9"), Qt::LeftButton);
    } else if (how == QLatin1String("click tab")) {
        QTabBar* tabs = Control<QTabWidget>(*form, "PageControl1")->tabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
    } else {
        PressKeys(form.get(), {how});
    }
    QCOMPARE(Control<QTabWidget>(*form, "PageControl1")->currentWidget(), Control<QWidget>(*form, "TabSheet1"));
    Press(form.get(), Qt::Key_B);
    QCOMPARE(Control<UpperCaseEdit>(*form, "Trouve1")->text(), QStringLiteral("AB"));
}

// The whole road once, from the X server's keyboard (XTEST, through xdotool) to the search: the
// query typed, the procedures chosen by their access key, Enter.
void TestKeyboard::keysFromTheXServer() {
    const auto form = ShowForm();
    QVERIFY(form != nullptr);
    QTRY_COMPARE(QApplication::focusWidget(), Control<UpperCaseEdit>(*form, "Trouve1"));
    QCOMPARE(QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("acte")}), 0);
    QCOMPARE(QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("alt+a")}), 0);
    QTRY_VERIFY(Control<QRadioButton>(*form, "RB2")->isChecked());
    QCOMPARE(form->State().BaseLineCount, LinesOf("CDAM97.CSV"));
    QCOMPARE(QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Return")}), 0);
    QTRY_COMPARE(Control<QTabWidget>(*form, "PageControl1")->currentWidget(), Control<QWidget>(*form, "TabSheet2"));
    QCOMPARE(Control<UpperCaseEdit>(*form, "Trouve1")->text(), QStringLiteral("ACTE"));
    QCOMPARE(Control<NoAutoSelectEdit>(*form, "Compteur")->text(), QString::number(LinesOf("CDAM97.CSV")));
}

void TestKeyboard::enterAfterClicks_data() {
    QTest::addColumn<QString>("start");  // how the first search was started
    QTest::addColumn<QString>("back");   // how the query page came back
    const char* starts[] = {"Enter", "BFind clicked", "toolbar Chercher clicked", "Alt+C"};
    const char* backs[] = {
        "Enter", "affiner clicked", "Image9 clicked",          "toolbar Affiner clicked", "tab clicked",
        "Alt+R", "Effacer clicked", "grid row clicked, Enter", "Edition, Ok clicked"};
    for (const char* start : starts)
        for (const char* back : backs)
            QTest::newRow(qPrintable(QStringLiteral("%1, back by %2").arg(start, back))) << start << back;
}

// Mouse and keys mixed, from the X server: however the last search was started and the query
// page came back, Enter on the query page searches and Enter on the result page runs "Affiner".
void TestKeyboard::enterAfterClicks() {
    QFETCH(QString, start);
    QFETCH(QString, back);
    const auto form = ShowForm();
    QVERIFY(form != nullptr);
    QTRY_COMPARE(QApplication::focusWidget(), Control<UpperCaseEdit>(*form, "Trouve1"));
    QVERIFY(Xdo({QStringLiteral("type"), QStringLiteral("a")}));
    QTRY_COMPARE(Control<UpperCaseEdit>(*form, "Trouve1")->text(), QStringLiteral("A"));

    if (start == QLatin1String("Enter"))
        QVERIFY(Xdo({QStringLiteral("key"), QStringLiteral("Return")}));
    else if (start == QLatin1String("BFind clicked"))
        QVERIFY(ClickWithPointer(Control<QPushButton>(*form, "BFind")));
    else if (start == QLatin1String("toolbar Chercher clicked"))
        QVERIFY(ClickWithPointer(ToolButton(*form, Control<QAction>(*form, "ToolButton1"))));
    else
        QVERIFY(Xdo({QStringLiteral("key"), QStringLiteral("alt+c")}));
    QTRY_COMPARE(Control<QTabWidget>(*form, "PageControl1")->currentWidget(), Control<QWidget>(*form, "TabSheet2"));
    QCOMPARE(Control<NoAutoSelectEdit>(*form, "Compteur")->text(), QStringLiteral("3"));

    QTabBar* tabs = Control<QTabWidget>(*form, "PageControl1")->tabBar();
    if (back == QLatin1String("Enter")) {
        QVERIFY(Xdo({QStringLiteral("key"), QStringLiteral("Return")}));
    } else if (back == QLatin1String("affiner clicked")) {
        QVERIFY(ClickWithPointer(Control<QPushButton>(*form, "affiner")));
    } else if (back == QLatin1String("Image9 clicked")) {
        QVERIFY(ClickWithPointer(Control<QLabel>(*form, "Image9")));
    } else if (back == QLatin1String("toolbar Affiner clicked")) {
        QVERIFY(ClickWithPointer(ToolButton(*form, Control<QAction>(*form, "ToolButton5"))));
    } else if (back == QLatin1String("tab clicked")) {
        QVERIFY(ClickWithPointer(tabs, tabs->tabRect(0).center()));
    } else if (back == QLatin1String("Alt+R")) {
        QVERIFY(Xdo({QStringLiteral("key"), QStringLiteral("alt+r")}));
    } else if (back == QLatin1String("Effacer clicked")) {
        QVERIFY(ClickWithPointer(ToolButton(*form, Control<QAction>(*form, "ToolButton2"))));
    } else if (back == QLatin1String("grid row clicked, Enter")) {
        const QModelIndex cell = form->GridModel()->index(1, 2);
        QVERIFY(ClickWithPointer(Control<ResultGridView>(*form, "Grid1")->viewport(),
                                 Control<ResultGridView>(*form, "Grid1")->visualRect(cell).center()));
        QTRY_COMPARE(Control<QLabel>(*form, "CCode")->text(), QStringLiteral("A01"));
        QVERIFY(Xdo({QStringLiteral("key"), QStringLiteral("Return")}));
    } else {
        QVERIFY(ClickWithPointer(tabs, tabs->tabRect(2).center()));
        QTRY_COMPARE(Control<QTabWidget>(*form, "PageControl1")->currentWidget(), Control<QWidget>(*form, "TabSheet3"));
        QVERIFY(ClickWithPointer(Control<QPushButton>(*form, "BokEdit")));
    }
    QTRY_COMPARE(Control<QTabWidget>(*form, "PageControl1")->currentWidget(), Control<QWidget>(*form, "TabSheet1"));
    QTRY_COMPARE(QApplication::focusWidget(), Control<UpperCaseEdit>(*form, "Trouve1"));

    // A narrower query ("A0": two lines), so that the count shows a new search ran.
    QVERIFY(
        Xdo({QStringLiteral("type"),
             Control<UpperCaseEdit>(*form, "Trouve1")->text().isEmpty() ? QStringLiteral("a0") : QStringLiteral("0")}));
    QTRY_COMPARE(Control<UpperCaseEdit>(*form, "Trouve1")->text(), QStringLiteral("A0"));
    QVERIFY(Xdo({QStringLiteral("key"), QStringLiteral("Return")}));
    QTRY_COMPARE(Control<QTabWidget>(*form, "PageControl1")->currentWidget(), Control<QWidget>(*form, "TabSheet2"));
    QCOMPARE(Control<NoAutoSelectEdit>(*form, "Compteur")->text(), QStringLiteral("2"));
    QVERIFY(Xdo({QStringLiteral("key"), QStringLiteral("Return")}));
    QTRY_COMPARE(Control<QTabWidget>(*form, "PageControl1")->currentWidget(), Control<QWidget>(*form, "TabSheet1"));
    // The page's default buttons keep their look all along.
    for (QPushButton* button : {Control<QPushButton>(*form, "BFind"), Control<QPushButton>(*form, "affiner"),
                                Control<QPushButton>(*form, "BokEdit")})
        QVERIFY(button->isDefault());
}

// What a screen reader is told: each query field by what the page shows around it, the tooltips
// as they were, and the grid's columns by name.
void TestKeyboard::screenReaderNames() {
    const auto form = ShowForm();
    QVERIFY(form != nullptr);
    const std::pair<QWidget*, const char*> fields[] = {
        {Control<UpperCaseEdit>(*form, "Trouve1"), "Rechercher pour"},
        {Control<UpperCaseEdit>(*form, "Trouve2"), "Ainsi que (1)"},
        {Control<UpperCaseEdit>(*form, "Trouve3"), "Ainsi que (2)"},
        {Control<UpperCaseEdit>(*form, "Trouve4"), "Synonyme possible"},
        {Control<UpperCaseEdit>(*form, "Trouve5"), "Synonyme possible, ainsi que (1)"},
        {Control<UpperCaseEdit>(*form, "Trouve6"), "Synonyme possible, ainsi que (2)"}};
    const char* tooltips[] = {"Obligatoire ", "Facultatif ", "Facultatif ", "Synonyme ", "Facultatif ", "Facultatif "};
    for (int i = 0; i < 6; ++i) {
        QAccessibleInterface* field = QAccessible::queryAccessibleInterface(fields[i].first);
        QVERIFY(field != nullptr);
        QCOMPARE(field->text(QAccessible::Name), QString::fromUtf8(fields[i].second));
        QCOMPARE(fields[i].first->toolTip(), QString::fromUtf8(tooltips[i]));
    }
    QAccessibleInterface* grid = QAccessible::queryAccessibleInterface(Control<ResultGridView>(*form, "Grid1"));
    QVERIFY(grid != nullptr && grid->tableInterface() != nullptr);
    const char* columns[] = {"Marque", "Code", "Libellé"};
    for (int column = 0; column < 3; ++column) {
        QAccessibleInterface* cell = grid->tableInterface()->cellAt(0, column);
        QVERIFY(cell != nullptr && cell->tableCellInterface() != nullptr);
        const QList<QAccessibleInterface*> headers = cell->tableCellInterface()->columnHeaderCells();
        QCOMPARE(headers.size(), 1);
        QCOMPARE(headers.front()->text(QAccessible::Name), QString::fromUtf8(columns[column]));
    }
}

QTEST_MAIN(TestKeyboard)
#include "tst_keyboard_xcb.moc"
