#include "RememberedGeometry.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QVariantList>
#include <QWidget>

#include "ScreenFit.h"

namespace talvane {

namespace {

constexpr const char* kPositionKey = "fenetre/position";
constexpr const char* kSizeKey = "fenetre/taille";
constexpr const char* kFrameKey = "fenetre/cadre";  // left, top, right, bottom
constexpr const char* kMaximisedKey = "fenetre/maximisee";

bool PlacesItsWindows() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

// The screen whose available area holds `point`, or null when none does.
QScreen* ScreenHolding(QPoint point) {
    for (QScreen* screen : QGuiApplication::screens())
        if (screen->availableGeometry().contains(point)) return screen;
    return nullptr;
}

// The remembered frame, or a null one when there is none or it makes no sense.
QMargins RememberedFrame(const QSettings& settings) {
    const QVariantList sides = settings.value(QLatin1String(kFrameKey)).toList();
    if (sides.size() != 4) return {};
    int values[4] = {};
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        values[i] = sides[i].toInt(&ok);
        if (!ok || values[i] < 0 || values[i] > 200) return {};
    }
    return {values[0], values[1], values[2], values[3]};
}

}  // namespace

WindowGeometry StartGeometry(QSettings& settings, const WindowGeometry& first) {
    WindowGeometry start = first;
    QScreen* screen = ScreenHolding(first.position);
    if (PlacesItsWindows() && settings.contains(QLatin1String(kPositionKey))) {
        const QPoint position = settings.value(QLatin1String(kPositionKey)).toPoint();
        if (QScreen* holding = ScreenHolding(position)) {
            start.position = position;
            screen = holding;
        }
    }
    if (screen == nullptr) screen = QGuiApplication::primaryScreen();
    const QSize size = settings.value(QLatin1String(kSizeKey)).toSize().expandedTo(first.outerSize);
    const QSize room = screen != nullptr ? screen->availableGeometry().size() : first.outerSize;
    if (size.width() <= room.width() && size.height() <= room.height()) start.outerSize = size;
    // Whatever was remembered or asked for the first run, the frame lies whole in the available
    // area: a window bigger than it, or reaching past its edges, would hide its own controls.
    if (screen != nullptr) {
        const QRect fitted = FitInside(QRect(start.position, start.outerSize), screen->availableGeometry());
        start.position = fitted.topLeft();
        start.outerSize = fitted.size();
    }
    start.frame = RememberedFrame(settings);
    start.maximised = settings.value(QLatin1String(kMaximisedKey), first.maximised).toBool();
    return start;
}

void RememberGeometry(QSettings& settings, const QWidget& window, QMargins frame) {
    const QRect normal = window.normalGeometry();
    settings.setValue(QLatin1String(kSizeKey), normal.size().grownBy(frame));
    settings.setValue(QLatin1String(kFrameKey), QVariantList{frame.left(), frame.top(), frame.right(), frame.bottom()});
    if (PlacesItsWindows())
        settings.setValue(QLatin1String(kPositionKey), normal.topLeft() - QPoint(frame.left(), frame.top()));
    settings.setValue(QLatin1String(kMaximisedKey), window.isMaximized());
}

}  // namespace talvane
