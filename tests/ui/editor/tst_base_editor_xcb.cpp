// The base editor as a desktop delivers the pointer and the keys: opened from the Fichier menu and
// from the Edition page, entries filtered, changed, added and deleted, undone and redone, saved
// over the base with its dated copy, a search of the main window finding what was added; the
// question asked when the window closes with changes not saved; and the codes checked as typed.

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "BaseEditor.h"
#include "XcbTestSupport.h"

namespace {

// A base with a line that is no entry, and a Ctrl-Z after which nothing is read.
const std::string kBase =
    "* BASE DE TEST\r\n"
    "A00;CHOLERA\r\n"
    "A01;FIEVRES TYPHOIDE ET PARATYPHOIDE\r\n"
    "B15;HEPATITE AIGUE A\r\n"
    "S72;FRACTURE DU FEMUR\r\n"
    "\x1A";
const QDate kDay(2026, 12, 14);
const char* const kDatedCopy = "CIM97-2026-12-14.CSV";

// A left click of the X server's pointer on a point of a control (its middle by default), placed
// in the control's window: right even while the window manager is still moving the window.
bool Click(QWidget* widget, QPoint at = {-1, -1}) {
    if (at == QPoint(-1, -1)) at = widget->rect().center();
    const QPoint inWindow = widget->mapTo(widget->window(), at);
    return Xdo({QStringLiteral("mousemove"), QStringLiteral("--sync"), QStringLiteral("--window"),
                QString::number(widget->window()->winId()), QString::number(inWindow.x()),
                QString::number(inWindow.y()), QStringLiteral("click"), QStringLiteral("1")});
}

// The editor the main window opened, once it is the active window.
BaseEditor* OpenedEditor(TForm1& form) {
    BaseEditor* editor = nullptr;
    if (!QTest::qWaitFor([&] {
            editor = form.findChild<BaseEditor*>();
            return editor != nullptr && editor->isVisible();
        }))
        return nullptr;
    if (!QTest::qWaitForWindowActive(editor)) return nullptr;
    // Qt may call the editor active before the X server gives it the keyboard: a key sent through
    // the server meanwhile would go to the main window, which the editor blocks.
    if (!QTest::qWaitFor([&] {
            QProcess xdotool;
            xdotool.start(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus")});
            return xdotool.waitForFinished() &&
                   xdotool.readAllStandardOutput().trimmed().toULongLong() == static_cast<qulonglong>(editor->winId());
        }))
        return nullptr;
    editor->SetReplacementDay(kDay);
    return editor;
}

QTableView* Table(BaseEditor& editor) { return Control<QTableView>(editor, "Entrees"); }

// The codes of the rows on show.
QStringList ShownCodes(BaseEditor& editor) {
    QStringList codes;
    QAbstractItemModel* model = Table(editor)->model();
    for (int row = 0; row < model->rowCount(); ++row) codes << model->index(row, 0).data().toString();
    return codes;
}

// A pointer click of the X server on the row showing `code`.
bool ClickRow(BaseEditor& editor, const QString& code) {
    const int row = static_cast<int>(ShownCodes(editor).indexOf(code));
    if (row < 0) return false;
    QTableView* table = Table(editor);
    return Click(table->viewport(), table->visualRect(table->model()->index(row, 1)).center());
}

// Replaces the text of a field as a user does: a click into it, Ctrl+A and Backspace, then the
// keys of `text` typed on the X server's keyboard; the X server's keyboard has no accented
// letters, which come as a keyboard layout sends them, one key event carrying each.
bool Retype(QLineEdit* field, const QString& text) {
    if (!Click(field) || !QTest::qWaitFor([&] { return field->hasFocus(); })) return false;
    if (!Xdo({QStringLiteral("key"), QStringLiteral("ctrl+a"), QStringLiteral("BackSpace")}) ||
        !QTest::qWaitFor([&] { return field->text().isEmpty(); }))
        return false;
    bool ascii = true;
    for (const QChar ch : text) ascii = ascii && ch.unicode() < 0x7F;
    if (!ascii)
        TypeText(field, text);
    else if (!text.isEmpty() && !Xdo({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), text}))
        return false;
    if (QTest::qWaitFor([&] { return field->text().compare(text, Qt::CaseInsensitive) == 0; })) return true;
    qWarning("typed \"%s\", the field holds \"%s\"", qPrintable(text), qPrintable(field->text()));
    return false;
}

bool Key(const char* keys) { return Xdo({QStringLiteral("key"), QString::fromLatin1(keys)}); }

// A base in code order, long enough for most of its rows to be off the table's view, with a
// category, its dotted sub-codes, and a heading.
std::vector<std::string> OrderedBase() {
    std::vector<std::string> lines{"* BASE DE TEST"};
    for (int i = 0; i < 40; ++i)
        lines.push_back(QStringLiteral("A%1;MALADIE %2").arg(i, 2, 10, QChar('0')).arg(i).toStdString());
    for (const char* line : {"S72;FRACTURE DU FEMUR", "S72.0;FRACTURE DU COL DU FEMUR",
                             "S72.9;FRACTURE DU FEMUR, PARTIE NON PRECISEE", "S73;LUXATION DE LA HANCHE"})
        lines.emplace_back(line);
    for (int i = 0; i < 20; ++i)
        lines.push_back(QStringLiteral("Z%1;EXAMEN %2").arg(i, 2, 10, QChar('0')).arg(i).toStdString());
    return lines;
}

QByteArray BaseBytes(const std::vector<std::string>& lines) {
    QByteArray bytes;
    for (const std::string& line : lines) bytes += QByteArray::fromStdString(line) + "\r\n";
    return bytes;
}

// The line number (from 1) of the base's line `line`.
int LineNumber(const std::vector<std::string>& lines, const std::string& line) {
    return static_cast<int>(std::find(lines.begin(), lines.end(), line) - lines.begin()) + 1;
}

// Whether the table's current row shows `code` and lies within the table's view.
bool CurrentRowShown(BaseEditor& editor, const QString& code) {
    QTableView* table = Table(editor);
    const QModelIndex current = table->currentIndex();
    return current.isValid() && current.siblingAtColumn(0).data().toString() == code &&
           table->viewport()->rect().contains(table->visualRect(current.siblingAtColumn(0)));
}

}  // namespace

