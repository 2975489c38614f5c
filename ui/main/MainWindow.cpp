#include "MainWindow.h"

#include "ui_MainWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFont>
#include <QFontDialog>
#include <QFontInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QStatusTipEvent>
#include <QTabBar>
#include <QThread>
#include <QTime>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QWindow>

#include <algorithm>
#include <cerrno>
#include <new>

#include "AboutBox.h"
#include "AnswersDocument.h"
#include "BaseEditor.h"
#include "BaseSelection.h"
#include "BoxSupport.h"
#include "ClockFormats.h"
#include "Cp1252.h"
#include "Cp1252Text.h"
#include "FileDetails.h"
#include "FileIo.h"
#include "FontStyleNames.h"
#include "GuideWindow.h"
#include "ImportAssistant.h"
#include "MessageBox.h"
#include "OpenBlockSource.h"
#include "Printing.h"
#include "QuestionsBox.h"
#include "RecentFolders.h"
#include "RecentQueriesMenu.h"
#include "RecentQueriesPopup.h"
#include "RememberedGeometry.h"
#include "Report.h"
#include "RestoreDialog.h"
#include "ResultHeading.h"
#include "WidenToText.h"
#include "WindowFileDialog.h"
#include "WindowKeys.h"
#include "WindowSearch.h"
#include "WindowSettings.h"
#include "WindowSuggestions.h"

namespace talvane {

TForm1* Form1 = nullptr;

namespace {

constexpr const char* kPdfFolderKey = "pdf/dossier";
constexpr const char* kIgnoreAccentsKey = "recherche/ignorer_accents";

constexpr const char* kCannotOpenText = "Le fichier de données n'existe pas";
constexpr const char* kCannotReadText = "Le fichier de données ne peut pas être lu";

// The edits only ever hold characters of the code page; anything else would be left out here.
std::string ToBytes(const QString& text) { return ToCp1252(text, '\0'); }

QString FromSystem(std::string_view text) {
    return QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size()));
}

// The smallest inside size: the described size less the frame, as far as the available area of
// the window's screen holds it (a high-density screen at a large scale may not).
QSize MinimumInside(const QWidget& window, QMargins frame) {
    const QSize described = kDescribedWindowSize.shrunkBy(frame);
    const QScreen* screen = window.screen();
    return screen != nullptr ? described.boundedTo(screen->availableGeometry().size().shrunkBy(frame)) : described;
}

}  // namespace

// The window's own steps of a search, lent to RunWindowSearch.
class TForm1::Steps : public talvane::SearchDisplay {
public:
    explicit Steps(TForm1& window) : window_(window) {}
    void ClearCounter() override { window_.ClearCounter(); }
    void ClearRows(const std::string& sourceFile, const talvane::KeptContent& content) override {
        window_.ClearRows(sourceFile, content);
    }
    void ResetCurrentCell() override { window_.ResetCurrentCell(); }
    void SetProgress(std::int64_t value) override { window_.SetProgress(value); }
    bool PutRow(std::int32_t row, std::string_view code, std::string_view label) override {
        return window_.PutRow(row, code, label);
    }
    bool PutRows(std::int32_t firstRow, const talvane::FoundLines& found) override {
        return window_.PutRows(firstRow, found);
    }
    void WarnTooMany() override { window_.WarnTooMany(); }
    void ReadyRows(std::int32_t count) override { window_.ReadyRows(count); }
    void Finish(std::int32_t count) override { window_.Finish(count); }
    void AnswersKeptElsewhere(const std::string& notice) override { window_.TellAnswersKeptElsewhere(notice); }
    void ShowFailure(const talvane::SearchFailure& failure) override { window_.ShowSearchFailure(failure); }

private:
    TForm1& window_;
};

TForm1::TForm1(QWidget* parent) : QMainWindow(parent), ui_(std::make_unique<Ui::TForm1>()) {
    EnsureResources();
    ui_->setupUi(this);
    SetupToolBar();
    SetupStatusBar();
    SetupGrid();
    SetupAnswersExport();
    SetupAccentHint();
    SetupFullLabel();
    SetupResultHeading();
    SetupSuggestions();

    // The print font starts as MS Sans Serif 8 pt. The dialog lists real families only, so it
    // opens on the family that stands in for it here, the one a cancelled dialog prints with.
    QFont printFont(QStringLiteral("MS Sans Serif"), 8);
    printFont.setFamily(QFontInfo(printFont).family());
    FontDialog1 = new QFontDialog(printFont, this);
    FontDialog1->setObjectName(QStringLiteral("FontDialog1"));
    ShowFrenchFontStyles(*FontDialog1);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);

    // Labels that take the size of their text.
    for (QLabel* label : {ui_->Label8, ui_->TFind, ui_->Label3, ui_->Label2, ui_->Label5, ui_->Label7, ui_->Label6,
                          ui_->LProgress, ui_->Ledit})
        label->adjustSize();
    // Wrapped labels keep their width and grow downwards when this platform's font needs more lines.
    for (QLabel* label : {ui_->Label4, ui_->Lbase})
        label->resize(label->width(), std::max(label->height(), label->heightForWidth(label->width())));
    SetupAnchors();

    // No menu for hiding the toolbar: the window keeps its fixed frame.
    setContextMenuPolicy(Qt::NoContextMenu);

    ui_->Image9->installEventFilter(this);
    ui_->Image9->setCursor(Qt::PointingHandCursor);

    WireHandlers();
    InstallWindowKeys(this);
    ShowFolderInUse();
    Timer1->start();
    FormCreate();
}

std::unique_ptr<talvane::SearchDisplay> TForm1::SearchSteps() { return std::make_unique<Steps>(*this); }

TForm1::~TForm1() {
    if (Form1 == this) Form1 = nullptr;
}

