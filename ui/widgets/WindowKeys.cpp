#include "WindowKeys.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QList>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolBar>

#include <functional>

namespace talvane {

namespace {

using Command = std::function<void()>;

bool IsEnter(const QKeyEvent& key) {
    const auto modifiers = key.modifiers() & ~Qt::KeypadModifier;
    return (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) && modifiers == Qt::NoModifier;
}

bool IsAltLetter(const QKeyEvent& key) {
    const int code = key.key();
    const bool letterOrDigit = (code >= Qt::Key_A && code <= Qt::Key_Z) || (code >= Qt::Key_0 && code <= Qt::Key_9);
    return letterOrDigit && (key.modifiers() & ~Qt::KeypadModifier) == Qt::AltModifier;
}

bool Carries(const QString& caption, const QKeySequence& accessKey) {
    return !caption.isEmpty() && QKeySequence::mnemonic(caption) == accessKey;
}

bool InToolBar(const QWidget* widget) {
    for (const QWidget* w = widget; w != nullptr && !w->isWindow(); w = w->parentWidget())
        if (qobject_cast<const QToolBar*>(w) != nullptr) return true;
    return false;
}

bool Usable(const QWidget* widget) { return widget->isVisible() && widget->isEnabled(); }

using DefaultButtons = QList<QPointer<QPushButton>>;

// Enter where the focus is: nothing to do here (the control keeps the key), or a command.
Command EnterCommand(const DefaultButtons& defaults, QWidget* focus) {
    if (auto* button = qobject_cast<QPushButton*>(focus)) return [button] { button->click(); };
    if (auto* text = qobject_cast<QPlainTextEdit*>(focus); text != nullptr && !text->isReadOnly()) return {};
    if (auto* text = qobject_cast<QTextEdit*>(focus); text != nullptr && !text->isReadOnly()) return {};
    // The pages behind the one in front are hidden, and so are their default buttons.
    for (QPushButton* button : defaults)
        if (button != nullptr && Usable(button)) return [button] { button->click(); };
    return {};
}

// The menu bar's first menu (Fichier), opened from the keyboard: its first entry highlighted, as
// after Alt+letter, so that the entries' letters choose them. Only when its title carries
// `accessKey`, if one is given.
Command FirstMenuCommand(QWidget* window, const QKeySequence& accessKey = {}) {
    auto* bar = window->findChild<QMenuBar*>();
    if (bar == nullptr || !Usable(bar)) return {};
    for (QAction* action : bar->actions()) {
        if (action->menu() == nullptr || !action->isVisible() || !action->isEnabled()) continue;
        if (!accessKey.isEmpty() && !Carries(action->text(), accessKey)) return {};
        return [bar, action] {
            bar->setActiveAction(action);
            for (QAction* entry : action->menu()->actions()) {
                if (entry->isSeparator() || !entry->isVisible() || !entry->isEnabled()) continue;
                action->menu()->setActiveAction(entry);
                break;
            }
        };
    }
    return {};
}

Command AccessKeyCommand(QWidget* window, const QKeySequence& accessKey) {
    // Controls on show, the toolbar's buttons excepted: they come last.
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        if (!Usable(button) || InToolBar(button) || !Carries(button->text(), accessKey)) continue;
        return [button] {
            // A check box or radio button is chosen as by a click, which also gives it the focus.
            if (button->isCheckable() && button->focusPolicy() != Qt::NoFocus)
                button->setFocus(Qt::ShortcutFocusReason);
            button->click();
        };
    }
    // Then the first menu: Alt and its letter open it (Fichier) as in every desktop program,
    // before a toolbar button that shares the letter.
    if (Command menu = FirstMenuCommand(window, accessKey)) return menu;
    for (QToolBar* bar : window->findChildren<QToolBar*>()) {
        if (!Usable(bar)) continue;
        for (QAction* action : bar->actions())
            if (action->isVisible() && action->isEnabled() && Carries(action->iconText(), accessKey))
                return [action] { action->trigger(); };
    }
    for (QTabWidget* tabs : window->findChildren<QTabWidget*>()) {
        if (!Usable(tabs)) continue;
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->isTabEnabled(i) && Carries(tabs->tabText(i), accessKey))
                return [tabs, i] { tabs->setCurrentIndex(i); };
    }
    return {};
}

// One filter on the application sees a key before the control that has the focus does, and
// before the shortcut map is asked (the shortcut-override step).
class WindowKeys : public QObject {
public:
    static WindowKeys& Instance() {
        static WindowKeys* keys = [] {
            auto* created = new WindowKeys(qApp);
            qApp->installEventFilter(created);
            return created;
        }();
        return *keys;
    }

    // The window's default buttons are the ones its form declares, taken once here. Qt moves the
    // default flag of an auto-default button to whichever button takes the focus, and outside a
    // dialog drops it for good when that button loses the focus again (one click on "Chercher"
    // would end Enter for the run): the declared buttons are made plain default buttons, which
    // keep the flag and its look whatever is clicked.
    void Add(QWidget* window) {
        windows_.removeIf([](const KeyedWindow& keyed) { return keyed.window == nullptr; });
        for (const KeyedWindow& keyed : windows_)
            if (keyed.window == window) return;
        KeyedWindow keyed{window, {}};
        for (QPushButton* button : window->findChildren<QPushButton*>()) {
            if (!button->isDefault()) continue;
            button->setAutoDefault(false);
            keyed.defaults.append(button);
        }
        windows_.append(keyed);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress) return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        const KeyedWindow* keyed = widget != nullptr ? Find(widget->window()) : nullptr;
        if (keyed == nullptr) return false;
        const Command command = CommandFor(*keyed, widget, *static_cast<QKeyEvent*>(event));
        if (!command) return false;
        // Claimed at the override step, so that no shortcut takes it; run when the key arrives.
        event->accept();
        if (event->type() == QEvent::KeyPress) command();
        return true;
    }

private:
    struct KeyedWindow {
        QPointer<QWidget> window;
        DefaultButtons defaults;
    };

    explicit WindowKeys(QObject* parent) : QObject(parent) {}

    const KeyedWindow* Find(const QWidget* window) const {
        for (const KeyedWindow& keyed : windows_)
            if (keyed.window == window) return &keyed;
        return nullptr;
    }

    static Command CommandFor(const KeyedWindow& keyed, QWidget* receiver, const QKeyEvent& key) {
        // The menu bar in keyboard mode: its letters and Enter open its menus.
        if (qobject_cast<QMenuBar*>(receiver) != nullptr) return {};
        QWidget* window = receiver->window();
        if (IsEnter(key)) return EnterCommand(keyed.defaults, receiver);
        if (IsAltLetter(key))
            return AccessKeyCommand(window, QKeySequence(QKeyCombination(Qt::AltModifier, Qt::Key(key.key()))));
        if (key.key() == Qt::Key_F10 && key.modifiers() == Qt::NoModifier) return FirstMenuCommand(window);
        return {};
    }

    QList<KeyedWindow> windows_;
};

}  // namespace

void InstallWindowKeys(QWidget* window) { WindowKeys::Instance().Add(window); }

}  // namespace talvane
