#pragma once

#include <QObject>
#include <QSet>
#include <QString>

#include <array>
#include <cstdint>
#include <string>

#include "BackgroundWork.h"
#include "MatchRule.h"
#include "Suggestions.h"

class QLabel;
class QLineEdit;
class QWidget;

namespace talvane {

class CodePlaceLine;
class SuggestionBar;
class VocabularyCache;
class WordCompletion;

// The help the main window gives around its exact search, each piece only offered, never applied
// unasked: the queries to try after a search that found nothing (SuggestionBar), the completion
// of the word being typed in the six query fields (WordCompletion), and the place of the selected
// code in its base (CodePlaceLine).
//
// Their vocabularies: the one of the base last chosen with its button (the category line, and
// completion while that base is the source), built on a worker thread when it is chosen and again
// when it changes on disk; while « Les Réponses déja affichées » is the source, completion and
// the suggestions use the vocabulary of OUT.CSV, and the suggestions are tried over OUT.CSV. The
// suggestions are worked out on a worker thread after the count shows, and shown only if that
// search is still the last one on show.
class WindowSuggestions : public QObject {
    Q_OBJECT

public:
    struct Controls {
        QWidget* window = nullptr;           // for the boxes
        QWidget* resultPage = nullptr;       // TabSheet2
        QLabel* fullLabel = nullptr;         // RTextLong
        QWidget* counterCaption = nullptr;   // Label1
        QWidget* picture = nullptr;          // Image9
        QWidget* accentHint = nullptr;       // AccentHint
        std::array<QLineEdit*, 6> fields{};  // Trouve1 to Trouve6
    };

    explicit WindowSuggestions(const Controls& controls);
    ~WindowSuggestions() override;

    // A source was chosen: a base (CIM97.CSV, CDAM97.CSV) with its button, or the previous
    // answers (OUT.CSV), by its name in the working folder. What was on show goes.
    void SourceChosen(const std::string& fileName);
    // A search of `sourceFile` starts (for a narrowing, the answers file it reads): what the last
    // one offered goes, completion is off until it ends.
    void SearchStarted(const std::string& sourceFile);
    // That search with these fields found `count` answers, now on show.
    void SearchFinished(std::int32_t count, const QueryFields& fields, Folding folding);
    // The search has ended, well or not: completion is on again.
    void SearchEnded();
    // The query was cleared (Effacer).
    void Cleared();
    // A row of the grid was selected: its code as the row shows it (empty for an empty row).
    void RowSelected(const QString& code);

    SuggestionBar* Bar() const { return bar_; }
    CodePlaceLine* CodePlace() const { return codePlace_; }
    // Whether the suggestions of the last search are still being worked out.
    bool Working() const { return work_.Running() > 0; }
    // Whether a vocabulary is still being built.
    bool Building() const;

signals:
    // The fields now hold the query chosen: search it where the last search looked.
    void SearchAsked();
    // Trouve1 now holds a code and the other fields are empty: search it in this base.
    void SearchInBaseAsked(const std::string& baseFile);

private:
    const BaseVocabulary* CompletionVocabulary();
    void ShowCodePlace();
    void Fill(const QueryFields& fields);
    void TellUnreadAbbreviations(const std::vector<std::string>& reasons);

    Controls controls_;
    VocabularyCache* base_ = nullptr;     // the base last chosen with its button
    VocabularyCache* answers_ = nullptr;  // OUT.CSV, while it is the source
    std::string baseFile_;                // that base's name in the working folder
    std::string searched_;                // the file the last search read
    bool answersChosen_ = false;
    SuggestionBar* bar_ = nullptr;
    CodePlaceLine* codePlace_ = nullptr;
    std::array<WordCompletion*, 6> completions_{};
    QString selectedCode_;
    int searchGeneration_ = 0;  // of the search whose suggestions are awaited
    QSet<QString> told_;        // the unread abbreviation files already told, once a run
    BackgroundWork work_;       // last: waited for first when the window goes
};

}  // namespace talvane