void TForm1::SetupToolBar() {
    ui_->ToolBar1->setFixedHeight(40);
    ui_->ToolBar1->setStyleSheet(
        QStringLiteral("QToolBar { border: 1px solid palette(mid); spacing: 0px; padding: 1px; }"));
    for (QAction* action : ui_->ToolBar1->actions()) {
        auto* button = qobject_cast<QToolButton*>(ui_->ToolBar1->widgetForAction(action));
        if (button == nullptr) continue;
        button->setObjectName(action->objectName());
        button->setFixedSize(65, 36);
        button->setAutoRaise(true);
        button->setAccessibleName(action->iconText().remove(QLatin1Char('&')));
    }
}

void TForm1::SetupStatusBar() {
    ui_->StatusBar1->setFixedHeight(19);
    const char* const texts[3] = {"Date", "Heure", "KAV 98' - Morvelle -"};
    for (int i = 0; i < 3; ++i) {
        auto* panel = new QLabel(QString::fromUtf8(texts[i]), ui_->StatusBar1);
        panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Sunken);
        panel->setTextFormat(Qt::PlainText);
        panel->setIndent(1);
        if (i < 2)
            panel->setFixedWidth(53);
        else
            panel->setMinimumWidth(50);
        panel->setAccessibleName(i == 0   ? QStringLiteral("Date")
                                 : i == 1 ? QStringLiteral("Heure")
                                          : QStringLiteral("Aide"));
        ui_->StatusBar1->addWidget(panel, i == 2 ? 1 : 0);
        panels_[i] = panel;
    }
}

void TForm1::SetupAccentHint() {
    // Over the lower half of the full-label panel, which is empty when nothing was found.
    AccentHint = new QPushButton(ui_->TabSheet2);
    AccentHint->setObjectName(QStringLiteral("AccentHint"));
    AccentHint->setFlat(true);
    AccentHint->setAutoDefault(false);
    AccentHint->setCursor(Qt::PointingHandCursor);
    AccentHint->setStyleSheet(
        QStringLiteral("QPushButton { color: palette(link); border: none; text-align: left; padding: 0 2px; }"
                       "QPushButton:focus { border: 1px dotted palette(link); }"));
    QFont font = AccentHint->font();
    font.setUnderline(true);
    AccentHint->setFont(font);
    AccentHint->setToolTip(QStringLiteral("Chercher à nouveau, les accents ôtés des termes"));
    AccentHint->setStatusTip(AccentHint->toolTip());
    AccentHint->setGeometry(140, 34, 368, 24);
    AccentHint->hide();
    connect(AccentHint, &QPushButton::clicked, this, &TForm1::AccentHintClick);

    // The option of the Options menu, as the user left it.
    ui_->IgnorerAccents1->setChecked(talvane::WindowSettings().value(QLatin1String(kIgnoreAccentsKey), false).toBool());
    ignoreAccents_ = ui_->IgnorerAccents1->isChecked();
}

void TForm1::SetupSuggestions() {
    WindowSuggestions::Controls controls;
    controls.window = this;
    controls.resultPage = ui_->TabSheet2;
    controls.fullLabel = ui_->RTextLong;
    controls.counterCaption = ui_->Label1;
    controls.picture = ui_->Image9;
    controls.accentHint = AccentHint;
    controls.fields = {ui_->Trouve1, ui_->Trouve2, ui_->Trouve3, ui_->Trouve4, ui_->Trouve5, ui_->Trouve6};
    suggestions_ = new WindowSuggestions(controls);
    connect(suggestions_, &WindowSuggestions::SearchAsked, this, &TForm1::BFindClick);
    connect(suggestions_, &WindowSuggestions::SearchInBaseAsked, this, [this](const std::string& base) {
        // A code's sub-codes are in its base, even when the answers on show were narrowed.
        if (state_.CurrentSourceFile != base)
            (base == talvane::kProceduresFile ? ui_->RB2 : ui_->RB1)->setChecked(true);
        BFindClick();
    });
}

void TForm1::SetupGrid() {
    gridModel_ = new ResultGridModel(this);
    ui_->Grid1->setModel(gridModel_);
    labelDelegate_ = new LabelHighlightDelegate(ui_->Grid1);
    // The code and the label of a row, painted by one delegate, stand on one baseline.
    ui_->Grid1->setItemDelegateForColumn(1, labelDelegate_);
    ui_->Grid1->setItemDelegateForColumn(2, labelDelegate_);
    QHeaderView* rows = ui_->Grid1->verticalHeader();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setMinimumSectionSize(16);
    rows->setDefaultSectionSize(16);
    ui_->Grid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    ui_->Grid1->horizontalHeader()->setMinimumSectionSize(1);
    // A cell's text is cut at the cell's edge, without an ellipsis, as in a classic text grid.
    ui_->Grid1->setTextElideMode(Qt::ElideNone);
    ui_->Grid1->setCurrentIndex(gridModel_->index(0, 0));
}