class TestBaseEditor : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void opens_data();
    void opens();
    void editsAndSaves();
    void closingWithChangesAsks_data();
    void closingWithChangesAsks();
    void closingAnsweredInTheRealBox();
    void codeRaisedAndPlacedInOrder();
    void codeWithASpaceIsRefused();
    void codeAlreadyHeldShowsItsEntry();

private:
    std::unique_ptr<WorkFolder> folder_;
};

void TestBaseEditor::initTestCase() { VerifyPlatform(); }

void TestBaseEditor::init() {
    // The pointer starts away from where the last test left it, over no window.
    QVERIFY(Xdo({QStringLiteral("mousemove"), QStringLiteral("1270"), QStringLiteral("1010")}));
    folder_ = std::make_unique<WorkFolder>();
    WorkFolder::WriteBytes("CIM97.CSV", kBase);
    WorkFolder::WriteBase("CDAM97.CSV", {"AA01;ACTE UN", "AA02;ACTE DEUX"});
}

void TestBaseEditor::cleanup() { folder_.reset(); }

void TestBaseEditor::opens_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("base");  // the base selected in the main window first
    QTest::newRow("F10 then M, diagnostics selected") << "F10 M"
                                                      << "CIM97.CSV";
    QTest::newRow("Edition page, Alt+M, procedures selected") << "Edition Alt+M"
                                                              << "CDAM97.CSV";
    QTest::newRow("Edition page, button clicked") << "Edition click"
                                                  << "CIM97.CSV";
    QTest::newRow("menu clicked, answers selected") << "menu click"
                                                    << "OUT.CSV";
}

