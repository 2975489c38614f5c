// The main window's dialogs as a desktop shows them (xcb with openbox, plain and gtk3, under the
// locale the run was started with, the C locale and none at all included, and at twice the
// scale): a message box is a dialog of the window that asks, centred on it; Qt's own dialogs
// speak French; F1 opens the guide, whose links work, and Échap closes it; the Edition page's
// line on the import fits beside its button.

#include <QAbstractTextDocumentLayout>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QListView>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>

#include <sys/stat.h>

#include "GuideWindow.h"
#include "QtInFrench.h"
#include "WindowFileDialog.h"
#include "XcbTestSupport.h"

namespace {

QString Run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(10000);
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

// A property of an X window as xprop prints it ("_NET_WM_WINDOW_TYPE(ATOM) = ...").
QString XProperty(WId window, const char* property) {
    return Run(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(window), QLatin1String(property)});
}

// The numbers of a property: "= 0x3, 0x26, 0x1e" gives 3, 38, 30.
QList<qulonglong> Numbers(const QString& printed) {
    QList<qulonglong> numbers;
    const QString values = printed.section(QLatin1Char('='), 1);
    for (const QRegularExpressionMatch& m :
         QRegularExpression(QStringLiteral("(0x[0-9a-fA-F]+|\\d+)")).globalMatch(values))
        numbers << m.captured(1).toULongLong(nullptr, 0);
    return numbers;
}

// Where an X window is on the screen, in the screen's own pixels (xwininfo).
QRect XInside(WId window) {
    const QString info = Run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(window)});
    const auto field = [&info](const char* name) {
        return QRegularExpression(QLatin1String(name) + QStringLiteral(":\\s+(-?\\d+)"))
            .match(info)
            .captured(1)
            .toInt();
    };
    return {field("Absolute upper-left X"), field("Absolute upper-left Y"), field("Width"), field("Height")};
}

// The frame of an X window as the window manager drew it: the window's place grown by the frame
// extents openbox sets on it; none before it has framed the window.
QRect XFrame(WId window) {
    const QList<qulonglong> extents = Numbers(XProperty(window, "_NET_FRAME_EXTENTS"));
    if (extents.size() != 4) return {};
    return XInside(window).adjusted(-int(extents[0]), -int(extents[2]), int(extents[1]), int(extents[3]));
}

// The window manager has framed and placed the window, and Qt knows where: clicks can be aimed.
bool Settled(QWidget* window) {
    return QTest::qWaitFor([window] {
        if (!XFrame(window->winId()).isValid()) return false;
        const QPointF qt = QPointF(window->geometry().topLeft()) * window->devicePixelRatioF();
        return (qt - QPointF(XInside(window->winId()).topLeft())).manhattanLength() <= 2;
    });
}

// What the window manager was told of a box, and where it drew it.
struct BoxOnScreen {
    QString type, transientFor, allowedActions;
    QList<qulonglong> motif;  // flags, functions, decorations, ...
    QRect frame;
};

// The texts a dialog shows in its labels, group titles and buttons.
QStringList Texts(const QWidget* dialog) {
    QStringList texts;
    for (const QLabel* label : dialog->findChildren<QLabel*>()) texts << label->text();
    for (const QGroupBox* group : dialog->findChildren<QGroupBox*>()) texts << group->title();
    for (const QAbstractButton* button : dialog->findChildren<QAbstractButton*>()) texts << button->text();
    return texts;
}

// The names the style list of Qt's font dialog draws, in its order.
QStringList ShownStyles(QFontDialog* dialog) {
    const QList<QListView*> lists = dialog->findChildren<QListView*>();
    if (lists.size() != 3) return {};
    QListView* styles = lists[1];
    QStringList shown;
    for (int row = 0; row < styles->model()->rowCount(); ++row) {
        const QModelIndex index = styles->model()->index(row, 0);
        const auto* delegate = qobject_cast<QStyledItemDelegate*>(styles->itemDelegateForIndex(index));
        if (delegate == nullptr) return {};
        shown << delegate->displayText(index.data(), styles->locale());
    }
    return shown;
}

