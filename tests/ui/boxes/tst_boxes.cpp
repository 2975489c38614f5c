// The About box and the questions-and-answers box: texts, geometry, window
// frame, keyboard, and the images they and the main window load.

#include <QApplication>
#include <QColor>
#include <QDir>
#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTimer>

#include <memory>

#include "AboutBox.h"
#include "QuestionsBox.h"
#include "Version.h"

using namespace talvane;

namespace {

// The expected text of MemoQR, compared line by line and also joined with line feeds. Spelling,
// leading blanks and the blank that ends the line on the "tableur" count exactly, and so do the
// two empty entries at the end, since they are part of the 30 blocks expected.
const QStringList kMemoQRLines = {
    QStringLiteral("KAV 97'"),
    QStringLiteral("Questions et Réponses"),
    QStringLiteral("Ceci est un début de fichier d'aide"),
    QStringLiteral("--"),
    QString(),
    QStringLiteral("Q. Le programme ne trouve pas le fichier de données ?"),
    QStringLiteral("R. KAV.EXE doit être installé dans le même répertoire que les deux"),
    QStringLiteral("   fichiers de données (*.CSV)"),
    QString(),
    QStringLiteral("Q. Pourquoi certains mots ne sont ils pas trouvés ?"),
    QStringLiteral("R. Les bases comportent des termes avec des lettres-collées"),
    QStringLiteral("   Ex: Oesophage est écrit parfois 'oe' et parfois avec le symbole"),
    QStringLiteral("       'oe' collé."),
    QStringLiteral("   Il est conseillé d'ignorer cette lettre et de chercher 'sophage'"),
    QString(),
    QStringLiteral("Q. La sélection effectuée par le programme est-elle fiable ?"),
    QStringLiteral("R. Les bases de données n'ont pas étés modifiées. Seul le format"),
    QStringLiteral("   a changé."),
    QString(),
    QStringLiteral("Q. Peut-on modifier les données ?"),
    QStringLiteral("R. OUI, c'est même conseillé, ce sont de simples fichiers ASCII"),
    QStringLiteral("   Vous pouvez les editer avec un traitement de texte ou un tableur "),
    QStringLiteral("(*.CSV)"),
    QStringLiteral("   Vous pouvez ajouter et/ou supprimer des lignes."),
    QStringLiteral("        MAIS"),
    QStringLiteral("            Il faut les enregistrer avec le même nom."),
    QStringLiteral("            Il faut enregistrer au format CSV"),
    QStringLiteral("            Il ne faut PAS ajouter ou supprimer de point-virgule."),
    QString(),
    QString(),
};

// A mask for the title-bar buttons. Applied to a box's flags, it leaves the buttons that box asks
// for: none for the About box, the system menu and Close for the other.
constexpr Qt::WindowFlags kTitleBarButtons = Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                                             Qt::WindowContextHelpButtonHint | Qt::WindowMinimizeButtonHint |
                                             Qt::WindowMaximizeButtonHint;

// Any name other than FAbout gives the questions box, so a mistyped name in a data row does not
// fail here.
std::unique_ptr<QDialog> makeBox(const QString& which) {
    if (which == QLatin1String("FAbout")) return std::make_unique<TFAbout>();
    return std::make_unique<TFhlpQR>();
}

// Finds a control by type and object name. A missing one ends the whole run through qFatal, which
// is why callers use the result without testing it for null. With T as QWidget, a control of any
// kind is found.
template <typename T>
T* child(QWidget* box, const char* name) {
    T* found = box->findChild<T*>(QLatin1String(name));
    if (found == nullptr) qFatal("missing control %s", name);
    return found;
}

// Focus and key handling depend on the window being active, and activation may come later than the
// call, so this waits and returns false if it does not come.
bool showAndActivate(QDialog* box) {
    box->show();
    box->activateWindow();
    return QTest::qWaitForWindowActive(box);
}

}  // namespace

