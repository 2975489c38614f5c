#pragma once

#include <QObject>

#include <cstddef>
#include <functional>

#include "BaseVocabulary.h"
#include "TypedWord.h"

class QCompleter;
class QLineEdit;
class QModelIndex;
class QStandardItemModel;

namespace talvane {

// Completion while typing in one query field. Once the word being typed (WordAtCursor) has
// three letters, a popup under the field lists the words of the vocabulary that begin with it,
// most frequent first, each with its count: « FRACTURE  (1 234) ». Up and Down move in the list;
// Enter or Tab takes the word highlighted in place of the word being typed (the rest of the field
// kept), and that Enter starts no search; Enter or Tab with no word highlighted closes the list
// and does what it does in the field (Enter searches, Tab goes on to the next control); Escape
// closes it. The field keeps the focus and typing goes on into it while the list is up. No list
// when the word typed is already the only word that begins so, nor while completion is off.
class WordCompletion : public QObject {
    Q_OBJECT

public:
    // The vocabulary of the source in use, or nullptr while there is none to offer from.
    using VocabularySource = std::function<const BaseVocabulary*()>;

    static constexpr qsizetype kLettersBeforeOffer = 3;
    static constexpr std::size_t kOfferedWords = 12;
    // The role of an entry that holds the word alone (the entry's text adds its count).
    static constexpr int kWordRole = Qt::UserRole + 1;

    WordCompletion(QLineEdit* field, VocabularySource vocabulary);

    // Off while a search runs: the list closes and typing offers nothing.
    void SetEnabled(bool on);
    bool ListShown() const;
    QCompleter* Completer() const { return completer_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Offer();
    void Take(const QModelIndex& entry);
    void Close();

    QLineEdit* field_;
    VocabularySource vocabulary_;
    QCompleter* completer_ = nullptr;
    QStandardItemModel* entries_ = nullptr;
    bool enabled_ = true;
    bool taking_ = false;  // the field changes because a word is taken: nothing to offer then
};

}  // namespace talvane