GuideWindow* OpenGuide(const TForm1& form) {
    GuideWindow* guide = form.findChild<GuideWindow*>();
    return guide != nullptr && guide->isVisible() ? guide : nullptr;
}

}  // namespace

class TestDialogs : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void boxesAreDialogsOfTheirWindow_data();
    void boxesAreDialogsOfTheirWindow();
    void fontDialogInFrench();
    void fileDialogInFrench();
    void guideByF1ClosedByEscape();
    void guideRefusals_data();
    void guideRefusals();
    void editionLineFits();

private:
    std::unique_ptr<WorkFolder> folder_;
};

void TestDialogs::initTestCase() {
    VerifyPlatform();
    // As the program does at start-up, whatever the locale of the run.
    QVERIFY(InstallQtInFrench());
}

void TestDialogs::init() {
    folder_ = std::make_unique<WorkFolder>();
    WorkFolder::WriteBase("CIM97.CSV", {"A00;CHOLERA", "S72;FRACTURE DU FEMUR"});
}

void TestDialogs::cleanup() { folder_.reset(); }

void TestDialogs::boxesAreDialogsOfTheirWindow_data() {
    // Where the window is moved first, as a share of the screen's room around it; (0, 0): it
    // stays where it starts.
    QTest::addColumn<QPointF>("windowAt");
    QTest::addColumn<bool>("question");
    QTest::newRow("a box, the window where it starts") << QPointF() << false;
    QTest::newRow("a question, the window where it starts") << QPointF() << true;
    QTest::newRow("a box, the window moved right and down") << QPointF(0.8, 0.7) << false;
    QTest::newRow("a question, the window moved") << QPointF(0.4, 0.2) << true;
}

void TestDialogs::boxesAreDialogsOfTheirWindow() {
    QFETCH(QPointF, windowAt);
    QFETCH(bool, question);
    const auto form = ShowForm();
    QVERIFY(form != nullptr);
    QTRY_VERIFY(XFrame(form->winId()).isValid());
    if (!windowAt.isNull()) {
        // In the screen's own pixels, as xdotool and the window manager count.
        const QSize screen = form->screen()->geometry().size() * form->devicePixelRatioF();
        const QSize room = screen - XFrame(form->winId()).size();
        const QPoint to(int(room.width() * windowAt.x()), int(room.height() * windowAt.y()));
        const QRect before = XFrame(form->winId());
        QVERIFY(Xdo({QStringLiteral("windowmove"), QString::number(form->winId()), QString::number(to.x()),
                     QString::number(to.y())}));
        if (room.width() > 10 || room.height() > 10) QTRY_VERIFY(XFrame(form->winId()) != before);
        QVERIFY(Settled(form.get()));
    }
    const QRect windowFrame = XFrame(form->winId());

    BoxOnScreen seen;
    bool answered = false;
    ModalDriver<QMessageBox> driver([&](QMessageBox* box) {
        if (!QTest::qWaitFor([&] { return XFrame(box->winId()).isValid(); })) return;
        seen = {XProperty(box->winId(), "_NET_WM_WINDOW_TYPE"), XProperty(box->winId(), "WM_TRANSIENT_FOR"),
                XProperty(box->winId(), "_NET_WM_ALLOWED_ACTIONS"), Numbers(XProperty(box->winId(), "_MOTIF_WM_HINTS")),
                XFrame(box->winId())};
        // Answered as a user does, from the keyboard of the X server.
        answered = Xdo({QStringLiteral("key"), QStringLiteral("Escape")}) &&
                   QTest::qWaitFor([box] { return !box->isVisible(); });
    });
    const QString text = QStringLiteral("Le fichier « CIM97.CSV » a changé sur le disque depuis sa lecture.");
    if (question)
        MessageBox::Ask(form.get(), QMessageBox::Question, QStringLiteral("Talvane"), text, QStringLiteral("Détails"),
                        QMessageBox::Save | QMessageBox::Cancel, QMessageBox::Save);
    else
        MessageBox::Show(form.get(), QMessageBox::Warning, QStringLiteral("Talvane"), text, QStringLiteral("Détails"));
    QVERIFY(driver.reached());
    QVERIFY(answered);

    // A dialog, transient for the window that asked.
    QVERIFY2(seen.type.contains(QLatin1String("_NET_WM_WINDOW_TYPE_DIALOG")), qPrintable(seen.type));
    QCOMPARE(QRegularExpression(QStringLiteral("window id # (0x[0-9a-fA-F]+)"))
                 .match(seen.transientFor)
                 .captured(1)
                 .toULongLong(nullptr, 16),
             qulonglong(form->winId()));
    // Asking for a title bar and a close button only: neither minimise nor maximise, as function
    // (second number) or decoration (third); the window manager allows no maximising.
    QVERIFY(seen.motif.size() >= 3);
    QCOMPARE(seen.motif[1] & (0x01 | 0x08 | 0x10), 0ULL);
    QCOMPARE(seen.motif[2] & (0x01 | 0x20 | 0x40), 0ULL);
    QVERIFY2(!seen.allowedActions.contains(QLatin1String("MAXIMIZE")), qPrintable(seen.allowedActions));
    // Centred on the window, frame on frame.
    const QPoint offset = seen.frame.center() - windowFrame.center();
    QVERIFY2(std::abs(offset.x()) <= 3 && std::abs(offset.y()) <= 3,
             qPrintable(QStringLiteral("box frame %1,%2 %3x%4, window frame %5,%6 %7x%8")
                            .arg(seen.frame.x())
                            .arg(seen.frame.y())
                            .arg(seen.frame.width())
                            .arg(seen.frame.height())
                            .arg(windowFrame.x())
                            .arg(windowFrame.y())
                            .arg(windowFrame.width())
                            .arg(windowFrame.height())));
}

