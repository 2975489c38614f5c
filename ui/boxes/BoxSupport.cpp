#include "BoxSupport.h"

#include <QFont>
#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QStringList>
#include <QWidget>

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

}  // namespace talvane
