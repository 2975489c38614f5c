// Shared by the test programs that run on xcb under Xvfb with a window manager: the main window
// on screen, keys handed to it through the platform, and the X server's own keyboard and pointer.
#pragma once

#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QKeySequence>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTimer>
#include <QWindow>

#include <functional>
#include <memory>
#include <vector>

#include "WindowTestSupport.h"

// The platform the run asked for is the one in use: xcb, and the gtk3 theme when it was named (a
// theme plugin that fails to load would leave Qt's own theme silently).
inline void VerifyPlatform() {
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    if (qEnvironmentVariable("QT_QPA_PLATFORMTHEME") == QLatin1String("gtk3")) {
        QFile maps(QStringLiteral("/proc/self/maps"));
        QVERIFY(maps.open(QIODevice::ReadOnly));
        QVERIFY2(maps.readAll().contains("libgtk-3"), "the gtk3 platform theme is not loaded");
    }
}

// Drives the modal window of class Dialog that a command opens, from within that window's own
// event loop: once it is the active window, `drive` gets it. One still open afterwards is
// rejected, so that the checks after the command report it.
template <class Dialog>
class ModalDriver : public QObject {
public:
    explicit ModalDriver(std::function<void(Dialog*)> drive) : drive_(std::move(drive)) {
        timer_.setInterval(10);
        connect(&timer_, &QTimer::timeout, this, [this] { Poll(); });
        timer_.start();
    }
    bool reached() const { return reached_; }

private:
    void Poll() {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) return;
        timer_.stop();
        if (!QTest::qWaitForWindowActive(dialog)) return dialog->reject();
        reached_ = true;
        drive_(dialog);
        if (dialog->isVisible()) dialog->reject();
    }

    std::function<void(Dialog*)> drive_;
    QTimer timer_;
    bool reached_ = false;
};

// The main window on screen and active, once the window manager has told its frame.
inline std::unique_ptr<TForm1> ShowForm() {
    auto form = std::make_unique<TForm1>();
    form->show();
    if (!QTest::qWaitForWindowActive(form.get())) return nullptr;
    if (!QTest::qWaitFor([&] { return !form->windowHandle()->frameMargins().isNull(); })) return nullptr;
    return form;
}

// One key, pressed and released, as the platform hands it to the window with the focus.
inline void Press(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(window->windowHandle(), key, modifiers);
}

// A key list: "Alt+A", "F10", "Shift+Down", "Return", or "Alt" for Alt pressed and released alone.
inline void PressKeys(QWidget* window, const QStringList& keys) {
    for (const QString& key : keys) {
        if (key == QLatin1String("Alt")) {
            // The Alt key itself, carrying its own modifier while down, as X11 reports it.
            QTest::keyPress(window->windowHandle(), Qt::Key_Alt, Qt::AltModifier);
            QTest::keyRelease(window->windowHandle(), Qt::Key_Alt, Qt::AltModifier);
            continue;
        }
        const QKeyCombination combination = QKeySequence(key)[0];
        QVERIFY2(combination.key() != Qt::Key_unknown, qPrintable(key));
        Press(window, combination.key(), combination.keyboardModifiers());
    }
}

// xdotool acts through the X server's own keyboard and pointer (XTEST), as a user's hands do.
inline bool Xdo(const QStringList& arguments) { return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0; }

// A click of the real pointer on a point of a control (its middle by default): `button` 1 is the
// left one, 3 the right one; `clicks` in a row, 80 ms apart (2: a double-click).
inline bool ClickWithPointer(QWidget* widget, QPoint at = {-1, -1}, int button = 1, int clicks = 1) {
    if (at == QPoint(-1, -1)) at = widget->rect().center();
    // xdotool speaks in the screen's own pixels, the widget in Qt's scaled ones.
    const QPoint global = (QPointF(widget->mapToGlobal(at)) * widget->devicePixelRatioF()).toPoint();
    QStringList arguments{QStringLiteral("mousemove"), QString::number(global.x()), QString::number(global.y()),
                          QStringLiteral("click")};
    if (clicks > 1)
        arguments << QStringLiteral("--repeat") << QString::number(clicks) << QStringLiteral("--delay")
                  << QStringLiteral("80");
    return Xdo(arguments << QString::number(button));
}

// Meets the message boxes shown while it lives as a user does: once the window manager has made a
// box the active window, Return is pressed on the X server's keyboard, which the box gets as the
// user's key. Notes what each box said. A box still up 20 s after it showed (never made active, or
// the key lost) is closed and noted as stuck, so that the test fails instead of waiting for ever.
class BoxesAnsweredByKey : public QObject {
public:
    struct Met {
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QString caption, text, details;
        bool overWindow = false;  // shown over a window on screen, its parent
        bool onlyOk = false;      // its one button is OK
        bool keySent = false;     // xdotool pressed Return
    };

    // xdotool is looked for in the PATH of this moment.
    BoxesAnsweredByKey() : xdotool_(QStandardPaths::findExecutable(QStringLiteral("xdotool"))) {
        qApp->installEventFilter(this);
    }
    ~BoxesAnsweredByKey() override { qApp->removeEventFilter(this); }

    const std::vector<Met>& met() const { return met_; }
    bool stuck() const { return stuck_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* box = qobject_cast<QMessageBox*>(watched);
        if (box == nullptr) return false;
        if (event->type() == QEvent::Show) {
            QPointer<QMessageBox> shown(box);
            QTimer::singleShot(20000, this, [this, shown] {
                if (shown == nullptr || !shown->isVisible()) return;
                stuck_ = true;
                shown->reject();
            });
        } else if (event->type() == QEvent::WindowActivate && box != answered_) {
            answered_ = box;
            const QWidget* parent = box->parentWidget();
            Met met{box->icon(),
                    box->windowTitle(),
                    box->text(),
                    box->informativeText(),
                    parent != nullptr && parent->isVisible(),
                    box->buttons().size() == 1 && box->button(QMessageBox::Ok) != nullptr,
                    false};
            met.keySent = !xdotool_.isEmpty() &&
                          QProcess::execute(xdotool_, {QStringLiteral("key"), QStringLiteral("Return")}) == 0;
            met_.push_back(met);
        }
        return false;
    }

private:
    QString xdotool_;
    QPointer<QMessageBox> answered_;
    std::vector<Met> met_;
    bool stuck_ = false;
};