// Qt Test runs the private slots as tests, initTestCase before the others. A slot ending in _data
// fills the rows for the slot of the same name, which then runs once per row.
class TestBoxes : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void images_data();
    void images();

    void geometry_data();
    void geometry();

    void aboutBox();
    void questionsBox();

    void closing_data();
    void closing();
    void modalShowingEndsOnEnter();
    void tabOrder();
    void stateKeptBetweenShowings();

private:
    // The folder is removed when the test object is destroyed.
    QTemporaryDir workDir_;
};

void TestBoxes::initTestCase() {
    QVERIFY(workDir_.isValid());
    // The tests run from an empty folder, so a file lying in the folder they were started from
    // cannot change the result.
    QVERIFY(QDir::setCurrent(workDir_.path()));
}

void TestBoxes::images_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QSize>("size");
    QTest::newRow("icon") << ":/talvane.png" << QSize(32, 32);
    QTest::newRow("icon64") << ":/talvane64.png" << QSize(64, 64);
    // The bare name serves both as the row's name and, put into the path, as the resource to load.
    for (const char* name : {"chercher", "effacer", "fonte", "imprimer", "affiner", "faq", "apropos", "quitter"})
        QTest::newRow(name) << QStringLiteral(":/toolbar/%1.png").arg(QLatin1String(name)) << QSize(16, 16);
    for (const char* name : {"image3", "image4", "image5", "image9", "image13"})
        QTest::newRow(name) << QStringLiteral(":/pictures/%1.png").arg(QLatin1String(name)) << QSize(32, 32);
    QTest::newRow("image12") << ":/pictures/image12.png" << QSize(78, 53);
}

void TestBoxes::images() {
    QFETCH(QString, path);
    QFETCH(QSize, size);
    TFAbout box;  // registers the resources as the program does
    const QImage image(path);
    // Checked before the size, so that an image that did not load is reported with its path and
    // not as a wrong size.
    QVERIFY2(!image.isNull(), qPrintable(path));
    QCOMPARE(image.size(), size);
    // Alpha is checked because an image without it would show its background as an opaque square.
    QVERIFY(image.hasAlphaChannel());
}

void TestBoxes::geometry_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QRect>("rect");  // an empty size means only the place is fixed

    // Width and height of 0 make the rectangle empty, so geometry compares this label's position
    // alone.
    QTest::newRow("About Label1") << "FAbout"
                                  << "Label1" << QRect(100, 4, 0, 0);
    QTest::newRow("About Image3") << "FAbout"
                                  << "Image3" << QRect(16, 36, 32, 32);
    QTest::newRow("About Label4") << "FAbout"
                                  << "Label4" << QRect(60, 110, 313, 29);
    QTest::newRow("About Label6") << "FAbout"
                                  << "Label6" << QRect(16, 208, 281, 57);
    QTest::newRow("About Button1") << "FAbout"
                                   << "Button1" << QRect(324, 224, 89, 29);
    QTest::newRow("QR MemoQR") << "FhlpQR"
                               << "MemoQR" << QRect(8, 16, 601, 289);
    QTest::newRow("QR Button1") << "FhlpQR"
                                << "Button1" << QRect(500, 308, 109, 33);
}

void TestBoxes::geometry() {
    QFETCH(QString, box);
    QFETCH(QString, control);
    QFETCH(QRect, rect);
    const auto dialog = makeBox(box);
    QWidget* widget = child<QWidget>(dialog.get(), qPrintable(control));
    // A position is relative to the parent widget. The coordinates in the rows hold for the box
    // only if the control is its direct child.
    QCOMPARE(widget->parentWidget(), dialog.get());
    if (rect.isEmpty())
        QCOMPARE(widget->pos(), rect.topLeft());
    else
        QCOMPARE(widget->geometry(), rect);
    // The accessible name is what assistive tools such as screen readers announce, so each control
    // in the rows must have one.
    QVERIFY2(!widget->accessibleName().isEmpty(), qPrintable(control));
}

