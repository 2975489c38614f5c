#include "BoxSupport.h"

#include <QFont>
#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QStringList>
#include <QWidget>

static void registerResources() {
    // The resources live in a static library: registering them explicitly
    // keeps the linker from dropping them.
    Q_INIT_RESOURCE(resources);
}

void ensureTalvaneResources() {
    static const bool done = [] {
        registerResources();
        // Without this the system's default sans font is used, which is much
        // wider: texts sized for "MS Sans Serif" would no longer fit their labels.
        QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                                   {QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
        return true;
    }();
    (void)done;
}

void centreOnScreen(QWidget* window) {
    QScreen* screen = window->parentWidget() ? window->parentWidget()->screen() : window->screen();
    if (screen == nullptr) screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return;
    QRect frame = window->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
}
