#include "ScreenFit.h"

#include <QEvent>
#include <QGuiApplication>
#include <QObject>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace talvane {

namespace {

// Until the window manager tells a window's frame: a title bar and thin borders, as most draw them.
constexpr QMargins kUsualFrame(4, 32, 4, 4);

QScreen* OpeningScreen(const QWidget& window) {
    QScreen* screen = window.parentWidget() != nullptr ? window.parentWidget()->window()->screen() : window.screen();
    return screen != nullptr ? screen : QGuiApplication::primaryScreen();
}

// The window's frame once the window manager has told it, else its parent window's, else the usual one.
QMargins FrameOf(const QWidget& window) {
    const QWidget* parent = window.parentWidget() != nullptr ? window.parentWidget()->window() : nullptr;
    for (const QWidget* holder : {&window, parent}) {
        if (holder == nullptr || holder->windowHandle() == nullptr) continue;
        const QMargins frame = holder->windowHandle()->frameMargins();
        if (!frame.isNull()) return frame;
    }
    return kUsualFrame;
}

void Fit(QWidget& window) {
    const QScreen* screen = OpeningScreen(window);
    if (screen == nullptr) return;
    const QRect area = screen->availableGeometry();
    const QMargins frame = FrameOf(window);
    const QSize room = area.size().shrunkBy(frame).expandedTo(QSize(1, 1));
    window.setMinimumSize(window.minimumSize().boundedTo(room));
    // The centre stays where the window was placed (centred on its parent, say) as far as it can.
    const QRect outer(window.pos(), window.size().grownBy(frame));
    QRect wanted(QPoint(), outer.size().boundedTo(area.size()));
    wanted.moveCenter(outer.center());
    const QRect fitted = FitInside(wanted, area);
    if (fitted == outer) return;
    window.resize(fitted.size().shrunkBy(frame));
    window.move(fitted.topLeft());
}

// Fits its window when it shows, and once more when the window manager has told the real frame.
class ScreenKeeper : public QObject {
public:
    explicit ScreenKeeper(QWidget* window) : QObject(window), window_(window) { window->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != window_) return false;
        const QEvent::Type type = event->type();
        if (type == QEvent::Show) {
            frameKnown_ = false;
            Fit(*window_);
        } else if (!frameKnown_ && (type == QEvent::Move || type == QEvent::Resize) && window_->isVisible() &&
                   window_->windowHandle() != nullptr && !window_->windowHandle()->frameMargins().isNull() &&
                   !(window_->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))) {
            frameKnown_ = true;
            Fit(*window_);
        }
        return false;
    }

private:
    QWidget* window_;
    bool frameKnown_ = false;
};

}  // namespace

QRect FitInside(const QRect& wanted, const QRect& area) {
    QRect fitted(wanted.topLeft(), wanted.size().boundedTo(area.size()));
    fitted.moveLeft(std::clamp(fitted.left(), area.left(), area.right() - fitted.width() + 1));
    fitted.moveTop(std::clamp(fitted.top(), area.top(), area.bottom() - fitted.height() + 1));
    return fitted;
}

void KeepOnScreen(QWidget* window) {
    if (window != nullptr) new ScreenKeeper(window);
}

}  // namespace talvane
