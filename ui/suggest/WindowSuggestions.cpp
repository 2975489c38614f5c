/*
 * Ties the window's events to the offers, the completion and the code's place, and decides which
 * vocabulary each one reads. SearchStarted must come before SearchFinished, which works on the
 * file noted there, and SearchEnded must follow, or completion stays off. The suggestions come
 * back from a worker later: searchGeneration_ goes up with each source chosen, search started or
 * query cleared, and a result carrying an older number is dropped.
 */
#include "WindowSuggestions.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <utility>

#include "ApplicationTitle.h"
#include "CodePlaceLine.h"
#include "Cp1252Text.h"
#include "FileNames.h"
#include "MessageBox.h"
#include "NothingFoundHelp.h"
#include "SuggestionBar.h"
#include "VocabularyCache.h"
#include "WordCompletion.h"

namespace talvane {

namespace {

// A file of the working folder by its whole path: the worker threads must not depend on the
// folder the window is in when they open it.
std::string InWorkingFolder(const std::string& fileName) {
    // A name that is already absolute comes through with its folder unchanged.
    return QFile::encodeName(QDir::current().absoluteFilePath(QFile::decodeName(fileName.c_str()))).toStdString();
}

}  // namespace

WindowSuggestions::WindowSuggestions(const Controls& controls) : QObject(controls.window), controls_(controls) {
    base_ = new VocabularyCache(this);
    answers_ = new VocabularyCache(this);

    SuggestionBar::Surroundings around;
    around.page = controls_.resultPage;
    around.fullLabel = controls_.fullLabel;
    around.accentHint = controls_.accentHint;
    around.keptClear = {controls_.counterCaption, controls_.picture};
    bar_ = new SuggestionBar(around);
    connect(bar_, &SuggestionBar::Chosen, this, [this](const Suggestion& chosen) {
        // The fields are filled before the signal, since its receiver is to search what they hold.
        Fill(chosen.fields);
        emit SearchAsked();
    });

    codePlace_ = new CodePlaceLine(controls_.fullLabel, {controls_.picture}, controls_.counterCaption->font());
    connect(codePlace_, &CodePlaceLine::SubCodesAsked, this, [this](const QString& code) {
        if (baseFile_.empty()) return;
        QueryFields fields;
        fields[0] = ToCp1252(code, '\0');
        Fill(fields);
        emit SearchInBaseAsked(baseFile_);
    });
    // The category line waits for the base's vocabulary when the row is selected before it.
    connect(base_, &VocabularyCache::Ready, this, &WindowSuggestions::ShowCodePlace);

    // The source is asked again at each offer, so a change of base or of answers needs no new
    // WordCompletion.
    for (std::size_t i = 0; i < completions_.size(); ++i)
        completions_[i] = new WordCompletion(controls_.fields[i], [this] { return CompletionVocabulary(); });

    // Tab reaches the offers after the accent hint, and the link after them.
    QWidget* previous = controls_.accentHint;
    for (QPushButton* button : bar_->Buttons()) {
        QWidget::setTabOrder(previous, button);
        previous = button;
    }
    QWidget::setTabOrder(previous, codePlace_->SubCodesLink());
}

WindowSuggestions::~WindowSuggestions() = default;

bool WindowSuggestions::Building() const { return base_->Building() || answers_->Building(); }

void WindowSuggestions::SourceChosen(const std::string& fileName) {
    ++searchGeneration_;
    bar_->Hide();
    answersChosen_ = fileName == kPreviousAnswersFile;
    if (answersChosen_) {
        // base_ and baseFile_ stay as they are: the selected code is still placed in the last
        // base, and its sub-codes are searched there.
        answers_->Choose(InWorkingFolder(fileName));
        return;
    }
    answers_->Forget();
    baseFile_ = fileName;
    base_->Choose(InWorkingFolder(fileName));
}

void WindowSuggestions::SearchStarted(const std::string& sourceFile) {
    ++searchGeneration_;
    searched_ = sourceFile;
    // The answers a narrowing reads may be kept elsewhere than the working folder's OUT.CSV:
    // completion follows the file read.
    if (answersChosen_) answers_->Choose(InWorkingFolder(sourceFile));
    bar_->Hide();
    for (WordCompletion* completion : completions_) completion->SetEnabled(false);
}

void WindowSuggestions::SearchFinished(std::int32_t count, const QueryFields& fields, Folding folding) {
    if (count != 0) return;
    NothingFoundQuestion question;
    question.fields = fields;
    question.folding = folding;
    question.sourceFile = InWorkingFolder(searched_);
    question.workingFolder = QFile::encodeName(QDir::currentPath()).toStdString();
    VocabularyCache* cache = answersChosen_ ? answers_ : base_;
    // The cache may be on another file than the one searched, hence the comparison of whole paths.
    // When it has nothing to give, the worker builds the vocabulary itself. What it has is copied,
    // because the pointer holds only until the cache's next call while the worker reads on.
    if (cache->FileName() == question.sourceFile) {
        if (const BaseVocabulary* held = cache->Current()) question.vocabulary = *held;
    }
    const int generation = searchGeneration_;
    work_.Run<NothingFoundHelp>([question = std::move(question)] { return HelpWhenNothingFound(question); },
                                [this, generation](std::optional<NothingFoundHelp> help) {
                                    // The generation was captured when the work began, so this
                                    // compares the search that asked with the one now current.
                                    if (generation != searchGeneration_ || !help) return;
                                    bar_->Show(help->suggestions);
                                    // Told even when no suggestion came out of it.
                                    TellUnreadAbbreviations(help->unreadAbbreviations);
                                });
}

void WindowSuggestions::SearchEnded() {
    for (WordCompletion* completion : completions_) completion->SetEnabled(true);
}

void WindowSuggestions::Cleared() {
    // Work still running is not stopped; its result no longer matches and is ignored.
    ++searchGeneration_;
    bar_->Hide();
    selectedCode_.clear();
    codePlace_->Hide();
}

void WindowSuggestions::RowSelected(const QString& code) {
    selectedCode_ = code;
    ShowCodePlace();
}

void WindowSuggestions::ShowCodePlace() {
    // Current may start a build when the file has changed, so it is called only when there is a
    // code to place. The line then hides until Ready brings it back here.
    const BaseVocabulary* vocabulary = selectedCode_.trimmed().isEmpty() ? nullptr : base_->Current();
    if (vocabulary == nullptr) return codePlace_->Hide();
    codePlace_->Show(selectedCode_, *vocabulary);
}

const BaseVocabulary* WindowSuggestions::CompletionVocabulary() {
    // No falling back on the base while the answers' vocabulary is being built: completion offers
    // nothing until it is there.
    return answersChosen_ ? answers_->Current() : base_->Current();
}

void WindowSuggestions::Fill(const QueryFields& fields) {
    // setText does not emit textEdited, the signal WordCompletion listens to, so filling the
    // fields opens no list of words.
    for (std::size_t i = 0; i < fields.size(); ++i) controls_.fields[i]->setText(FromCp1252(fields[i]));
}

void WindowSuggestions::TellUnreadAbbreviations(const std::vector<std::string>& reasons) {
    for (const std::string& reason : reasons) {
        const QString text = QString::fromStdString(reason);
        // Compared by the whole text, so the same file failing for another reason is told again.
        if (told_.contains(text)) continue;
        told_.insert(text);
        MessageBox::Show(controls_.window, QMessageBox::Warning, QString::fromUtf8(kApplicationTitle),
                         QStringLiteral("Les abréviations n'ont pas toutes pu être lues : les suggestions ont été "
                                        "faites sans elles."),
                         text);
    }
}

}  // namespace talvane