void TestBaseEditor::opens() {
    QFETCH(QString, how);
    QFETCH(QString, base);
    const auto form = ShowForm();
    QVERIFY(form != nullptr);
    if (base == QLatin1String("CDAM97.CSV")) QTest::mouseClick(Control<QRadioButton>(*form, "RB2"), Qt::LeftButton);
    if (base == QLatin1String("OUT.CSV")) QTest::mouseClick(Control<QRadioButton>(*form, "RB3"), Qt::LeftButton);
    QCOMPARE(QString::fromStdString(form->State().CurrentSourceFile), base);

    if (how.startsWith(QLatin1String("Edition"))) {
        QTabBar* tabs = Control<QTabWidget>(*form, "PageControl1")->tabBar();
        QVERIFY(Click(tabs, tabs->tabRect(2).center()));
        QTRY_COMPARE(Control<QTabWidget>(*form, "PageControl1")->currentWidget(), Control<QWidget>(*form, "TabSheet3"));
        if (how.endsWith(QLatin1String("Alt+M")))
            QVERIFY(Key("alt+m"));
        else
            QVERIFY(Click(Control<QPushButton>(*form, "BModifierBase")));
    } else if (how == QLatin1String("F10 M")) {
        PressKeys(form.get(), {"F10", "M"});
    } else {
        QVERIFY(Click(form->menuBar(),
                      form->menuBar()->actionGeometry(Control<QMenu>(*form, "Fichier1")->menuAction()).center()));
        QTRY_VERIFY(Control<QMenu>(*form, "Fichier1")->isVisible());
        QMenu* menu = Control<QMenu>(*form, "Fichier1");
        QVERIFY(Click(menu, menu->actionGeometry(Control<QAction>(*form, "Modifierunebase1")).center()));
    }
    BaseEditor* editor = OpenedEditor(*form);
    QVERIFY(editor != nullptr);
    QVERIFY(editor->isModal());
    QCOMPARE(editor->parentWidget(), form.get());
    // The answers are no base: the diagnostics stand in for them.
    const QString opened = base == QLatin1String("OUT.CSV") ? QStringLiteral("CIM97.CSV") : base;
    QCOMPARE(editor->FileName(), opened);
    QCOMPARE(editor->windowTitle(), opened + QStringLiteral(" - Modifier une base"));
    QCOMPARE(Control<QComboBox>(*editor, "CBase")->currentData().toString(), opened);
    QCOMPARE(ShownCodes(*editor), opened == QLatin1String("CIM97.CSV") ? (QStringList{"A00", "A01", "B15", "S72"})
                                                                       : (QStringList{"AA01", "AA02"}));
    // Nothing changed: Escape closes at once, without a question.
    talvane::MessageBox::Recorder boxes;
    QVERIFY(Key("Escape"));
    QTRY_VERIFY(form->findChild<BaseEditor*>() == nullptr);
    QCOMPARE(boxes.Boxes().size(), std::size_t{0});
    QTRY_VERIFY(form->isActiveWindow());
    // The main window takes the pointer again.
    QTabBar* tabs = Control<QTabWidget>(*form, "PageControl1")->tabBar();
    QVERIFY(Click(tabs, tabs->tabRect(1).center()));
    QTRY_COMPARE(Control<QTabWidget>(*form, "PageControl1")->currentWidget(), Control<QWidget>(*form, "TabSheet2"));
}