void TForm1::SetupAnchors() {
    const Qt::Edges sides = Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge;
    const Qt::Edges topRight = Qt::TopEdge | Qt::RightEdge;
    anchors_.Add(ui_->PageControl1, sides | Qt::BottomEdge);
    // The query page keeps its block of controls centred.
    for (QWidget* control : ui_->TabSheet1->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        anchors_.Add(control, {});
    anchors_.Add(ui_->Grid1, sides | Qt::BottomEdge);
    anchors_.Add(ui_->RTextLong, sides);
    for (QWidget* control : std::initializer_list<QWidget*>{ui_->ExcluTxt, ui_->Image9, ui_->affiner, ui_->Image12,
                                                            ui_->BModifierBase, ui_->LeditImport})
        anchors_.Add(control, topRight);
    anchors_.Add(ui_->Bedit, sides);
    anchors_.Add(ui_->Ledit, Qt::TopEdge);  // centred in the bevel
    anchors_.Add(ui_->MemoEdit, sides | Qt::BottomEdge);
    anchors_.Add(ui_->BokEdit, Qt::RightEdge | Qt::BottomEdge);
    WidenToText(ui_->Compteur, ui_->Label1);
}

void TForm1::PlaceControls() {
    const QSize growth = Anchors::Growth(size(), frame_, kDescribedWindowSize);
    anchors_.Apply(growth);
    // The label column takes the extra width.
    ui_->Grid1->setColumnWidth(2, 500 + growth.width());
    PlaceResultHeading();
}

void TForm1::WireHandlers() {
    connect(Timer1, &QTimer::timeout, this, &TForm1::Timer1Timer);
    connect(ui_->PageControl1, &QTabWidget::currentChanged, this, [this] {
        wholeLabelKey_->setEnabled(ui_->PageControl1->currentWidget() == ui_->TabSheet2);
        PlaceResultHeading();
        if (!codeChangesPage_) PageControl1Change();
        // Back on the query page the user types the query: the focus goes to the first field,
        // as at start-up. Only while the user walks along the tabs with the keys do they keep it.
        const bool walkingTabs = !codeChangesPage_ && ui_->PageControl1->tabBar()->hasFocus();
        if (ui_->PageControl1->currentWidget() == ui_->TabSheet1 && !walkingTabs) ui_->Trouve1->setFocus();
    });

    connect(ui_->ToolButton1, &QAction::triggered, this, &TForm1::BFindClick);
    connect(ui_->BFind, &QPushButton::clicked, this, &TForm1::BFindClick);
    connect(ui_->ToolButton2, &QAction::triggered, this, &TForm1::BeffacerClick);
    connect(ui_->ToolButton3, &QAction::triggered, this, &TForm1::Choisirunefonte1Click);
    connect(ui_->Choisirunefonte1, &QAction::triggered, this, &TForm1::Choisirunefonte1Click);
    connect(ui_->ToolButton4, &QAction::triggered, this, &TForm1::Imprimer1Click);
    connect(ui_->Imprimer1, &QAction::triggered, this, &TForm1::Imprimer1Click);
    connect(ui_->ExporterPDF1, &QAction::triggered, this, &TForm1::ExporterPDF1Click);
    connect(ui_->Apercu1, &QAction::triggered, this, &TForm1::Apercu1Click);
    connect(ui_->IgnorerAccents1, &QAction::toggled, this, &TForm1::IgnorerAccents1Click);
    connect(ui_->ToolButton5, &QAction::triggered, this, &TForm1::affinerClick);
    connect(ui_->affiner, &QPushButton::clicked, this, &TForm1::affinerClick);
    connect(ui_->BokEdit, &QPushButton::clicked, this, &TForm1::affinerClick);
    connect(ui_->Guide1, &QAction::triggered, this, &TForm1::Guide1Click);
    connect(ui_->ToolButton6, &QAction::triggered, this, &TForm1::QuestionetRponses1Click);
    connect(ui_->QuestionetRponses1, &QAction::triggered, this, &TForm1::QuestionetRponses1Click);
    connect(ui_->ToolButton7, &QAction::triggered, this, &TForm1::Apropos1Click);
    connect(ui_->Apropos1, &QAction::triggered, this, &TForm1::Apropos1Click);
    connect(ui_->ToolButton8, &QAction::triggered, this, &TForm1::BEndClick);
    connect(ui_->Quitter1, &QAction::triggered, this, &TForm1::Quitter1Click);
    connect(ui_->OuvrirDossier1, &QAction::triggered, this, &TForm1::OuvrirDossier1Click);
    connect(ui_->ChangerDossier1, &QAction::triggered, this, &TForm1::ChangerDossier1Click);
    connect(ui_->DossiersRecents1, &QMenu::aboutToShow, this, &TForm1::DossiersRecents1Show);
    connect(new RecentQueriesMenu(ui_->RecherchesRecentes1), &RecentQueriesMenu::Chosen, this,
            &TForm1::ChooseRecentQuery);
    const std::array<UpperCaseEdit*, 6> edits = QueryEdits();
    connect(new RecentQueriesPopup(QList<QLineEdit*>(edits.begin(), edits.end()), this), &RecentQueriesPopup::Chosen,
            this, &TForm1::ChooseRecentQuery);
    connect(ui_->Importerunebase1, &QAction::triggered, this, &TForm1::Importerunebase1Click);
    connect(ui_->Modifierunebase1, &QAction::triggered, this, &TForm1::Modifierunebase1Click);
    connect(ui_->Restaurerunebase1, &QAction::triggered, this, &TForm1::Restaurerunebase1Click);
    connect(ui_->BModifierBase, &QPushButton::clicked, this, &TForm1::Modifierunebase1Click);
    // The entry that opens the submenu gives the submenu's hint.
    ui_->DossiersRecents1->menuAction()->setStatusTip(ui_->DossiersRecents1->statusTip());
    ui_->RecherchesRecentes1->menuAction()->setStatusTip(ui_->RecherchesRecentes1->statusTip());

    // A selection step runs only when its button becomes the selected one. Only the selected
    // base button is a stop of the Tab key, in its own place of the keyboard order; the others
    // are reached by a click, their access keys or the arrow keys.
    const auto selectionStep = [this](QRadioButton* button, void (TForm1::*step)()) {
        connect(button, &QRadioButton::toggled, this, [this, button, step](bool on) {
            button->setFocusPolicy(on ? Qt::StrongFocus : Qt::ClickFocus);
            if (on) (this->*step)();
        });
    };
    selectionStep(ui_->RB1, &TForm1::RB1Click);
    selectionStep(ui_->RB2, &TForm1::RB2Click);
    selectionStep(ui_->RB3, &TForm1::RB3Click);
    for (QRadioButton* button : {ui_->RB1, ui_->RB2, ui_->RB3})
        button->setFocusPolicy(button->isChecked() ? Qt::StrongFocus : Qt::ClickFocus);

    connect(ui_->Grid1, &ResultGridView::CellSelected, this, &TForm1::Grid1SelectCell);
    connect(ui_->Grid1, &ResultGridView::CodeCopied, this, &TForm1::Grid1CodeCopied);
}

std::array<UpperCaseEdit*, 6> TForm1::QueryEdits() const {
    return {ui_->Trouve1, ui_->Trouve2, ui_->Trouve3, ui_->Trouve4, ui_->Trouve5, ui_->Trouve6};
}

talvane::QueryFields TForm1::QueryFieldBytes() const {
    talvane::QueryFields fields;
    const std::array<UpperCaseEdit*, 6> edits = QueryEdits();
    for (std::size_t i = 0; i < edits.size(); ++i) fields[i] = ToBytes(edits[i]->text());
    return fields;
}

QString TForm1::StatusPanelText(int panel) const {
    return panel >= 0 && panel < 3 ? panels_[panel]->text() : QString();
}

void TForm1::FormCreate() {
    panels_[0]->setText(talvane::ClockDate(QLocale::system(), QDate::currentDate()));
    // The date panel is 53 px wide unless this platform's font needs more to show the whole date.
    const int dateWidth = panels_[0]->fontMetrics().horizontalAdvance(panels_[0]->text()) +
                          2 * panels_[0]->frameWidth() + 2 * panels_[0]->indent() + 1;
    panels_[0]->setFixedWidth(std::max(53, dateWidth));
    ui_->RB1->setChecked(true);
    ui_->Grid1->setColumnWidth(0, 2);
    ui_->Grid1->setColumnWidth(1, 80);
    ui_->Grid1->setColumnWidth(2, 500);
    // Where and how large the window was last time, as far as it still fits the screens.
    QSettings settings = talvane::WindowSettings();
    const WindowGeometry start = StartGeometry(settings, {QPoint(3, 3), kDescribedWindowSize, {}, false});
    move(start.position);
    // The frame of the last run stands for this one's until the window manager tells it (see event()).
    outerSize_ = start.outerSize;
    frame_ = start.frame;
    setMinimumSize(MinimumInside(*this, frame_));
    resize(outerSize_.shrunkBy(frame_));
    if (start.maximised) setWindowState(windowState() | Qt::WindowMaximized);
    frameFitted_ = start.maximised;
    ShowPage(ui_->TabSheet1);
    ui_->Trouve1->setFocus();
    // Hints reach ShowHint through the status-tip events caught in event().
    creating_ = false;
}

void TForm1::Timer1Timer() { panels_[1]->setText(talvane::ClockTime(QLocale::system(), QTime::currentTime())); }

void TForm1::ShowHint(const QString& hint) {
    if (panels_[2]->text() != hint) panels_[2]->setText(hint);
}

bool TForm1::event(QEvent* event) {
    // The window's sizes (start, minimum) include its frame. The window manager tells the frame
    // only once the window is on screen in its normal state (a maximised window's frame may lack its
    // borders): then the inside takes the frame off the outer size, unless the user has already
    // resized the window. A window that starts maximised keeps the frame of the last run.
    const QEvent::Type type = event->type();
    if (!frameFitted_ && (type == QEvent::Move || type == QEvent::Resize) && isVisible() &&
        !(windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)) &&
        windowHandle() != nullptr && !windowHandle()->frameMargins().isNull()) {
        frameFitted_ = true;
        const bool untouched = size() == outerSize_.shrunkBy(frame_);
        frame_ = windowHandle()->frameMargins();
        setMinimumSize(MinimumInside(*this, frame_));
        if (untouched) resize(outerSize_.shrunkBy(frame_));
        PlaceControls();
    }
    if (type == QEvent::Resize) PlaceControls();
    if (type == QEvent::StatusTip) {
        // Long hints go to the third panel, never as a temporary message over the panels.
        ShowHint(static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    }
    return QMainWindow::event(event);
}

void TForm1::closeEvent(QCloseEvent* event) {
    if (isVisible()) {
        QSettings settings = talvane::WindowSettings();
        RememberGeometry(settings, *this, frame_);
    }
    QMainWindow::closeEvent(event);
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ui_->Image9 && event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton && ui_->Image9->rect().contains(mouse->position().toPoint())) {
            affinerClick();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void TForm1::ShowPage(QWidget* page) {
    codeChangesPage_ = true;
    ui_->PageControl1->setCurrentWidget(page);
    codeChangesPage_ = false;
}

void TForm1::PageControl1Change() { ui_->PGBar1->setValue(0); }

void TForm1::EndApplication(int status) {
    ending_ = true;
    emit ApplicationEndingRequested(status);
    // Leave the event loop when one runs; at start-up the caller sees ApplicationEnding() instead.
    // (Asking a loop-less application to exit would make every later modal box return at once.)
    if (QThread::currentThread()->loopLevel() > 0) QCoreApplication::exit(status);
}

void TForm1::ShowBox(QMessageBox::Icon icon, const QString& caption, const QString& text, const QString& details) {
    talvane::MessageBox::Show(isVisible() ? this : nullptr, icon, caption, text, details);
}

void TForm1::ShowPrintingError(const QString& error) {
    if (!error.isEmpty()) ShowBox(QMessageBox::Critical, QString::fromUtf8(kApplicationTitle), error);
}

void TForm1::ShowFileFailure(const QString& text, const QString& fileName, const QString& reason) {
    ShowBox(QMessageBox::Warning, QString::fromUtf8(kApplicationTitle), text, FileDetails(fileName, reason));
}

void TForm1::ShowCannotOpen(const QString& fileName, int errorNumber) {
    if (fileName == QLatin1String(talvane::kPreviousAnswersFile) && errorNumber == ENOENT) {
        ShowBox(QMessageBox::Information, QString::fromUtf8(kApplicationTitle),
                QStringLiteral("Il n'y a pas encore de réponses déjà affichées."),
                QStringLiteral("Faites d'abord une recherche dans les Diagnostics ou les Actes : ses réponses "
                               "pourront ensuite être affinées ici."));
        return;
    }
    // The message the user knows, with the file, the folder and the reason under it. Only a start
    // without its base ends the program: later, the query typed so far stays.
    ShowBox(QMessageBox::NoIcon, QString::fromUtf8(kApplicationTitle),
            QString::fromUtf8(errorNumber == ENOENT ? kCannotOpenText : kCannotReadText),
            FileDetails(fileName, FromSystem(talvane::FrenchReason(errorNumber))));
    if (creating_) EndApplication(1);
}

void TForm1::ShowBaseCount(const talvane::LineCount& count) {
    const QString file = QString::fromLatin1(state_.CurrentSourceFile.c_str());
    if (count.status == talvane::LineCount::Status::CannotOpen) {
        ShowCannotOpen(file, count.errorNumber);
    } else if (count.status == talvane::LineCount::Status::ReadError) {
        ShowFileFailure(
            QStringLiteral("La base « %1 » n'a pas pu être lue jusqu'au bout : son nombre de lignes est incomplet.")
                .arg(file),
            file, FromSystem(count.reason));
    } else if (count.foreignLineEnds) {
        ShowBox(QMessageBox::Warning, QString::fromUtf8(kApplicationTitle),
                QStringLiteral("La base « %1 » a des fins de ligne Unix (LF seul) : elle sera lue comme une seule "
                               "ligne et aucune recherche n'y trouvera de réponse séparée.")
                    .arg(file),
                QStringLiteral("Enregistrez-la avec des fins de ligne Windows (CR LF), par exemple avec l'option "
                               "« Windows » ou « CR LF » de votre éditeur ou de votre tableur.\nDossier : %1")
                    .arg(WorkingFolder()));
    }
}

void TForm1::BaseReplaced(const QString& fileName) {
    if (ending_ || fileName.toStdString() != state_.CurrentSourceFile ||
        state_.CurrentSourceFile == talvane::kPreviousAnswersFile)
        return;
    ShowBaseCount(talvane::RecountSelectedBase(state_));
    suggestions_->SourceChosen(state_.CurrentSourceFile);
}

void TForm1::RB1Click() {
    if (ending_) return;
    ShowBaseCount(talvane::SelectDiagnosticsBase(state_));
    suggestions_->SourceChosen(state_.CurrentSourceFile);
}

void TForm1::RB2Click() {
    if (ending_) return;
    ShowBaseCount(talvane::SelectProceduresBase(state_));
    suggestions_->SourceChosen(state_.CurrentSourceFile);
}

void TForm1::RB3Click() {
    if (ending_) return;
    talvane::SelectPreviousAnswers(state_);
    suggestions_->SourceChosen(state_.CurrentSourceFile);
}

void TForm1::BFindClick() {
    if (ending_ || searching_) return;
    searching_ = true;
    const talvane::QueryFields fields = QueryFieldBytes();
    // The rows of this search show its terms.
    const talvane::Folding folding = ignoreAccents_ ? talvane::Folding::Accents : talvane::Folding::None;
    const auto highlighter =
        std::make_shared<const talvane::TermHighlighter>(talvane::SearchTerms::FromFields(fields), folding);
    labelDelegate_->SetHighlighter(highlighter);
    ui_->RTextLong->SetHighlighter(highlighter);
    talvane::SearchRequest request;
    request.sourceFile = state_.CurrentSourceFile;
    if (request.sourceFile == talvane::kPreviousAnswersFile && !ChooseNarrowingSource(request.sourceFile)) {
        searching_ = false;
        return;
    }
    suggestions_->SearchStarted(request.sourceFile);
    searchedFile_ = request.sourceFile;
    request.fields = fields;
    request.folding = folding;
    request.storeAnswers = true;
    // The window outlives its searches: the base's pages go back to the system as each is read.
    request.reading.parallel.giveBackRead = true;
    talvane::RunWindowSearch(state_, request, *SearchSteps());
    gridModel_->EndRows();
    searching_ = false;
    suggestions_->SearchEnded();
}

void TForm1::BeffacerClick() {
    ShowPage(ui_->TabSheet1);
    for (UpperCaseEdit* edit : QueryEdits()) edit->clear();
    ui_->Compteur->clear();
    ShowResultHeading(QString());
    AccentHint->hide();
    suggestions_->Cleared();
    labelDelegate_->SetHighlighter(nullptr);
    ui_->RTextLong->SetHighlighter(nullptr);
    repaint();
    SetAnswersOnShow(0);
    gridModel_->ClearRows(0, kClearedRowCount);
    ui_->Grid1->viewport()->repaint();
    ui_->PGBar1->setValue(0);
    ui_->Trouve1->setFocus();
}

void TForm1::Grid1SelectCell(int ACol, int ARow) {
    (void)ACol;
    ShowFullLabel(gridModel_->CellText(ARow, 2));
    ui_->CCode->setText(gridModel_->CellText(ARow, 1));
    ui_->CCode->repaint();
    ui_->ExcluTxt->setText(gridModel_->Marker(ARow) == "-" ? QStringLiteral("Possibilité d'exclusion") : QString());
    ui_->ExcluTxt->repaint();
    suggestions_->RowSelected(ui_->CCode->text());
}

void TForm1::Grid1CodeCopied(const QString& code) {
    ShowHint(code.isEmpty() ? QStringLiteral("Cette ligne n'a pas de code")
                            : QStringLiteral("Code %1 copié").arg(code));
}

void TForm1::affinerClick() {
    ShowPage(ui_->TabSheet1);
    ui_->PGBar1->setValue(0);
    ui_->Trouve1->setFocus();
}

void TForm1::Quitter1Click() { close(); }

void TForm1::BEndClick() { close(); }

void TForm1::Choisirunefonte1Click() {
    talvane::ExecPrintFontDialog(*FontDialog1);
    // Confirmed or cancelled, every print from now on uses the dialog's font.
    PrintFontChosen = true;
}

std::string TForm1::CurrentReport() const {
    const talvane::GridReportRows<ResultGridModel> rows(*gridModel_);
    return talvane::BuildReport(QueryFieldBytes(), state_, rows);
}

QFont TForm1::CurrentPrintFont() const {
    return PrintFontChosen ? talvane::ChosenPrintFont(FontDialog1->currentFont()) : talvane::DefaultPrintFont();
}

QColor TForm1::CurrentPrintColor() const {
    return PrintFontChosen ? talvane::PrintFontColor(*FontDialog1) : QColor(Qt::black);
}

void TForm1::Imprimer1Click() {
    const std::string report = CurrentReport();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString error = talvane::PrintReportOnDefaultPrinter(report, CurrentPrintFont(), CurrentPrintColor());
    QApplication::restoreOverrideCursor();
    if (error == QString::fromUtf8(talvane::kNoPrinterText)) {
        // Without a printer the answers can still go out as a document: the box offers the PDF.
        if (talvane::MessageBox::Offer(isVisible() ? this : nullptr, QMessageBox::Critical,
                                       QString::fromUtf8(kApplicationTitle), error,
                                       QStringLiteral("Exporter en PDF...")))
            ExporterPDF1Click();
        return;
    }
    ShowPrintingError(error);
}

void TForm1::ExporterPDF1Click() {
    QSettings settings = talvane::WindowSettings();
    QString folder = settings.value(QLatin1String(kPdfFolderKey)).toString();
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        if (folder.isEmpty() || !QFileInfo(folder).isDir()) folder = QDir::homePath();
    }
    const QString name = talvane::DefaultPdfName(ui_->Trouve1->text(), QDate::currentDate());

    WindowFileDialog dialog(this, QStringLiteral("Exporter en PDF"), QDir(folder).filePath(name),
                            QStringLiteral("Documents PDF (*.pdf)"));
    dialog.setObjectName(QStringLiteral("ExportPdfDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    const QString file = dialog.selectedFiles().constFirst();
    settings.setValue(QLatin1String(kPdfFolderKey), QFileInfo(file).absolutePath());

    const talvane::GridReportRows<ResultGridModel> rows(*gridModel_);
    const talvane::PdfDocumentContent document = talvane::AnswersDocument(
        ShownQuery(state_.ResultCount), state_.CurrentSourceFile, rows, QLocale::system(), QDate::currentDate());
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString error = talvane::WritePdfDocument(file, document, CurrentPrintFont(), CurrentPrintColor());
    QApplication::restoreOverrideCursor();
    ShowPrintingError(error);
}

void TForm1::Apercu1Click() {
    const std::unique_ptr<QPrinter> printer = talvane::PreviewPrinter();
    talvane::ReportPreviewDialog preview(printer.get(), CurrentReport(), CurrentPrintFont(), CurrentPrintColor(), this);
    preview.setObjectName(QStringLiteral("ReportPreview"));
    preview.exec();
    ShowPrintingError(preview.LastError());
}

void TForm1::OuvrirDossier1Click() {
    if (QDesktopServices::openUrl(QUrl::fromLocalFile(QDir::currentPath()))) return;
    ShowBox(QMessageBox::Warning, QString::fromUtf8(kApplicationTitle),
            QStringLiteral("Le dossier des bases n'a pas pu être ouvert dans le gestionnaire de fichiers."),
            QStringLiteral("Dossier : %1").arg(WorkingFolder()));
}

void TForm1::ChangerDossier1Click() {
    WindowFileDialog dialog(this, QStringLiteral("Choisir le dossier des bases"), QDir::currentPath());
    dialog.setObjectName(QStringLiteral("FolderDialog"));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    ChangeFolder(dialog.selectedFiles().constFirst());
}

void TForm1::DossiersRecents1Show() {
    // Filled as it opens: an entry is never taken away while its own choice runs.
    ui_->DossiersRecents1->clear();
    const QString current = QDir::cleanPath(QDir::currentPath());
    const talvane::RecentFolders recent = talvane::RecentFolders::Load(talvane::WindowSettings());
    for (const QString& folder : recent.Folders()) {
        const QString native = QDir::toNativeSeparators(folder);
        QAction* entry =
            ui_->DossiersRecents1->addAction(QString(native).replace(QLatin1Char('&'), QStringLiteral("&&")));
        entry->setStatusTip(QStringLiteral("Travailler sur les bases du dossier %1").arg(native));
        entry->setCheckable(true);
        entry->setChecked(folder == current);
        connect(entry, &QAction::triggered, this, [this, folder] { ChangeFolder(folder); });
    }
    if (ui_->DossiersRecents1->isEmpty())
        ui_->DossiersRecents1->addAction(QStringLiteral("(aucun)"))->setEnabled(false);
}

void TForm1::ChooseRecentQuery(const talvane::RecentQuery& query) {
    if (ending_ || searching_) return;
    const std::array<UpperCaseEdit*, 6> edits = QueryEdits();
    for (std::size_t i = 0; i < edits.size(); ++i) edits[i]->setText(query.fields[i]);
    ShowPage(ui_->TabSheet1);
    QRadioButton* base = query.base == talvane::QueryBase::Procedures        ? ui_->RB2
                         : query.base == talvane::QueryBase::PreviousAnswers ? ui_->RB3
                                                                             : ui_->RB1;
    // Its selection step runs as after a click; a base already selected stays as it is.
    base->setChecked(true);
    ui_->Trouve1->setFocus();
}

void TForm1::Importerunebase1Click() {
    if (ending_) return;
    TFImport assistant(this);
    connect(&assistant, &TFImport::BaseReplaced, this, &TForm1::BaseReplaced);
    assistant.exec();
}

void TForm1::Modifierunebase1Click() {
    // Opens on the selected base; the answers of a search are no base, the diagnostics stand in.
    const QString selected = state_.CurrentSourceFile == talvane::kPreviousAnswersFile
                                 ? QString()
                                 : QFile::decodeName(state_.CurrentSourceFile.c_str());
    auto* editor = new BaseEditor(selected, ignoreAccents_ ? talvane::Folding::Accents : talvane::Folding::None, this);
    editor->setAttribute(Qt::WA_DeleteOnClose);
    connect(editor, &BaseEditor::BaseSaved, this, &TForm1::BaseReplaced);
    // Over this window, which waits meanwhile: a search sees the base once it is saved.
    editor->open();
}

void TForm1::Restaurerunebase1Click() {
    if (ending_) return;
    // Opens on the selected base; the answers of a search are no base, the diagnostics stand in.
    const QString selected = state_.CurrentSourceFile == talvane::kPreviousAnswersFile
                                 ? QString()
                                 : QFile::decodeName(state_.CurrentSourceFile.c_str());
    RestoreDialog dialog(selected, ignoreAccents_ ? talvane::Folding::Accents : talvane::Folding::None, this);
    // A base restored is counted again at once, as after an import.
    connect(&dialog, &RestoreDialog::BaseReplaced, this, &TForm1::BaseReplaced);
    dialog.exec();
}

void TForm1::ChangeFolder(const QString& folder) {
    if (ending_) return;
    const QString target = QDir::cleanPath(QDir(folder).absolutePath());
    const QString previous = QDir::currentPath();
    // The base is opened in the new folder before anything changes.
    const talvane::OpenedSource base = talvane::OpenBlockSource(
        QFile::encodeName(QDir(target).filePath(QLatin1String(talvane::kDiagnosticsFile))).toStdString());
    const bool opened = base.blocks != nullptr;
    const bool entered = opened && QDir::setCurrent(target);
    QSettings settings = talvane::WindowSettings();
    talvane::RecentFolders recent = talvane::RecentFolders::Load(settings);
    if (!entered) {
        const int error = opened ? errno : base.errorNumber;
        if (!QFileInfo(target).isDir()) {
            recent.Remove(target);
            recent.Save(settings);
        }
        ShowBox(QMessageBox::NoIcon, QString::fromUtf8(kApplicationTitle),
                QString::fromUtf8(error == ENOENT ? kCannotOpenText : kCannotReadText),
                FileDetails(QString::fromLatin1(talvane::kDiagnosticsFile), FromSystem(talvane::FrenchReason(error)),
                            QDir::toNativeSeparators(target)));
        return;
    }
    // The folder left stays at hand for a way back.
    recent.Add(previous);
    recent.Add(QDir::currentPath());
    recent.Save(settings);
    talvane::RememberFolder(settings, QDir::currentPath());
    ShowFolderInUse();
    const bool changed = QDir::cleanPath(previous) != QDir::cleanPath(QDir::currentPath());
    if (changed) EmptyResultPage();
    if (ui_->RB1->isChecked())
        RB1Click();
    else
        ui_->RB1->setChecked(true);
    const QString shown = QDir::toNativeSeparators(QDir::currentPath());
    // The folder last, so that a hint cut at the panel's edge still says what happened.
    ShowHint(changed
                 ? QStringLiteral("La page « Résultat » a été vidée : les bases sont maintenant celles du dossier %1.")
                       .arg(shown)
                 : QStringLiteral("Rien n'a changé : les bases sont déjà celles du dossier %1.").arg(shown));
}

void TForm1::ShowFolderInUse() {
    ui_->RBase->setToolTip(WorkingFolder());
    ui_->RBase->setStatusTip(WorkingFolder());
}

void TForm1::IgnorerAccents1Click(bool on) {
    ignoreAccents_ = on;
    talvane::WindowSettings().setValue(QLatin1String(kIgnoreAccentsKey), on);
}

void TForm1::UpdateAccentHint(std::int32_t count) {
    QStringList plain;
    if (count == 0 && !ignoreAccents_) {
        for (const std::string& field : QueryFieldBytes())
            if (talvane::cp1252::HasAccentedLetter(field)) plain << FromCp1252(talvane::cp1252::WithoutAccents(field));
    }
    if (plain.isEmpty()) {
        AccentHint->hide();
        return;
    }
    const QString terms = plain.join(QStringLiteral(", "));
    QString escaped = terms;
    escaped.replace(QLatin1Char('&'), QStringLiteral("&&"));
    AccentHint->setText(QStringLiteral("Les bases sont écrites sans accents : e&ssayez %1").arg(escaped));
    AccentHint->setAccessibleName(QStringLiteral("Les bases sont écrites sans accents : essayez %1").arg(terms));
    AccentHint->resize(std::min(368, AccentHint->sizeHint().width()), AccentHint->height());
    AccentHint->raise();
    AccentHint->show();
}

void TForm1::AccentHintClick() {
    AccentHint->hide();
    for (UpperCaseEdit* edit : QueryEdits()) {
        const std::string field = ToBytes(edit->text());
        if (talvane::cp1252::HasAccentedLetter(field))
            edit->setText(FromCp1252(talvane::cp1252::WithoutAccents(field)));
    }
    BFindClick();
}

void TForm1::Guide1Click() { GuideWindow::ShowOver(this); }

void TForm1::QuestionetRponses1Click() {
    if (FhlpQR == nullptr) FhlpQR = new TFhlpQR(this);
    FhlpQR->exec();
}

void TForm1::Apropos1Click() {
    if (FAbout == nullptr) FAbout = new TFAbout(this);
    FAbout->exec();
}

// The steps of a search

void TForm1::ClearCounter() {
    ui_->Compteur->clear();
    ShowResultHeading(QString());
    AccentHint->hide();
    ui_->Compteur->repaint();
}

void TForm1::ClearRows(const std::string& sourceFile, const talvane::KeptContent& content) {
    SetAnswersOnShow(0);
    gridModel_->ClearRows(0, kClearedRowCount);
    // A search can keep at most every line of its source: room for that much is taken at once
    // (address space only, until rows are written), so the rows never move while they come in.
    const QFileInfo source(QFile::decodeName(sourceFile.c_str()));
    try {
        gridModel_->BeginRows(content);
        gridModel_->Reserve(static_cast<std::size_t>(std::max<qint64>(source.size(), 0)),
                            static_cast<std::size_t>(std::max(state_.BaseLineCount, 0)));
    } catch (const std::bad_alloc&) {
        // No room ahead: the rows grow as they come, as far as memory allows.
    }
}

void TForm1::ResetCurrentCell() {
    const QModelIndex current = ui_->Grid1->currentIndex();
    const int row = current.isValid() ? current.row() : 0;
    const int column = current.isValid() ? current.column() : 0;
    if (!current.isValid()) {
        ui_->Grid1->setCurrentIndex(gridModel_->index(0, 0));
    } else {
        if (column != 0) ui_->Grid1->setCurrentIndex(gridModel_->index(row, 0));
        if (row != 0) ui_->Grid1->setCurrentIndex(gridModel_->index(0, 0));
    }
    ui_->Grid1->viewport()->repaint();
}

void TForm1::SetProgress(std::int64_t value) {
    const int shown = static_cast<int>(std::clamp<std::int64_t>(value, ui_->PGBar1->minimum(), ui_->PGBar1->maximum()));
    if (ui_->PGBar1->value() == shown) return;
    // The search holds the event loop, so the bar is painted here; but no oftener than the screen
    // shows frames: a paint in between would never be seen, and each costs a trip to the display
    // server. A value not painted at once is painted as soon as the event loop runs again (the
    // warning's box, the end of the search), unless a later one has been by then.
    const bool paintNow = shown == ui_->PGBar1->maximum() || !progressPainted_.isValid() ||
                          progressPainted_.elapsed() >= ProgressFrameMs();
    if (!paintNow) ui_->PGBar1->setUpdatesEnabled(false);
    ui_->PGBar1->setValue(shown);
    if (!paintNow) return ui_->PGBar1->setUpdatesEnabled(true);
    ui_->PGBar1->repaint();
    progressPainted_.start();
}

qint64 TForm1::ProgressFrameMs() const {
    const QScreen* screen = this->screen();
    const qreal rate = screen != nullptr ? screen->refreshRate() : 0;
    return rate >= 1 ? static_cast<qint64>(1000 / rate) : 16;
}

bool TForm1::PutRow(std::int32_t row, std::string_view code, std::string_view label) {
    return KeepRows(row, [&] { gridModel_->PutRow(row, code, label); });
}

bool TForm1::PutRows(std::int32_t firstRow, const talvane::FoundLines& found) {
    return KeepRows(firstRow, [&] { gridModel_->PutRows(firstRow, found); });
}

bool TForm1::KeepRows(std::int32_t firstRow, const std::function<void()>& put) {
    try {
        put();
        return true;
    } catch (const std::bad_alloc&) {
        // Rows half shown are no answer: the grid goes back to empty rows.
        gridModel_->ClearAll();
        gridModel_->SetRowCount(1);
        ui_->Compteur->setText(QStringLiteral("0"));
        ShowBox(QMessageBox::Critical, QString::fromUtf8(kApplicationTitle),
                QStringLiteral("Mémoire insuffisante pour garder toutes les réponses : la recherche a été arrêtée "
                               "après %1 réponses.")
                    .arg(firstRow),
                QStringLiteral("Affinez la recherche (un terme de plus, ou un terme plus long) pour qu'elle donne "
                               "moins de réponses. Les réponses précédentes restent dans « OUT.CSV »."));
        return false;
    }
}

void TForm1::WarnTooMany() {
    ShowBox(QMessageBox::Warning, QStringLiteral("Attention"),
            QStringLiteral("Il y a plus de 500 réponses possibles, vous devriez affiner votre recherche."));
}

void TForm1::ReadyRows(std::int32_t count) {
    // Growing the grid to a million rows takes tens of milliseconds: done while the answers are
    // stored, before anything is painted. Should storing them fail, the count is put back.
    rowCountBeforeReady_ = gridModel_->rowCount();
    gridModel_->SetRowCount(count);
}

void TForm1::Finish(std::int32_t count) {
    rowCountBeforeReady_ = -1;
    ui_->Compteur->setText(QString::number(count));
    ShowResultHeading(
        ResultHeadingText(QueryFieldBytes(), SearchedBase(), QFile::decodeName(searchedFile_.c_str()), count));
    UpdateAccentHint(count);
    gridModel_->SetRowCount(count);
    gridModel_->CellsChanged(0, gridModel_->rowCount() - 1);
    SetAnswersOnShow(count);
    ui_->Compteur->repaint();
    ShowPage(ui_->TabSheet2);
    RememberSearch(count);
    suggestions_->SearchFinished(count, QueryFieldBytes(),
                                 ignoreAccents_ ? talvane::Folding::Accents : talvane::Folding::None);
}

talvane::RecentQuery TForm1::ShownQuery(std::int32_t count) const {
    talvane::RecentQuery query;
    const std::array<UpperCaseEdit*, 6> edits = QueryEdits();
    for (std::size_t i = 0; i < edits.size(); ++i) query.fields[i] = edits[i]->text();
    query.base = SearchedBase();
    query.count = count;
    return query;
}

void TForm1::RememberSearch(std::int32_t count) {
    const talvane::RecentQuery query = ShownQuery(count);
    QSettings settings = talvane::WindowSettings();
    talvane::RecentQueries recent = talvane::RecentQueries::Load(settings);
    recent.Add(query);
    recent.Save(settings);
}

void TForm1::ShowSearchFailure(const talvane::SearchFailure& failure) {
    if (rowCountBeforeReady_ >= 0) gridModel_->SetRowCount(rowCountBeforeReady_);
    rowCountBeforeReady_ = -1;
    const QString file = QFile::decodeName(failure.fileName.c_str());
    const QString reason = FromSystem(failure.reason);
    const bool answers = failure.file == talvane::SearchFailure::File::Answers;
    if (failure.atOpening && !answers) return ShowCannotOpen(file, failure.errorNumber);
    if (failure.atOpening)
        return ShowFileFailure(
            QStringLiteral("Les réponses ne peuvent pas être enregistrées dans « %1 » : la recherche "
                           "n'a pas été faite. Les réponses précédentes restent telles quelles.")
                .arg(file),
            file, reason);
    ShowFileFailure(answers ? QStringLiteral("Les réponses n'ont pas pu être écrites dans « %1 » : la recherche a été "
                                             "interrompue. Les réponses précédentes restent telles quelles.")
                                  .arg(file)
                            : QStringLiteral("Le fichier « %1 » n'a pas pu être lu jusqu'au bout : la recherche a été "
                                             "interrompue.")
                                  .arg(file),
                    file, reason);
}

}  // namespace talvane
