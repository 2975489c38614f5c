// Shared by the main-window test programs: the window's controls by their names, and a temporary
// working folder holding small bases.
#pragma once

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

#include <memory>
#include <string>
#include <vector>

#include "FileSizeLimit.h"
#include "LabelHighlight.h"
#include "MainWindow.h"
#include "MessageBox.h"
#include "NoAutoSelectEdit.h"
#include "ResultGridView.h"
#include "UpperCaseEdit.h"

// The tests are written in the program's own terms.
using namespace talvane;

// The control of `window` that has this object name (the name of the window description: "Trouve1",
// "Grid1", "Fichier1", ...) and this class, leaving out the boxes the window owns. A control that is
// missing, or not alone with its name, ends the test program with a message that names it.
template <class T>
T* Control(const QWidget& window, const char* objectName) {
    QList<T*> found = window.findChildren<T*>(QLatin1String(objectName));
    found.removeIf([&window](const T* control) {
        for (const QObject* owner = control->parent(); owner != nullptr && owner != &window; owner = owner->parent())
            if (qobject_cast<const QDialog*>(owner) != nullptr) return true;
        return false;
    });
    if (found.size() != 1)
        qFatal("%s: %lld controls named %s of class %s in the window, not one", window.metaObject()->className(),
               static_cast<long long>(found.size()), objectName, T::staticMetaObject.className());
    return found.front();
}

// A fresh working folder for one test; the previous folder comes back at the end.
class WorkFolder {
public:
    WorkFolder() : previous_(QDir::currentPath()) {
        QVERIFY2(dir_.isValid(), "temporary folder");
        QDir::setCurrent(dir_.path());
    }
    ~WorkFolder() { QDir::setCurrent(previous_); }

    // Writes a base: each line (Windows-1252 bytes) followed by CR LF.
    static void WriteBase(const char* name, const std::vector<std::string>& lines) {
        std::string bytes;
        for (const std::string& line : lines) bytes += line + "\r\n";
        WriteBytes(name, bytes);
    }
    static void WriteBytes(const char* name, const std::string& bytes) {
        QFile file(QString::fromLatin1(name));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(bytes.data(), static_cast<qint64>(bytes.size())), static_cast<qint64>(bytes.size()));
    }
    static QByteArray ReadBytes(const char* name) {
        QFile file(QString::fromLatin1(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private:
    QString previous_;
    QTemporaryDir dir_;
};

// Types a text key by key, characters outside ASCII included (each as one key event carrying
// the character, as a keyboard layout or an input method would send it).
inline void TypeText(QWidget* widget, const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        QString ch(text.at(i));
        if (text.at(i).isHighSurrogate() && i + 1 < text.size()) ch += text.at(++i);
        if (ch.size() == 1 && ch.at(0).unicode() < 0x7F && ch.at(0).unicode() >= 0x20)
            QTest::keyClick(widget, static_cast<char>(ch.at(0).unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, ch, Qt::NoModifier);
    }
}

inline const char* const kCannotOpenText = "Le fichier de données n'existe pas";
inline const char* const kTooManyText = "Il y a plus de 500 réponses possibles, vous devriez affiner votre recherche.";
