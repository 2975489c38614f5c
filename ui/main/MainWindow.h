#pragma once

#include <QElapsedTimer>
#include <QMainWindow>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "Anchors.h"
#include "ApplicationTitle.h"
#include "BaseSelection.h"
#include "LabelHighlight.h"
#include "MessageBox.h"
#include "RecentQueries.h"
#include "ResultGridModel.h"
#include "ResultGridView.h"
#include "Search.h"
#include "SearchState.h"
#include "WindowSearch.h"

class QAction;
class QFontDialog;
class QLabel;
class QPushButton;
class QTimer;

namespace Ui {
class TForm1;
}

namespace talvane {

class UpperCaseEdit;
class WindowSuggestions;

// Rows a search (and the clear command) empties before writing its own: 0 to 500.
inline constexpr int kClearedRowCount = 501;
// The window's described size, frame included: every control has its described place at this size,
// the window grows from it and is never smaller.
inline constexpr QSize kDescribedWindowSize(640, 450);

// The main window: query page, result page and advice page, with menu, toolbar and status bar.
class TForm1 : public QMainWindow {
    Q_OBJECT

public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // The selected source, its line count and the last search's counts.
    talvane::SearchState& State() { return state_; }
    const talvane::SearchState& State() const { return state_; }
    // The steps of a search as this window shows them (see WindowSearch.h).
    std::unique_ptr<talvane::SearchDisplay> SearchSteps();
    // Whether the print font dialog has been opened: prints use its font from then on.
    bool IsPrintFontChosen() const { return PrintFontChosen; }
    // The cells of Grid1.
    ResultGridModel* GridModel() const { return gridModel_; }
    // Paints the grid's label column with the terms of the last search standing out.
    LabelHighlightDelegate* LabelDelegate() const { return labelDelegate_; }
    // The result page's heading, whole (« FRACTURE — Diagnostics (CIM97.CSV) — 2 réponses »), shown
    // beside the page tabs while the page is in front; empty before a search and once the page is
    // emptied (ResultHeading.h).
    QString ResultHeading() const;
    // The texts of Trouve1 to Trouve6 as Windows-1252 bytes.
    talvane::QueryFields QueryFieldBytes() const;
    // The text of a status bar panel (0: date, 1: time, 2: hints).
    QString StatusPanelText(int panel) const;
    QLabel* StatusPanel(int panel) const { return panels_[panel]; }
    // True once a missing data file (or any other end) has asked the application to end.
    bool ApplicationEnding() const { return ending_; }
    // Tells the window that `fileName` (a name in the working folder) has just been replaced on
    // disk: when it is the selected base, its lines are counted again, with the usual boxes should
    // that fail. Searches open the base afresh each time, so they see the new one at once.
    void BaseReplaced(const QString& fileName);

    // On the result page, beside the counter, after a search that found nothing with accented
    // terms: "Les bases sont écrites sans accents : essayez FEMUR". Pressing it searches again
    // with the accents taken out of the fields. Hidden otherwise.
    QPushButton* AccentHint = nullptr;
    // The suggestions after a search that found nothing, completion in the query fields and the
    // selected code's category (ui/suggest/).
    WindowSuggestions* Suggestions() const { return suggestions_; }

    // Print font dialog: MS Sans Serif 8 pt until the user picks another.
    QFontDialog* FontDialog1 = nullptr;
    QTimer* Timer1 = nullptr;

public slots:
    void FormCreate();
    void Timer1Timer();
    void ShowHint(const QString& hint);
    void PageControl1Change();
    void BFindClick();
    void BeffacerClick();
    void RB1Click();
    void RB2Click();
    void RB3Click();
    void Grid1SelectCell(int ACol, int ARow);
    void Grid1CodeCopied(const QString& code);
    // The whole label of the row chosen in a box over the window (WindowFullLabel.cpp): Alt+L on
    // the result page, a double-click on the full-label panel. Without a row chosen, the status
    // bar says to choose one.
    void ShowWholeLabel();
    void affinerClick();
    void Quitter1Click();
    void BEndClick();
    void Choisirunefonte1Click();
    void Imprimer1Click();
    void ExporterPDF1Click();
    // The answers on show written for a spreadsheet, to a .csv or .xlsx file the user names
    // (WindowExport.cpp).
    void ExporterReponses1Click();
    void Apercu1Click();
    void OuvrirDossier1Click();
    void ChangerDossier1Click();
    void DossiersRecents1Show();
    // A recent search chosen from the menu or Alt+Down: its six fields and its base selected (as
    // a click on its base button selects it), the query page in front with the focus in Trouve1.
    // It does not search: Enter does.
    void ChooseRecentQuery(const talvane::RecentQuery& query);
    void Importerunebase1Click();
    void Modifierunebase1Click();
    void Restaurerunebase1Click();
    void IgnorerAccents1Click(bool on);
    void AccentHintClick();
    // Aide > Guide d'utilisation (F1): the user's guide in a window of its own.
    void Guide1Click();
    void QuestionetRponses1Click();
    void Apropos1Click();

signals:
    // The application was told to end with this status (a data file could not be opened).
    void ApplicationEndingRequested(int status);

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Brings a page to the front without counting as the user's own page change.
    void ShowPage(QWidget* page);
    void EndApplication(int status);
    // Every box of the main window: modal, over the window once it shows, with one OK button.
    // `details` goes under the text (which file, which folder, why).
    void ShowBox(QMessageBox::Icon icon, const QString& caption, const QString& text, const QString& details = {});
    // The missing-file message; at start-up it ends the program.
    void ShowCannotOpen(const QString& fileName, int errorNumber);
    // What printing, the PDF export or the preview reported, when it failed.
    void ShowPrintingError(const QString& error);
    // A failure of the system told in the window's words: the box names the file and its folder.
    void ShowFileFailure(const QString& text, const QString& fileName, const QString& reason);
    // Works in `folder` from now on, as if started there, its diagnostics base selected. When the
    // folder holds no readable "CIM97.CSV" (or cannot be entered) the missing-file box says so and
    // nothing changes; a folder that has gone away leaves the recent folders.
    void ChangeFolder(const QString& folder);
    // The folder in use as the hint of the base buttons' group.
    void ShowFolderInUse();
    // After a base selection: the missing-file end, or a read error box; nothing when counted.
    void ShowBaseCount(const talvane::LineCount& count);
    // The report of the answers on show, with the print font and colour in use.
    std::string CurrentReport() const;
    QFont CurrentPrintFont() const;
    QColor CurrentPrintColor() const;
    void SetupAccentHint();
    // The full-label panel kept inside its box, its tooltip, key and double-click (WindowFullLabel.cpp).
    void SetupFullLabel();
    // A row's label (or the panel's idle text) in the full-label panel, with its tooltip.
    void ShowFullLabel(const QString& label);
    // The result page's heading and the page emptied (WindowResultPage.cpp).
    void SetupResultHeading();
    void ShowResultHeading(const QString& text);
    // Fits the heading into the room the page tabs leave; it shows on the result page only.
    void PlaceResultHeading();
    // The result page as after a search that found nothing, with the counter, the code, the
    // exclusion mark and the heading empty and the full-label panel back to its idle text.
    void EmptyResultPage();
    // The base selected, as the recent searches and the heading name it.
    talvane::QueryBase SearchedBase() const;
    void SetupSuggestions();
    // Shows or hides the accent hint after a search that found `count` answers.
    void UpdateAccentHint(std::int32_t count);
    void SetupToolBar();
    void SetupStatusBar();
    void SetupGrid();
    // The anchors of the controls that follow the window's size, and the counter that widens.
    void SetupAnchors();
    // Places the anchored controls for the window's present size.
    void PlaceControls();
    void WireHandlers();
    // The query's six fields, Trouve1 to Trouve6, in the order of QueryFieldBytes().
    std::array<UpperCaseEdit*, 6> QueryEdits() const;