void TestDialogs::fontDialogInFrench() {
    const auto form = ShowForm();
    QVERIFY(form != nullptr);
    QStringList texts, styles, afterClick;
    QString styleField, styleFieldAfterClick;
    bool boldAfterClick = false;
    ModalDriver<QFontDialog> driver([&](QFontDialog* dialog) {
        if (!Settled(dialog)) return;
        dialog->setCurrentFont(QFont(QStringLiteral("Liberation Sans"), 10));
        texts = Texts(dialog);
        styles = ShownStyles(dialog);
        QList<QLineEdit*> fields;
        for (QLineEdit* field : dialog->findChildren<QLineEdit*>())
            if (qobject_cast<QListView*>(field->focusProxy()) != nullptr) fields << field;
        if (fields.size() != 2) return;
        styleField = fields[1]->text();
        // The bold style chosen with the pointer: the dialog still finds the font by its name.
        auto* list = static_cast<QListView*>(fields[1]->focusProxy());
        const int bold = static_cast<int>(styles.indexOf(QStringLiteral("Gras")));
        if (bold < 0) return;
        if (!ClickWithPointer(list->viewport(), list->visualRect(list->model()->index(bold, 0)).center())) return;
        if (!QTest::qWaitFor([&] { return fields[1]->text() == QLatin1String("Gras"); })) return;
        styleFieldAfterClick = fields[1]->text();
        boldAfterClick = dialog->currentFont().bold() && !dialog->currentFont().italic();
    });
    form->Choisirunefonte1Click();
    QVERIFY(driver.reached());
    // The buttons' letters are the platform theme's choice (« &OK » under gtk3): compared without.
    for (QString& text : texts) text.remove(QLatin1Char('&'));
    for (const char* french : {"Police", "Style de police", "Taille", "Effets", "Barré", "Souligné", "Exemple",
                               "Système d'écriture", "OK", "Annuler", "Couleur..."})
        QVERIFY2(texts.contains(QString::fromUtf8(french)),
                 qPrintable(QStringLiteral("%1 missing from %2").arg(QString::fromUtf8(french), texts.join(" | "))));
    // fontconfig names Liberation Sans's styles "Bold Italic", "Italic", "Bold", "Regular".
    QCOMPARE(styles, (QStringList{QStringLiteral("Gras Italique"), QStringLiteral("Italique"), QStringLiteral("Gras"),
                                  QStringLiteral("Normal")}));
    QCOMPARE(styleField, QStringLiteral("Normal"));
    QCOMPARE(styleFieldAfterClick, QStringLiteral("Gras"));
    QVERIFY(boldAfterClick);
}

