// Shared by the test programs that run on xcb under Xvfb with a window manager: the main window
// on screen, keys handed to it through the platform, and the X server's own keyboard and pointer.
#pragma once

#include <QFile>
#include <QGuiApplication>
#include <QKeySequence>
#include <QProcess>
#include <QStringList>
#include <QWindow>

#include <memory>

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

// A left click of the real pointer on a point of a control (its middle by default).
inline bool ClickWithPointer(QWidget* widget, QPoint at = {-1, -1}) {
    if (at == QPoint(-1, -1)) at = widget->rect().center();
    const QPoint global = widget->mapToGlobal(at);
    return Xdo({QStringLiteral("mousemove"), QString::number(global.x()), QString::number(global.y()),
                QStringLiteral("click"), QStringLiteral("1")});
}
