#include "Startup.h"

#include <QApplication>
#include <QIcon>

#include "AboutBox.h"
#include "ApplicationTitle.h"
#include "BoxSupport.h"
#include "MainWindow.h"
#include "QtInFrench.h"
#include "QuestionsBox.h"
#include "Version.h"

namespace talvane {

int RunTalvane(QApplication& app) {
    EnsureResources();
    // The application's title. No display name on top of it: Qt would add it to every window's
    // caption ("A Propos de... — Talvane"), and the boxes carry their own captions.
    app.setApplicationName(QString::fromUtf8(kApplicationTitle));
    app.setWindowIcon(QIcon(QStringLiteral(":/talvane.png")));
    // Ties the windows to the desktop entry: a Wayland compositor takes its app id from it and
    // shows the entry's name and themed icon.
    app.setDesktopFileName(QString::fromLatin1(kTalvaneAppId));

    // Qt's own dialogs and menus in French; dates and times stay in the user's own locale.
    InstallQtInFrench();

    Form1 = new TForm1;
    if (Form1->ApplicationEnding()) {
        delete Form1;
        return 1;
    }
    FAbout = new TFAbout(Form1);
    FhlpQR = new TFhlpQR(Form1);
    Form1->show();
    const int status = app.exec();

    delete Form1;  // its children, the two boxes, go with it
    FAbout = nullptr;
    FhlpQR = nullptr;
    return status;
}

}  // namespace talvane
