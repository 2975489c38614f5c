// What the result page says of itself: its heading (the query, the base and the file read, the
// count of answers), beside the page tabs while the page is in front; and the page emptied when
// the working folder changes, as after a search that found nothing.

#include <QDir>
#include <QFontMetrics>
#include <QLabel>
#include <QTabBar>

#include "MainWindow.h"
#include "ResultHeading.h"
#include "WindowSuggestions.h"
#include "ui_MainWindow.h"

namespace talvane {

namespace {

// Between the last page tab and the heading, and after the heading.
constexpr int kHeadingGap = 8;

}  // namespace

void TForm1::SetupResultHeading() {
    // On the row of the page tabs, in the room they leave: no control of a page moves for it.
    heading_ = new QLabel(ui_->PageControl1);
    heading_->setObjectName(QStringLiteral("ResultHeading"));
    heading_->setTextFormat(Qt::PlainText);
    heading_->setAccessibleName(QStringLiteral("Ce que montre la page Résultat"));
    heading_->setFont(ui_->Label1->font());
    heading_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    heading_->setContentsMargins(0, 0, kHeadingGap, 0);
    heading_->hide();
    ui_->PageControl1->setCornerWidget(heading_, Qt::TopRightCorner);
}

QString TForm1::ResultHeading() const { return headingText_; }

QueryBase TForm1::SearchedBase() const {
    return state_.CurrentSourceFile == kProceduresFile        ? QueryBase::Procedures
           : state_.CurrentSourceFile == kPreviousAnswersFile ? QueryBase::PreviousAnswers
                                                              : QueryBase::Diagnostics;
}

void TForm1::ShowResultHeading(const QString& text) {
    headingText_ = text;
    PlaceResultHeading();
}

void TForm1::PlaceResultHeading() {
    if (heading_ == nullptr) return;  // a resize while the window is being built
    const bool onShow = !headingText_.isEmpty() && ui_->PageControl1->currentWidget() == ui_->TabSheet2;
    // The tabs keep their whole width: the heading takes what is left, cut with « … » when it must.
    const int room = ui_->PageControl1->width() - ui_->PageControl1->tabBar()->sizeHint().width() - 2 * kHeadingGap;
    const QString shown = heading_->fontMetrics().elidedText(headingText_, Qt::ElideRight, std::max(room, 0));
    heading_->setText(shown);
    heading_->setToolTip(shown != headingText_ ? headingText_ : QString());
    heading_->setFixedWidth(std::max(room, 0) + kHeadingGap);
    heading_->setVisible(onShow);
}

void TForm1::EmptyResultPage() {
    // The rows of the folder left are no answer here: every stored cell goes, and its base's
    // mapping with it; one empty row stays, the current cell on it.
    gridModel_->ClearAll();
    gridModel_->SetRowCount(1);
    ResetCurrentCell();
    state_.ResultCount = 0;
    state_.LinesRead = 0;
    SetAnswersOnShow(0);
    ui_->Compteur->clear();
    ui_->CCode->clear();
    ui_->ExcluTxt->clear();
    AccentHint->hide();
    suggestions_->Cleared();
    labelDelegate_->SetHighlighter(nullptr);
    ui_->RTextLong->SetHighlighter(nullptr);
    ShowFullLabel(idleFullLabel_);
    ui_->PGBar1->setValue(0);
    ShowResultHeading(QString());
}

}  // namespace talvane
