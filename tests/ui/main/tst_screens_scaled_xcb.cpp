// Every window of the program on the screen of the run (1600 x 1000, at scale 1 or 2), as a user
// meets it: its frame lies within the screen's available area, its buttons are whole on the
// screen, and a click of the real pointer on them works. The import assistant, the tallest, keeps
// its buttons on the screen on each page, and has the main window's font.

#include <QAbstractButton>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QWizard>

#include <functional>
#include <memory>

#include "AboutBox.h"
#include "BaseChangesWindow.h"
#include "BaseEditor.h"
#include "GuideWindow.h"
#include "ImportAssistant.h"
#include "QuestionsBox.h"
#include "RestoreDialog.h"
#include "XcbTestSupport.h"

namespace {

const std::vector<std::string> kDiagnostics = {"A00;CHOLERA", "A01;FIEVRES TYPHOIDE ET PARATYPHOIDES",
                                               "A02;AUTRES SALMONELLOSES"};
const std::vector<std::string> kEarlierDiagnostics = {"A00;CHOLERA", "A01;FIEVRE TYPHOIDE"};

// A window opened over the main window, and the button a user closes it with.
struct Opened {
    QPointer<QWidget> window;
    QPointer<QAbstractButton> closing;
};
using Opener = std::function<Opened(TForm1&)>;

template <class Window>
Opened Open(Window* window, const char* closing) {
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    return {window, Control<QAbstractButton>(*window, closing)};
}

// The window on screen, the window manager's frame known.
bool OnScreen(QWidget& window) {
    return QTest::qWaitForWindowExposed(&window) &&
           QTest::qWaitFor([&] { return !window.windowHandle()->frameMargins().isNull(); });
}

// The window's frame within the available area of its screen.
void VerifyWithinScreen(const QWidget& window) {
    const QRect area = window.screen()->availableGeometry();
    QTRY_VERIFY2(area.contains(window.frameGeometry()),
                 qPrintable(QStringLiteral("%1: frame %2,%3 %4 x %5 outside %6 x %7")
                                .arg(window.objectName())
                                .arg(window.frameGeometry().x())
                                .arg(window.frameGeometry().y())
                                .arg(window.frameGeometry().width())
                                .arg(window.frameGeometry().height())
                                .arg(area.width())
                                .arg(area.height())));
}

// Every button on show outside the pages that scroll is whole in its window and on the screen.
void VerifyButtonsWhole(const QWidget& window) {
    const QRect area = window.screen()->availableGeometry();
    int seen = 0;
    for (const QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
        if (!button->isVisibleTo(&window) || button->window() != &window) continue;
        bool scrolls = false;
        for (const QWidget* up = button->parentWidget(); up != nullptr && up != &window; up = up->parentWidget())
            scrolls = scrolls || qobject_cast<const QScrollArea*>(up) != nullptr;
        if (scrolls) continue;
        ++seen;
        const QRect global(button->mapToGlobal(QPoint(0, 0)), button->size());
        QVERIFY2(button->visibleRegion() == QRegion(button->rect()),
                 qPrintable(button->objectName() + QStringLiteral(" cut by its window")));
        QVERIFY2(area.contains(global), qPrintable(button->objectName() + QStringLiteral(" off the screen")));
    }
    QVERIFY(seen > 0);
}

}  // namespace

class TestScreens : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void mainWindowFits();
    void windowFits_data();
    void windowFits();
    void importAssistantPages();

private:
    std::unique_ptr<WorkFolder> folder_;
    std::unique_ptr<TForm1> form_;
};

void TestScreens::initTestCase() {
    VerifyPlatform();
    QVERIFY(qEnvironmentVariableIsSet("QT_SCALE_FACTOR"));
    QCOMPARE(QGuiApplication::primaryScreen()->geometry().size() * QGuiApplication::primaryScreen()->devicePixelRatio(),
             QSizeF(1600, 1000));
}

void TestScreens::init() {
    folder_ = std::make_unique<WorkFolder>();
    WorkFolder::WriteBase("CIM97.CSV", kDiagnostics);
    WorkFolder::WriteBase("CDAM97.CSV", {"AAFA001;BIOPSIE DU CERVEAU"});
    WorkFolder::WriteBase("CIM97-2026-01-01-000000.CSV", kEarlierDiagnostics);
    form_ = ShowForm();
    QVERIFY(form_ != nullptr);
}

void TestScreens::cleanup() {
    form_.reset();
    folder_.reset();
}

void TestScreens::mainWindowFits() {
    VerifyWithinScreen(*form_);
    Control<UpperCaseEdit>(*form_, "Trouve1")->setText(QStringLiteral("CHOLERA"));
    QVERIFY(ClickWithPointer(Control<QPushButton>(*form_, "BFind")));
    QTRY_COMPARE(form_->State().ResultCount, 1);
    VerifyButtonsWhole(*form_);
}