void TestBoxes::aboutBox() {
    TFAbout box;
    QCOMPARE(box.windowTitle(), QStringLiteral("A Propos de..."));
    QCOMPARE(box.size(), QSize(443, 268));
    // Equal minimum and maximum sizes are what keep the user from resizing the box.
    QCOMPARE(box.minimumSize(), QSize(443, 268));
    QCOMPARE(box.maximumSize(), QSize(443, 268));
    QCOMPARE(box.windowType(), Qt::Dialog);
    // CustomizeWindowHint turns off the default title-bar hints, so the title has to be asked for
    // again and the buttons stay away unless named.
    QVERIFY(box.windowFlags().testFlag(Qt::CustomizeWindowHint));
    QVERIFY(box.windowFlags().testFlag(Qt::WindowTitleHint));
    QCOMPARE(box.windowFlags() & kTitleBarButtons, Qt::WindowFlags());
    QVERIFY(!box.windowIcon().isNull());
    QCOMPARE(box.palette().color(QPalette::Window), QColor(0xC0, 0xC0, 0xC0));
    // QFont gives back the family that was asked for, so this holds even on a machine that lacks
    // the font and shows another.
    QCOMPARE(box.font().family(), QStringLiteral("MS Sans Serif"));
    QCOMPARE(box.font().pointSize(), 8);

    auto* label1 = child<QLabel>(&box, "Label1");
    QCOMPARE(label1->text(), QStringLiteral("Talvane"));
    QVERIFY(label1->font().bold());
    QCOMPARE(label1->font().pointSize(), 24);

    // The version line carries the build's version, the one --version prints.
    QVERIFY(child<QLabel>(&box, "Label2")->text().startsWith(QStringLiteral("Version %1 - ").arg(kTalvaneVersion)));

    auto* label4 = child<QLabel>(&box, "Label4");
    // The two pieces join into one string with a single blank between them; where the line breaks
    // on screen is left to word wrapping.
    QCOMPARE(label4->text(), QStringLiteral("Ce programme est encore au tout début de son développement "
                                            "Suggestions et appréciations bienvenues."));
    QVERIFY(label4->wordWrap());
    QVERIFY(label4->alignment().testFlag(Qt::AlignHCenter));

    auto* label6 = child<QLabel>(&box, "Label6");
    QVERIFY(label6->wordWrap());
    QVERIFY(label6->alignment().testFlag(Qt::AlignHCenter));
    QCOMPARE(label6->palette().color(QPalette::WindowText), QColor(0x00, 0x00, 0x80));
    QVERIFY(label6->text().contains(QStringLiteral("responsabilité")));

    for (const char* name : {"Label1", "Label2", "Label3", "Label4", "Label5", "Label6"}) {
        auto* label = child<QLabel>(&box, name);
        QVERIFY2(!label->text().isEmpty(), name);
        // The whole text fits in the label's fixed box.
        const int needed = label->wordWrap() ? label->heightForWidth(label->width()) : label->sizeHint().height();
        QVERIFY2(needed <= label->height(), name);
        if (!label->wordWrap()) QVERIFY2(label->sizeHint().width() <= label->width(), name);
        // Without a filled background of its own, the label shows the grey of the box behind it.
        QVERIFY2(!label->autoFillBackground(), name);
        // Label6 is left out because its navy colour is checked above.
        if (QByteArray(name) != "Label6") QCOMPARE(label->palette().color(QPalette::WindowText), QColor(Qt::black));
    }
    const QPixmap emblem = child<QLabel>(&box, "Image3")->pixmap();
    QCOMPARE(emblem.size(), QSize(32, 32));

    auto* ok = child<QPushButton>(&box, "Button1");
    QCOMPARE(ok->text(), QStringLiteral("&OK"));
    // The default button is the one that Enter presses in a dialog, which the closing tests rely
    // on.
    QVERIFY(ok->isDefault());
    QVERIFY(ok->font().bold());
    QCOMPARE(ok->font().pointSize(), 8);
}

