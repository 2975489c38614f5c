#include "BoxSupport.h"

#include <QFont>
#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QStringList>
#include <QWidget>
#include <QWindow>

#include <algorithm>

// The resources live in a static library: registering them explicitly keeps the linker from
// dropping them. Qt's macro declares its function where it stands: outside our namespace.
static void RegisterResources() { Q_INIT_RESOURCE(resources); }

namespace talvane {

void EnsureResources() {
    static const bool done = [] {
        RegisterResources();
        // Without this the system's default sans font is used, which is much
        // wider: texts sized for "MS Sans Serif" would no longer fit their labels.
        QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                                   {QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
        return true;
    }();
    (void)done;
}

void CentreOnScreen(QWidget* window) {
    QScreen* screen = window->parentWidget() ? window->parentWidget()->screen() : window->screen();
    if (screen == nullptr) screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return;
    QRect frame = window->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
}

void CentreOnParent(QWidget* box) {
    const QWidget* parent = box->parentWidget() != nullptr ? box->parentWidget()->window() : nullptr;
    if (parent == nullptr || !parent->isVisible() || parent->screen() == nullptr) return CentreOnScreen(box);
    // The inside areas are centred on each other: the window manager gives the box the frame it
    // gives its window (the same title bar and borders), so the frames are centred too. Qt's own
    // placement takes off a guessed frame from the box alone and lands a title bar too high.
    QRect inside(QPoint(0, 0), box->size());
    inside.moveCenter(parent->geometry().center());
    const QMargins frame = parent->windowHandle() != nullptr ? parent->windowHandle()->frameMargins() : QMargins();
    const QRect room = parent->screen()->availableGeometry().marginsRemoved(frame);
    inside.moveLeft(std::max(room.left(), std::min(inside.left(), room.right() - inside.width() + 1)));
    inside.moveTop(std::max(room.top(), std::min(inside.top(), room.bottom() - inside.height() + 1)));
    box->setGeometry(inside);
}

}  // namespace talvane