void TestDialogs::fileDialogInFrench() {
    const auto form = ShowForm();
    QVERIFY(form != nullptr);
    WindowFileDialog dialog(form.get(), QStringLiteral("Changer de dossier"), QDir::currentPath());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const std::pair<const char*, const char*> labels[] = {{"lookInLabel", "Voir dans :"},
                                                          {"fileNameLabel", "&Nom de fichier :"},
                                                          {"fileTypeLabel", "Fichiers de type :"}};
    for (const auto& [name, french] : labels) {
        const auto* label = dialog.findChild<QLabel*>(QLatin1String(name));
        QVERIFY2(label != nullptr, name);
        QCOMPARE(label->text(), QString::fromUtf8(french));
    }
    const auto* buttons = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    QVERIFY(buttons != nullptr);
    QCOMPARE(buttons->button(QDialogButtonBox::Open)->text(), QStringLiteral("&Ouvrir"));
    QCOMPARE(buttons->button(QDialogButtonBox::Cancel)->text().remove(QLatin1Char('&')), QStringLiteral("Annuler"));
}

void TestDialogs::guideByF1ClosedByEscape() {
    const auto form = ShowForm();
    QVERIFY(form != nullptr);
    QVERIFY(Xdo({QStringLiteral("key"), QStringLiteral("F1")}));
    QTRY_VERIFY(OpenGuide(*form) != nullptr);
    GuideWindow* guide = OpenGuide(*form);
    QTRY_COMPARE(QApplication::activeWindow(), guide);
    QVERIFY(Settled(guide));
    QTextDocument* document = guide->Text()->document();
    QCOMPARE(document->begin().text(), QStringLiteral("Guide de l'utilisateur de Talvane"));
    QVERIFY(guide->Text()->isReadOnly());
    // The pictures come from the guide's own folder.
    QVERIFY(!document->resource(QTextDocument::ImageResource, QUrl(QStringLiteral("screenshots/requete.png")))
                 .value<QImage>()
                 .isNull());

    // Its table of contents leads to its headings: « Le clavier » clicked with the pointer.
    const QTextCursor link = document->find(QStringLiteral("Le clavier"));
    QVERIFY(!link.isNull() && link.charFormat().isAnchor());
    QTextBlock heading;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        if (block.blockFormat().headingLevel() > 0 && block.text() == QLatin1String("Le clavier")) heading = block;
    QVERIFY(heading.isValid());
    QTextCursor middle(link);
    middle.setPosition(link.selectionStart() + 3);
    QScrollBar* scroll = guide->Text()->verticalScrollBar();
    QCOMPARE(scroll->value(), 0);  // it opens at its beginning
    // Brought into sight first: at twice the scale the contents do not fit above the fold.
    guide->Text()->setTextCursor(middle);
    guide->Text()->ensureCursorVisible();
    QVERIFY(ClickWithPointer(guide->Text()->viewport(), guide->Text()->cursorRect(middle).center()));
    document->documentLayout()->documentSize();  // laid out whole
    const int headingTop = static_cast<int>(document->documentLayout()->blockBoundingRect(heading).top());
    QTRY_COMPARE(scroll->value(), std::min(headingTop, scroll->maximum()));
    QVERIFY(scroll->value() > 0);

    QVERIFY(Xdo({QStringLiteral("key"), QStringLiteral("Escape")}));
    QTRY_VERIFY(!guide->isVisible());
    QTRY_COMPARE(QApplication::activeWindow(), form.get());
    // F1 again brings the same window back.
    QVERIFY(Xdo({QStringLiteral("key"), QStringLiteral("F1")}));
    QTRY_COMPARE(OpenGuide(*form), guide);
}

