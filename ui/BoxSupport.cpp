#include "BoxPlacement.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>

static void registerResources()
{
    // The resources live in a static library: registering them explicitly
    // keeps the linker from dropping them.
    Q_INIT_RESOURCE(resources);
}

void ensureTalvaneResources()
{
    static const bool registered = [] {
        registerResources();
        return true;
    }();
    (void)registered;
}

void centreOnScreen(QWidget* window)
{
    QScreen* screen = window->parentWidget() ? window->parentWidget()->screen() : window->screen();
    if (screen == nullptr)
        screen = QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return;
    QRect frame = window->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
}