void TestBoxes::questionsBox() {
    TFhlpQR box;
    QCOMPARE(box.windowTitle(), QStringLiteral("Questions et Réponses"));
    QCOMPARE(box.size(), QSize(616, 344));
    QCOMPARE(box.minimumSize(), box.maximumSize());
    QCOMPARE(box.windowType(), Qt::Dialog);
    // Unlike the About box, this one keeps the system menu and Close. The masked flags must equal
    // these two exactly, so a help, minimize or maximize button would fail.
    QCOMPARE(box.windowFlags() & kTitleBarButtons, Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    QVERIFY(!box.windowIcon().isNull());
    QCOMPARE(box.font().family(), QStringLiteral("MS Sans Serif"));
    QCOMPARE(box.font().pointSize(), 8);

    auto* memo = child<QPlainTextEdit>(&box, "MemoQR");
    QTextDocument* document = memo->document();
    // The number of blocks is compared first: an extra block after the last expected line would
    // not be noticed by the loop.
    QCOMPARE(document->blockCount(), int(kMemoQRLines.size()));
    for (int i = 0; i < kMemoQRLines.size(); ++i) QCOMPARE(document->findBlockByNumber(i).text(), kMemoQRLines.at(i));

    QVERIFY(memo->isReadOnly());
    QCOMPARE(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(memo->palette().color(QPalette::Text), QColor(Qt::black));
    // QFontInfo describes the font really in use, not the one requested. It must be of fixed
    // pitch, because the text is indented with blanks.
    const QFontInfo used(memo->font());
    QVERIFY2(used.fixedPitch(), qPrintable(used.family()));
    QCOMPARE(used.pixelSize(), 11);

    auto* ok = child<QPushButton>(&box, "Button1");
    QCOMPARE(ok->text(), QStringLiteral("&OK"));
    QVERIFY(ok->isDefault());

    // Typing into the read-only text changes nothing.
    QVERIFY(showAndActivate(&box));
    // The box opens with the focus on the OK button, so the text needs the focus before keys are
    // sent to it.
    memo->setFocus();
    QTest::keyClicks(memo, QStringLiteral("abc"));
    QTest::keyClick(memo, Qt::Key_Delete);
    QCOMPARE(memo->toPlainText(), kMemoQRLines.join(QLatin1Char('\n')));
}

void TestBoxes::closing_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("how");
    // Two boxes closed in four ways give eight rows; the one added below exists only for the box
    // that has a text.
    for (const char* box : {"FAbout", "FhlpQR"}) {
        for (const char* how : {"Enter", "Return", "click OK", "Escape"})
            QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(QLatin1String(box), QLatin1String(how))))
                << box << how;
    }
    // From inside the text, Enter still reaches the default button.
    QTest::newRow("FhlpQR Enter in MemoQR") << "FhlpQR"
                                            << "Enter in MemoQR";
}

void TestBoxes::closing() {
    QFETCH(QString, box);
    QFETCH(QString, how);
    const auto dialog = makeBox(box);
    QVERIFY(showAndActivate(dialog.get()));

    // Shown in the middle of the screen.
    const QPoint screenCentre = dialog->screen()->availableGeometry().center();
    // The distance is the sum of the horizontal and vertical offsets, so 6 and 4 pixels pass while
    // 6 and 5 do not. The frame is measured, title bar included.
    QVERIFY2((dialog->frameGeometry().center() - screenCentre).manhattanLength() <= 10,
             qPrintable(QStringLiteral("%1,%2")
                            .arg(dialog->frameGeometry().center().x())
                            .arg(dialog->frameGeometry().center().y())));

    auto* ok = child<QPushButton>(dialog.get(), "Button1");
    // OK holds the focus as soon as the box is shown, so the keys sent to the focused widget below
    // go to that button.
    QCOMPARE(QApplication::focusWidget(), ok);
    // Key_Enter is the key of the numeric pad and Key_Return the main one. Qt tells them apart, so
    // both are tried.
    if (how == QLatin1String("Enter"))
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter);
    else if (how == QLatin1String("Return"))
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    else if (how == QLatin1String("Escape"))
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    else if (how == QLatin1String("click OK"))
        QTest::mouseClick(ok, Qt::LeftButton);
    else {
        // Reached by the "Enter in MemoQR" row, which is why this branch may ask for a control the
        // About box does not have. The read-only text must pass the key on to the dialog instead
        // of keeping it.
        auto* memo = child<QPlainTextEdit>(dialog.get(), "MemoQR");
        memo->setFocus();
        QCOMPARE(QApplication::focusWidget(), memo);
        QTest::keyClick(memo, Qt::Key_Return);
    }
    // Closing hides the box and must not delete it: the unique_ptr still owns the object, and it
    // is read here.
    QVERIFY(dialog->isHidden());
}