void TestBaseEditor::editsAndSaves() {
    const auto form = ShowForm();
    QVERIFY(form != nullptr);
    PressKeys(form.get(), {"F10", "M"});
    BaseEditor* editor = OpenedEditor(*form);
    QVERIFY(editor != nullptr);
    QLineEdit* filter = Control<QLineEdit>(*editor, "EFiltre");
    QLineEdit* code = Control<QLineEdit>(*editor, "ECode");
    QLineEdit* label = Control<QLineEdit>(*editor, "ELibelle");

    // The filter keeps what a search would find, typed in lower case.
    QVERIFY(Retype(filter, QStringLiteral("typho")));
    QCOMPARE(filter->text(), QStringLiteral("TYPHO"));
    QTRY_COMPARE(ShownCodes(*editor), QStringList{"A01"});

    // Changed: the label is written in capitals without accents.
    QVERIFY(ClickRow(*editor, QStringLiteral("A01")));
    QTRY_COMPARE(code->text(), QStringLiteral("A01"));
    QCOMPARE(label->text(), QStringLiteral("FIEVRES TYPHOIDE ET PARATYPHOIDE"));
    QVERIFY(Retype(label, QStringLiteral("fièvre typhoïde")));
    QVERIFY(Click(Control<QPushButton>(*editor, "BModifier")));
    QTRY_COMPARE(Table(*editor)->model()->index(0, 1).data().toString(), QStringLiteral("FIEVRE TYPHOIDE"));
    QCOMPARE(editor->windowTitle(), QStringLiteral("CIM97.CSV* - Modifier une base"));

    // Added, by the button's access key, while the filter keeps other entries: it shows all the same.
    QVERIFY(Retype(code, QStringLiteral("Z99")));
    QVERIFY(Retype(label, QStringLiteral("examen de contrôle")));
    QVERIFY(Key("alt+a"));
    QTRY_COMPARE(ShownCodes(*editor), (QStringList{"A01", "Z99"}));
    QCOMPARE(Table(*editor)->currentIndex().row(), 1);
    QCOMPARE(label->text(), QStringLiteral("EXAMEN DE CONTROLE"));

    // Deleted with the pointer, with the filter emptied.
    QVERIFY(Retype(filter, QString()));
    QTRY_COMPARE(ShownCodes(*editor), (QStringList{"A00", "A01", "B15", "S72", "Z99"}));
    QVERIFY(ClickRow(*editor, QStringLiteral("B15")));
    QTRY_COMPARE(code->text(), QStringLiteral("B15"));
    QVERIFY(Click(Control<QPushButton>(*editor, "BSupprimer")));
    QTRY_COMPARE(ShownCodes(*editor), (QStringList{"A00", "A01", "S72", "Z99"}));

    // Undone by its key, redone by its button, undone and redone by the keys again.
    QVERIFY(Key("ctrl+z"));
    QTRY_COMPARE(ShownCodes(*editor), (QStringList{"A00", "A01", "B15", "S72", "Z99"}));
    QVERIFY(Click(Control<QPushButton>(*editor, "BRetablir")));
    QTRY_COMPARE(ShownCodes(*editor), (QStringList{"A00", "A01", "S72", "Z99"}));
    QVERIFY(Click(Control<QPushButton>(*editor, "BAnnuler")));
    QTRY_COMPARE(ShownCodes(*editor), (QStringList{"A00", "A01", "B15", "S72", "Z99"}));
    QVERIFY(Key("ctrl+y"));
    QTRY_COMPARE(ShownCodes(*editor), (QStringList{"A00", "A01", "S72", "Z99"}));
    QCOMPARE(WorkFolder::ReadBytes("CIM97.CSV"), QByteArray::fromStdString(kBase));

    // Saved by its key: the new base, the old one kept under the day's name, the title clean.
    talvane::MessageBox::Recorder boxes;
    QVERIFY(Key("ctrl+s"));
    QTRY_COMPARE(editor->windowTitle(), QStringLiteral("CIM97.CSV - Modifier une base"));
    QCOMPARE(boxes.Boxes().size(), std::size_t{0});
    QCOMPARE(WorkFolder::ReadBytes("CIM97.CSV"), QByteArrayLiteral("* BASE DE TEST\r\n"
                                                                   "A00;CHOLERA\r\n"
                                                                   "A01;FIEVRE TYPHOIDE\r\n"
                                                                   "S72;FRACTURE DU FEMUR\r\n"
                                                                   "Z99;EXAMEN DE CONTROLE\r\n"
                                                                   "\x1A"));
    QCOMPARE(WorkFolder::ReadBytes(kDatedCopy), QByteArray::fromStdString(kBase));
    QVERIFY2(Control<QLabel>(*editor, "LMessage")->text().contains(QString::fromLatin1(kDatedCopy)),
             qPrintable(Control<QLabel>(*editor, "LMessage")->text()));
    // The main window counted the new base at once.
    QCOMPARE(form->State().BaseLineCount, 5);

    // Nothing left to save: Escape closes without a question; the search finds the new entry.
    QVERIFY(Key("Escape"));
    QTRY_VERIFY(form->findChild<BaseEditor*>() == nullptr);
    QCOMPARE(boxes.Boxes().size(), std::size_t{0});
    QTRY_VERIFY(form->isActiveWindow());
    QVERIFY(Retype(Control<UpperCaseEdit>(*form, "Trouve1"), QStringLiteral("controle")));
    QVERIFY(Key("Return"));
    QTRY_COMPARE(Control<QTabWidget>(*form, "PageControl1")->currentWidget(), Control<QWidget>(*form, "TabSheet2"));
    QCOMPARE(Control<NoAutoSelectEdit>(*form, "Compteur")->text(), QStringLiteral("1"));
    QCOMPARE(form->GridModel()->CellText(0, 1), QStringLiteral("Z99"));
}