    class Steps;
    void ClearCounter();
    void ClearRows(const std::string& sourceFile, const talvane::KeptContent& content);
    void ResetCurrentCell();
    void SetProgress(std::int64_t value);
    // How long the screen shows a frame.
    qint64 ProgressFrameMs() const;
    bool PutRow(std::int32_t row, std::string_view code, std::string_view label);
    bool PutRows(std::int32_t firstRow, const talvane::FoundLines& found);
    // Runs `put`, which writes rows from firstRow on; when memory runs out, empties the grid and
    // tells the user: false then.
    bool KeepRows(std::int32_t firstRow, const std::function<void()>& put);
    void WarnTooMany();
    void ReadyRows(std::int32_t count);
    void Finish(std::int32_t count);
    // A search that ended with `count` answers heads the recent searches.
    void RememberSearch(std::int32_t count);
    // The query the fields hold now, over the base searched last, with `count` answers.
    talvane::RecentQuery ShownQuery(std::int32_t count) const;
    void ShowSearchFailure(const talvane::SearchFailure& failure);
    // The answers a narrowing reads, in place of "OUT.CSV" (WindowAnswers.cpp): false, the box
    // said, when they are refused.
    bool ChooseNarrowingSource(std::string& sourceFile);
    // Says in the status bar where the answers went, the first time for this folder.
    void TellAnswersKeptElsewhere(const std::string& notice);
    // The export's entry in the grid's context menu (WindowExport.cpp).
    void SetupAnswersExport();
    // The answers of the last search now on show, rows 0 to count - 1 of the grid: 0 while a
    // search runs, after one that failed, and once they are cleared. The export is offered only
    // when there are some.
    void SetAnswersOnShow(std::int32_t count);

    // The controls, by the names of the window description (Trouve1, Grid1, ...).
    std::unique_ptr<Ui::TForm1> ui_;
    talvane::SearchState state_;
    bool PrintFontChosen = false;  // the font dialog has been opened at least once
    bool ignoreAccents_ = false;   // searches compare terms and lines with case and accents folded
    ResultGridModel* gridModel_ = nullptr;
    LabelHighlightDelegate* labelDelegate_ = nullptr;
    WindowSuggestions* suggestions_ = nullptr;
    QLabel* panels_[3] = {nullptr, nullptr, nullptr};
    bool ending_ = false;
    bool creating_ = true;  // FormCreate has not finished: a missing base ends the program
    bool codeChangesPage_ = false;
    bool searching_ = false;
    QElapsedTimer progressPainted_;  // since a search last painted the bar
    int rowCountBeforeReady_ = -1;   // the grid's row count before ReadyRows, until Finish
    Anchors anchors_;
    QSize outerSize_ = kDescribedWindowSize;  // the size the window starts with, frame included
    QMargins frame_;                          // the window's frame in its normal state
    bool frameFitted_ = false;                // frame_ is this run's, or the last run's for a maximised start
    QStringList foldersToldOfAnswers_;        // working folders whose answers' place the status bar told
    std::int32_t answersOnShow_ = 0;          // see SetAnswersOnShow
    QAction* gridExport_ = nullptr;           // the export in the grid's context menu
    QString idleFullLabel_;                   // the full-label panel's text before any row is chosen
    QAction* wholeLabelKey_ = nullptr;        // Alt+L: the whole label, on the result page only
    QLabel* heading_ = nullptr;               // the result page's heading, beside the page tabs
    QString headingText_;                     // its text whole
    std::string searchedFile_;                // the file the search under way reads
};

extern TForm1* Form1;

}  // namespace talvane