void TestBoxes::modalShowingEndsOnEnter() {
    // The main window shows the boxes modally: Enter ends that showing.
    for (const QString& which : {QStringLiteral("FAbout"), QStringLiteral("FhlpQR")}) {
        const auto dialog = makeBox(which);
        QWidget* focusedWhenShown = nullptr;
        // exec blocks until the box closes, so the keystroke is queued beforehand and runs inside
        // the event loop that exec starts.
        QTimer::singleShot(0, dialog.get(), [&] {
            if (QTest::qWaitForWindowActive(dialog.get())) focusedWhenShown = QApplication::focusWidget();
            // The key goes to the dialog itself, not to the focused button, so it is the dialog's
            // handling of its default button that is tested.
            QTest::keyClick(dialog.get(), Qt::Key_Return);
            if (dialog->isVisible())  // Enter failed: end the showing so the check below reports it
                dialog->reject();
        });
        // Accepted tells an Enter that worked from the reject used as a way out, which makes exec
        // return Rejected.
        QCOMPARE(dialog->exec(), int(QDialog::Accepted));
        QVERIFY(dialog->isHidden());
        // The pointer stays null if the window never became active, and the comparison then fails.
        QCOMPARE(focusedWhenShown, child<QPushButton>(dialog.get(), "Button1"));
    }
}

void TestBoxes::tabOrder() {
    TFhlpQR box;
    QVERIFY(showAndActivate(&box));
    auto* ok = child<QPushButton>(&box, "Button1");
    auto* memo = child<QPlainTextEdit>(&box, "MemoQR");
    QCOMPARE(QApplication::focusWidget(), ok);
    // OK and MemoQR form a closed ring of two. Tab must leave the text instead of being kept by
    // it, and Backtab from OK goes round to the text again.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), memo);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), ok);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), memo);
}

void TestBoxes::stateKeptBetweenShowings() {
    TFhlpQR box;
    QVERIFY(showAndActivate(&box));
    auto* memo = child<QPlainTextEdit>(&box, "MemoQR");
    QScrollBar* bar = memo->verticalScrollBar();
    // The text has to be longer than its view, otherwise there is no scrolling to keep.
    QVERIFY(bar->maximum() > 0);
    memo->setFocus();
    QTest::keyClick(memo, Qt::Key_End, Qt::ControlModifier);
    const int scrolled = bar->value();
    // With the bar still at 0, the comparison after the second showing would hold even if the
    // position had been lost.
    QVERIFY(scrolled > 0);

    QTest::mouseClick(child<QPushButton>(&box, "Button1"), Qt::LeftButton);
    QVERIFY(box.isHidden());
    // The same object is shown a second time, so the position and the text have to survive being
    // hidden.
    QVERIFY(showAndActivate(&box));
    QCOMPARE(bar->value(), scrolled);
    QCOMPARE(memo->toPlainText(), kMemoQRLines.join(QLatin1Char('\n')));
}

// Provides main, which sets up the application object before the tests run. The include after it
// brings in the code moc generates for TestBoxes, needed here because a class with Q_OBJECT is
// declared in a source file and not in a header.
QTEST_MAIN(TestBoxes)
#include "tst_boxes.moc"