void TestBaseEditor::closingWithChangesAsks_data() {
    QTest::addColumn<QString>("how");  // how the user leaves
    QTest::addColumn<int>("answer");   // QMessageBox::StandardButton
    QTest::addColumn<bool>("closes");
    QTest::addColumn<bool>("saves");
    QTest::newRow("Escape, saved") << "Escape" << int(QMessageBox::Save) << true << true;
    QTest::newRow("Escape, not saved") << "Escape" << int(QMessageBox::Discard) << true << false;
    QTest::newRow("Escape, cancelled") << "Escape" << int(QMessageBox::Cancel) << false << false;
    QTest::newRow("Fermer clicked, saved") << "Fermer" << int(QMessageBox::Save) << true << true;
    QTest::newRow("Fermer clicked, cancelled") << "Fermer" << int(QMessageBox::Cancel) << false << false;
    QTest::newRow("another base chosen, not saved") << "base" << int(QMessageBox::Discard) << false << false;
    QTest::newRow("another base chosen, cancelled") << "base" << int(QMessageBox::Cancel) << false << false;
}

void TestBaseEditor::closingWithChangesAsks() {
    QFETCH(QString, how);
    QFETCH(int, answer);
    QFETCH(bool, closes);
    QFETCH(bool, saves);
    const auto form = ShowForm();
    QVERIFY(form != nullptr);
    PressKeys(form.get(), {"F10", "M"});
    BaseEditor* editor = OpenedEditor(*form);
    QVERIFY(editor != nullptr);
    QVERIFY(ClickRow(*editor, QStringLiteral("A00")));
    QVERIFY(Click(Control<QPushButton>(*editor, "BSupprimer")));
    QTRY_VERIFY(editor->IsModified());

    talvane::MessageBox::Recorder boxes;
    boxes.Answer(QMessageBox::StandardButton(answer));
    if (how == QLatin1String("Escape")) {
        QVERIFY(Key("Escape"));
    } else if (how == QLatin1String("Fermer")) {
        QVERIFY(Click(Control<QPushButton>(*editor, "BFermer")));
    } else {
        QComboBox* bases = Control<QComboBox>(*editor, "CBase");
        bases->setFocus();
        QTRY_VERIFY(bases->hasFocus());
        QVERIFY(Key("Down"));
    }
    QTRY_COMPARE(boxes.Boxes().size(), std::size_t{1});
    const MessageBox::Message& asked = boxes.Boxes().front();
    QCOMPARE(asked.text, QStringLiteral("La base « CIM97.CSV » a été modifiée. Enregistrer les modifications ?"));
    QCOMPARE(asked.buttons, QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
    QVERIFY(asked.overWindow);

    if (closes) {
        QTRY_VERIFY(form->findChild<BaseEditor*>() == nullptr);
    } else {
        QVERIFY(editor->isVisible());
        const bool switched = how == QLatin1String("base") && answer == QMessageBox::Discard;
        QCOMPARE(editor->FileName(), switched ? QStringLiteral("CDAM97.CSV") : QStringLiteral("CIM97.CSV"));
        QCOMPARE(Control<QComboBox>(*editor, "CBase")->currentData().toString(), editor->FileName());
        QCOMPARE(editor->IsModified(), !switched);
    }
    const std::string saved = kBase.substr(kBase.find("A01"));
    QCOMPARE(WorkFolder::ReadBytes("CIM97.CSV"),
             QByteArray::fromStdString(saves ? "* BASE DE TEST\r\n" + saved : kBase));
    QCOMPARE(QFile::exists(QString::fromLatin1(kDatedCopy)), saves);
}

void TestBaseEditor::closingAnsweredInTheRealBox() {
    const auto form = ShowForm();
    QVERIFY(form != nullptr);
    PressKeys(form.get(), {"F10", "M"});
    BaseEditor* editor = OpenedEditor(*form);
    QVERIFY(editor != nullptr);
    QVERIFY(ClickRow(*editor, QStringLiteral("S72")));
    QVERIFY(Click(Control<QPushButton>(*editor, "BSupprimer")));
    QTRY_VERIFY(editor->IsModified());

    // The box comes up over the editor; Return takes its default answer, which saves.
    BoxesAnsweredByKey boxes;
    QVERIFY(Key("Escape"));
    QTRY_VERIFY(form->findChild<BaseEditor*>() == nullptr);
    QVERIFY(!boxes.stuck());
    QCOMPARE(boxes.met().size(), std::size_t{1});
    QVERIFY(boxes.met().front().keySent);
    QVERIFY(boxes.met().front().overWindow);
    QCOMPARE(boxes.met().front().text,
             QStringLiteral("La base « CIM97.CSV » a été modifiée. Enregistrer les modifications ?"));
    QCOMPARE(WorkFolder::ReadBytes("CIM97.CSV"), QByteArrayLiteral("* BASE DE TEST\r\n"
                                                                   "A00;CHOLERA\r\n"
                                                                   "A01;FIEVRES TYPHOIDE ET PARATYPHOIDE\r\n"
                                                                   "B15;HEPATITE AIGUE A\r\n"
                                                                   "\x1A"));
    QCOMPARE(WorkFolder::ReadBytes(kDatedCopy), QByteArray::fromStdString(kBase));
}

// A code typed in lower case shows raised as it is typed, and a new entry lands at its code's
// place in a base in code order, where the saved file has it.
void TestBaseEditor::codeRaisedAndPlacedInOrder() {
    const std::vector<std::string> lines = OrderedBase();
    WorkFolder::WriteBase("CIM97.CSV", lines);
    const auto form = ShowForm();
    QVERIFY(form != nullptr);
    PressKeys(form.get(), {"F10", "M"});
    BaseEditor* editor = OpenedEditor(*form);
    QVERIFY(editor != nullptr);
    QLineEdit* code = Control<QLineEdit>(*editor, "ECode");
    QVERIFY(Retype(code, QStringLiteral("s72.1")));
    QCOMPARE(code->text(), QStringLiteral("S72.1"));
    QVERIFY(Retype(Control<QLineEdit>(*editor, "ELibelle"), QStringLiteral("fracture sous-trochanterienne")));
    talvane::MessageBox::Recorder boxes;
    QVERIFY(Key("alt+a"));
    QTRY_VERIFY(editor->IsModified());
    QVERIFY(CurrentRowShown(*editor, QStringLiteral("S72.1")));
    const QStringList shown = ShownCodes(*editor);
    QCOMPARE(shown.mid(shown.indexOf(QStringLiteral("S72.0")), 3), (QStringList{"S72.0", "S72.1", "S72.9"}));
    // Undone, the entry that followed it is current; redone, the entry is back at its place.
    QVERIFY(Click(Control<QPushButton>(*editor, "BAnnuler")));
    QTRY_VERIFY(!editor->IsModified());
    QVERIFY(CurrentRowShown(*editor, QStringLiteral("S72.9")));
    QVERIFY(Click(Control<QPushButton>(*editor, "BRetablir")));
    QTRY_VERIFY(editor->IsModified());
    QVERIFY(CurrentRowShown(*editor, QStringLiteral("S72.1")));

    QVERIFY(Key("ctrl+s"));
    QTRY_VERIFY(!editor->IsModified());
    QCOMPARE(boxes.Boxes().size(), std::size_t{0});
    std::vector<std::string> saved = lines;
    saved.insert(saved.begin() + LineNumber(lines, "S72.9;FRACTURE DU FEMUR, PARTIE NON PRECISEE") - 1,
                 "S72.1;FRACTURE SOUS-TROCHANTERIENNE");
    QCOMPARE(WorkFolder::ReadBytes("CIM97.CSV"), BaseBytes(saved));
    QCOMPARE(WorkFolder::ReadBytes(kDatedCopy), BaseBytes(lines));
}

// A code with a space is refused in a box that says so, over the editor; nothing is added.
void TestBaseEditor::codeWithASpaceIsRefused() {
    const auto form = ShowForm();
    QVERIFY(form != nullptr);
    PressKeys(form.get(), {"F10", "M"});
    BaseEditor* editor = OpenedEditor(*form);
    QVERIFY(editor != nullptr);
    QLineEdit* code = Control<QLineEdit>(*editor, "ECode");
    QVERIFY(Retype(code, QStringLiteral("s72.9 x")));
    QCOMPARE(code->text(), QStringLiteral("S72.9 X"));
    QVERIFY(Retype(Control<QLineEdit>(*editor, "ELibelle"), QStringLiteral("fracture")));
    BoxesAnsweredByKey boxes;
    QVERIFY(Key("alt+a"));
    QTRY_COMPARE(boxes.met().size(), std::size_t{1});
    QVERIFY(!boxes.stuck());
    const BoxesAnsweredByKey::Met& box = boxes.met().front();
    QCOMPARE(box.text, QStringLiteral("Le code « S72.9 X » contient une espace."));
    QCOMPARE(box.details, QStringLiteral("Rien n'est écrit dans la base « CIM97.CSV » : corrigez le code."));
    QVERIFY(box.onlyOk && box.overWindow && box.keySent);
    QTRY_VERIFY(code->hasFocus());
    QCOMPARE(code->text(), QStringLiteral("S72.9 X"));
    QVERIFY(!editor->IsModified());
    QCOMPARE(ShownCodes(*editor), (QStringList{"A00", "A01", "B15", "S72"}));
}

// A code another entry holds: the box names the line and shows it, on its row brought into view,
// with the fields as typed; Enter answers « Non », which adds nothing. « Oui » keeps it, beside
// the other; a change to a held code answered « Non » leaves the changed entry current.
void TestBaseEditor::codeAlreadyHeldShowsItsEntry() {
    const std::vector<std::string> lines = OrderedBase();
    const std::string holder = "S72.0;FRACTURE DU COL DU FEMUR";
    WorkFolder::WriteBase("CIM97.CSV", lines);
    const auto form = ShowForm();
    QVERIFY(form != nullptr);
    PressKeys(form.get(), {"F10", "M"});
    BaseEditor* editor = OpenedEditor(*form);
    QVERIFY(editor != nullptr);
    QLineEdit* code = Control<QLineEdit>(*editor, "ECode");
    QLineEdit* label = Control<QLineEdit>(*editor, "ELibelle");
    QVERIFY(!CurrentRowShown(*editor, QStringLiteral("S72.0")));
    QVERIFY(Retype(code, QStringLiteral("s72.0")));
    QVERIFY(Retype(label, QStringLiteral("col du femur")));
    {
        BoxesAnsweredByKey boxes;
        QVERIFY(Key("alt+a"));
        QTRY_COMPARE(boxes.met().size(), std::size_t{1});
        QVERIFY(!boxes.stuck() && boxes.met().front().keySent && boxes.met().front().overWindow);
        QCOMPARE(boxes.met().front().text,
                 QStringLiteral("Le code « S72.0 » est déjà dans la base « CIM97.CSV », à la ligne %1 : « %2 ». "
                                "Ajouter quand même une autre entrée de ce code ?")
                     .arg(LineNumber(lines, holder))
                     .arg(QString::fromStdString(holder)));
    }
    QTRY_VERIFY(CurrentRowShown(*editor, QStringLiteral("S72.0")));
    QCOMPARE(code->text(), QStringLiteral("S72.0"));
    QCOMPARE(label->text(), QStringLiteral("col du femur"));
    QVERIFY(!editor->IsModified());

    // Under a filter that keeps another entry, that entry changed to the held code and answered
    // « Non »: the held code's entry shows, the entry changed is current again, nothing changed.
    talvane::MessageBox::Recorder boxes;
    QVERIFY(Retype(Control<QLineEdit>(*editor, "EFiltre"), QStringLiteral("luxation")));
    QTRY_COMPARE(ShownCodes(*editor), QStringList{"S73"});
    QVERIFY(ClickRow(*editor, QStringLiteral("S73")));
    QTRY_COMPARE(code->text(), QStringLiteral("S73"));
    QVERIFY(Retype(code, QStringLiteral("s72.0")));
    QVERIFY(Click(Control<QPushButton>(*editor, "BModifier")));
    QTRY_COMPARE(boxes.Boxes().size(), std::size_t{1});
    QVERIFY(
        boxes.Boxes().back().text.endsWith(QStringLiteral("Modifier quand même l'entrée, qui aurait le même code ?")));
    QCOMPARE(ShownCodes(*editor), (QStringList{"S72.0", "S73"}));
    QVERIFY(CurrentRowShown(*editor, QStringLiteral("S73")));
    QCOMPARE(code->text(), QStringLiteral("S72.0"));
    QVERIFY(!editor->IsModified());

    // Added with « Oui »: it goes after the entry of the same code.
    QVERIFY(Retype(label, QStringLiteral("col du femur")));
    boxes.Answer(QMessageBox::Yes);
    QVERIFY(Key("alt+a"));
    QTRY_VERIFY(editor->IsModified());
    QCOMPARE(boxes.Boxes().size(), std::size_t{2});
    QCOMPARE(ShownCodes(*editor), (QStringList{"S72.0", "S72.0", "S73"}));
    QVERIFY(CurrentRowShown(*editor, QStringLiteral("S72.0")));
    QCOMPARE(Table(*editor)->currentIndex().row(), 1);
    QVERIFY(Key("ctrl+s"));
    QTRY_VERIFY(!editor->IsModified());
    std::vector<std::string> saved = lines;
    saved.insert(saved.begin() + LineNumber(lines, holder), "S72.0;COL DU FEMUR");
    QCOMPARE(WorkFolder::ReadBytes("CIM97.CSV"), BaseBytes(saved));
}

QTEST_MAIN(TestBaseEditor)
#include "tst_base_editor_xcb.moc"