void TestScreens::windowFits_data() {
    QTest::addColumn<Opener>("open");
    QTest::newRow("import assistant") << Opener([](TForm1& form) {
        auto* assistant = new TFImport(&form);
        assistant->setAttribute(Qt::WA_DeleteOnClose);
        assistant->show();
        return Opened{assistant, assistant->button(QWizard::CancelButton)};
    });
    QTest::newRow("base editor") << Opener([](TForm1& form) {
        return Open(new BaseEditor(QStringLiteral("CIM97.CSV"), Folding::None, &form), "BFermer");
    });
    QTest::newRow("restore") << Opener([](TForm1& form) {
        return Open(new RestoreDialog(QStringLiteral("CIM97.CSV"), Folding::None, &form), "BFermer");
    });
    QTest::newRow("changes") << Opener([](TForm1& form) {
        return Open(new BaseChangesWindow(QStringLiteral("CIM97-2026-01-01-000000.CSV"), QStringLiteral("CIM97.CSV"),
                                          Folding::None, &form),
                    "BFermer");
    });
    QTest::newRow("guide") << Opener([](TForm1& form) {
        GuideWindow::ShowOver(&form, {QStringLiteral(TALVANE_DEMO_DIR "/../docs/guide-utilisateur.md")});
        auto* guide = form.findChild<GuideWindow*>(QString(), Qt::FindDirectChildrenOnly);
        return guide != nullptr ? Opened{guide, Control<QAbstractButton>(*guide, "CloseGuide")} : Opened{};
    });
    QTest::newRow("about") << Opener([](TForm1& form) { return Open(new TFAbout(&form), "Button1"); });
    QTest::newRow("questions") << Opener([](TForm1& form) { return Open(new TFhlpQR(&form), "Button1"); });
}

void TestScreens::windowFits() {
    QFETCH(Opener, open);
    const Opened opened = open(*form_);
    QVERIFY(opened.window != nullptr && opened.closing != nullptr);
    QVERIFY(OnScreen(*opened.window));
    VerifyWithinScreen(*opened.window);
    VerifyButtonsWhole(*opened.window);
    QVERIFY(QTest::qWaitForWindowActive(opened.window));
    QVERIFY(ClickWithPointer(opened.closing));
    QTRY_VERIFY(opened.window == nullptr || !opened.window->isVisible());
}

void TestScreens::importAssistantPages() {
    WorkFolder::WriteBytes("LISTE.CSV",
                           "Code;Libell\xE9\r\nA00;Chol\xE9ra\r\nA01;Fi\xE8vres typho\xEF"
                           "des\r\n");
    TFImport assistant(form_.get());
    QCOMPARE(assistant.font(), form_->font());
    assistant.show();
    QVERIFY(OnScreen(assistant));
    QVERIFY(QTest::qWaitForWindowActive(&assistant));
    Control<QLineEdit>(assistant, "FileEdit")->setText(QDir::current().absoluteFilePath(QStringLiteral("LISTE.CSV")));
    // The file, its layout and the base: each page within the screen, its buttons whole and working.
    for (const int page : {TFImport::FilePage, TFImport::LayoutPage, TFImport::TargetPage}) {
        QCOMPARE(assistant.currentId(), page);
        VerifyWithinScreen(assistant);
        VerifyButtonsWhole(assistant);
        if (page == TFImport::TargetPage) break;
        QVERIFY(ClickWithPointer(assistant.button(QWizard::NextButton)));
        QTRY_COMPARE(assistant.currentId(), page + 1);
    }
    // In the room of a smaller screen (its minimum lowered as on such a screen), smaller than its
    // layout page needs, the page scrolls and the buttons stay whole.
    QVERIFY(ClickWithPointer(assistant.button(QWizard::BackButton)));
    QTRY_COMPARE(assistant.currentId(), static_cast<int>(TFImport::LayoutPage));
    assistant.setMinimumSize(0, 0);
    assistant.resize(assistant.width(), 360);
    QTRY_COMPARE(assistant.height(), 360);
    QTRY_VERIFY(Control<QScrollArea>(assistant, "PageDispositionScroll")->verticalScrollBar()->isVisible());
    VerifyButtonsWhole(assistant);
    QVERIFY(ClickWithPointer(assistant.button(QWizard::NextButton)));
    QTRY_COMPARE(assistant.currentId(), static_cast<int>(TFImport::TargetPage));
    QVERIFY(ClickWithPointer(assistant.button(QWizard::BackButton)));
    QTRY_COMPARE(assistant.currentId(), static_cast<int>(TFImport::LayoutPage));
    QVERIFY(ClickWithPointer(assistant.button(QWizard::CancelButton)));
    QTRY_VERIFY(!assistant.isVisible());
    QCOMPARE(assistant.result(), static_cast<int>(QDialog::Rejected));
}

QTEST_MAIN(TestScreens)
#include "tst_screens_scaled_xcb.moc"