void TestDialogs::guideRefusals_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("details");
    QTest::newRow("missing") << "missing"
                             << "Le guide d'utilisation « guide-utilisateur.md » est introuvable."
                             << "Il a été cherché ici :\n%1/installé/guide-utilisateur.md\n%1/sources/"
                                "guide-utilisateur.md";
    QTest::newRow("a folder in its place") << "folder"
                                           << "Le guide d'utilisation « guide-utilisateur.md » ne peut pas être lu."
                                           << "Fichier : guide-utilisateur.md\nDossier : %1/installé\nRaison : ";
    QTest::newRow("NUL bytes") << "binary"
                               << "Le guide d'utilisation « guide-utilisateur.md » ne peut pas être lu."
                               << "Fichier : guide-utilisateur.md\nDossier : %1/installé\nRaison : le fichier n'est "
                                  "pas du texte (il contient des octets nuls)";
    QTest::newRow("a pipe in its place") << "pipe"
                                         << "Le guide d'utilisation « guide-utilisateur.md » ne peut pas être lu."
                                         << "Fichier : guide-utilisateur.md\nDossier : %1/installé\nRaison : ce "
                                            "n'est pas un fichier ordinaire";
}

// A guide that cannot be shown is told by a box over the window, and no guide window comes up.
void TestDialogs::guideRefusals() {
    QFETCH(QString, kind);
    QFETCH(QString, text);
    QFETCH(QString, details);
    const auto form = ShowForm();
    QVERIFY(form != nullptr);
    const QString root = QDir::currentPath();
    QVERIFY(QDir().mkpath(QStringLiteral("installé")));
    const QString installed = root + QStringLiteral("/installé/guide-utilisateur.md");
    if (kind == QLatin1String("folder")) QVERIFY(QDir().mkpath(installed));
    if (kind == QLatin1String("binary")) {
        QFile file(installed);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write("# Guide\0\1\2", 10), 10);
    }
    if (kind == QLatin1String("pipe")) QCOMPARE(::mkfifo(QFile::encodeName(installed).constData(), 0600), 0);
    MessageBox::Recorder boxes;
    GuideWindow::ShowOver(form.get(), {installed, root + QStringLiteral("/sources/guide-utilisateur.md")});
    QCOMPARE(boxes.Boxes().size(), size_t(1));
    const MessageBox::Message& box = boxes.Boxes().front();
    QCOMPARE(box.icon, QMessageBox::Warning);
    QCOMPARE(box.text, text);
    QVERIFY2(box.details.startsWith(details.arg(root)), qPrintable(box.details));
    QVERIFY(box.overWindow);
    QVERIFY(OpenGuide(*form) == nullptr);
}

// The Edition page keeps its text and gains one line under « Modifier une base... », whole and
// over nothing else, at the window's described size (and at twice the scale in the run that
// asks for it).
void TestDialogs::editionLineFits() {
    const auto form = ShowForm();
    QVERIFY(form != nullptr);
    QTabBar* tabs = Control<QTabWidget>(*form, "PageControl1")->tabBar();
    QVERIFY(ClickWithPointer(tabs, tabs->tabRect(2).center()));
    QWidget* page = Control<QWidget>(*form, "TabSheet3");
    QTRY_VERIFY(page->isVisible());
    auto* line = Control<QLabel>(*form, "LeditImport");
    QVERIFY(line->isVisible());
    QCOMPARE(line->text(), QStringLiteral("Talvane importe et modifie désormais les bases lui-même (menu Fichier)."));
    QVERIFY2(
        line->heightForWidth(line->width()) <= line->height(),
        qPrintable(QStringLiteral("needs %1 px, has %2").arg(line->heightForWidth(line->width())).arg(line->height())));
    QVERIFY(page->rect().contains(line->geometry()));
    for (QWidget* other : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (other == line || !other->isVisible()) continue;
        QVERIFY2(!other->geometry().intersects(line->geometry()), qPrintable(other->objectName()));
    }
    // The button it speaks of is beside it: right above, in the same column.
    const QRect button = Control<QPushButton>(*form, "BModifierBase")->geometry();
    QVERIFY(line->geometry().top() >= button.bottom());
    QVERIFY(line->geometry().top() - button.bottom() <= 12);
    QVERIFY(line->geometry().left() <= button.right() && line->geometry().right() >= button.left());
}

QTEST_MAIN(TestDialogs)
#include "tst_dialogs_xcb.moc"
