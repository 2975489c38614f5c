#include "WordCompletion.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QStandardItemModel>

#include <algorithm>
#include <string>
#include <vector>

#include "Cp1252Text.h"
#include "FrenchCount.h"

namespace talvane {

namespace {

// « FRACTURE  (1 234) »: the word, two spaces, its count with the thousands apart.
QString EntryText(const WordCount& word) {
    return QStringLiteral("%1  (%2)").arg(FromCp1252(word.word), QString::fromStdString(FrenchNumber(word.count)));
}

bool IsEnter(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

}  // namespace

WordCompletion::WordCompletion(QLineEdit* field, VocabularySource vocabulary)
    : QObject(field), field_(field), vocabulary_(std::move(vocabulary)) {
    entries_ = new QStandardItemModel(this);
    completer_ = new QCompleter(entries_, this);
    // The field is no QLineEdit completer's: the field's whole text is never replaced, only the
    // word being typed, and only here.
    completer_->setWidget(field_);
    completer_->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    completer_->setCompletionRole(kWordRole);
    completer_->setMaxVisibleItems(static_cast<int>(kOfferedWords));
    completer_->setWrapAround(false);
    QAbstractItemView* list = completer_->popup();
    list->setObjectName(field_->objectName() + QStringLiteral("Completion"));
    list->setAccessibleName(QStringLiteral("Mots de la base qui commencent ainsi"));
    list->setFont(field_->font());
    // No focus proxy: a window manager may activate the list's window after it has closed, and the
    // focus would then jump back to this field from wherever Tab had taken it.
    list->setFocusProxy(nullptr);
    // Seen before the completer's own handling of the list's keys.
    list->installEventFilter(this);
    connect(completer_, qOverload<const QModelIndex&>(&QCompleter::activated), this, &WordCompletion::Take);
    connect(field_, &QLineEdit::textEdited, this, &WordCompletion::Offer);
}

void WordCompletion::SetEnabled(bool on) {
    enabled_ = on;
    if (!on) Close();
}

bool WordCompletion::ListShown() const { return completer_->popup()->isVisible(); }

void WordCompletion::Offer() {
    if (taking_) return;
    const BaseVocabulary* vocabulary = enabled_ ? vocabulary_() : nullptr;
    const QString text = field_->text();
    const TypedWord typed = WordAtCursor(text, field_->cursorPosition());
    if (vocabulary == nullptr || typed.length < kLettersBeforeOffer) return Close();
    const std::string prefix = ToCp1252(QStringView(text).mid(typed.start, typed.length), '\0');
    const std::vector<WordCount> words = vocabulary->WordsStartingWith(prefix, kOfferedWords);
    if (words.empty() || (words.size() == 1 && words.front().word == prefix)) return Close();

    entries_->clear();
    int widest = 0;
    const QFontMetrics metrics(completer_->popup()->font());
    for (const WordCount& word : words) {
        auto* entry = new QStandardItem(EntryText(word));
        entry->setData(FromCp1252(word.word), kWordRole);
        entry->setEditable(false);
        widest = std::max(widest, metrics.horizontalAdvance(entry->text()));
        entries_->appendRow(entry);
    }
    completer_->setCompletionPrefix(QString());
    QAbstractItemView* list = completer_->popup();
    // As wide as the widest entry, and never narrower than the field.
    const int frame = 2 * list->frameWidth() + list->verticalScrollBar()->sizeHint().width() + 12;
    completer_->complete(QRect(0, 0, std::max(field_->width(), widest + frame), field_->height()));
    // Nothing is taken until the user moves to it.
    list->setCurrentIndex(QModelIndex());
}

void WordCompletion::Take(const QModelIndex& entry) {
    const QString word = entry.data(kWordRole).toString();
    Close();
    const TypedWord typed = WordAtCursor(field_->text(), field_->cursorPosition());
    if (word.isEmpty() || typed.length == 0) return;
    taking_ = true;
    // Through the field's own editing, so that Ctrl+Z gives the typed word back.
    field_->setSelection(static_cast<int>(typed.start), static_cast<int>(typed.length));
    field_->insert(word);
    taking_ = false;
}

void WordCompletion::Close() {
    if (completer_->popup()->isVisible()) completer_->popup()->hide();
}

bool WordCompletion::eventFilter(QObject* watched, QEvent* event) {
    if (watched != completer_->popup() || event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<const QKeyEvent*>(event);
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    const bool takes = (IsEnter(key->key()) || key->key() == Qt::Key_Tab) && modifiers == Qt::NoModifier;
    if (takes && completer_->popup()->currentIndex().isValid()) {
        Take(completer_->popup()->currentIndex());
        return true;
    }
    // Nothing highlighted, or a key of the window (Alt and a letter): the list closes and the
    // key goes to the field as if no list had been there, through the window's own key rules.
    if (takes || (modifiers & Qt::AltModifier)) {
        Close();
        QKeyEvent again(key->type(), key->key(), key->modifiers(), key->text(), key->isAutoRepeat(),
                        static_cast<quint16>(key->count()));
        QCoreApplication::sendEvent(field_, &again);
        return true;
    }
    return false;
}

}  // namespace talvane
