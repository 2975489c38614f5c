#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <cstdio>

#include "FileIo.h"
#include "MainWindow.h"
#include "MessageBox.h"
#include "RecentFolders.h"
#include "Startup.h"
#include "TalvaneApplication.h"
#include "Version.h"
#include "WindowSettings.h"
#include "WorkFolder.h"

namespace {

QStringList Arguments(int argc, char* argv[]) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

// Qt's own help text would be in English and name no program: the usage is written out here.
constexpr const char* kUsage =
    "Utilisation : talvane [options]\n"
    "              talvane cherche [options de recherche] TERME ...\n"
    "\n"
    "Talvane recherche les codes et libellés des diagnostics (CIM97.CSV) et des actes\n"
    "(CDAM97.CSV). Sans commande, il ouvre sa fenêtre sur les bases du dossier courant.\n"
    "\n"
    "Options :\n"
    "  -h, --help, --aide   Affiche cette aide.\n"
    "  -v, --version        Affiche la version.\n"
    "  --bureau             Travaille dans le dossier des bases choisi en dernier\n"
    "                       dans la fenêtre (Fichier > Changer de dossier) s'il\n"
    "                       contient encore CIM97.CSV, sinon dans le dossier de\n"
    "                       l'utilisateur ($XDG_DATA_HOME/talvane, sinon\n"
    "                       ~/.local/share/talvane), créé au besoin et garni des\n"
    "                       bases de démonstration qui lui manquent (ainsi démarre\n"
    "                       l'entrée du menu).\n"
    "  --dossier DOSSIER    Travaille dans DOSSIER au lieu du dossier courant.\n"
    "\n"
    "Commande :\n"
    "  cherche              Recherche dans une base sans ouvrir de fenêtre\n"
    "                       (« talvane cherche --aide » en donne les options).\n"
    "\n"
    "Voir aussi : man talvane\n";

void Print(std::FILE* stream, const QString& text) { std::fputs(text.toLocal8Bit().constData(), stream); }

QString Dashed(const QString& name) { return (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name; }

// The parser's own error texts are English, and its translations need an application object:
// the cases it can meet are told in French here.
QString FrenchError(const QCommandLineParser& parser) {
    const QStringList unknown = parser.unknownOptionNames();
    if (unknown.size() == 1) return QStringLiteral("option inconnue « %1 »").arg(Dashed(unknown.front()));
    if (unknown.size() > 1) {
        QStringList names;
        for (const QString& name : unknown) names << Dashed(name);
        return QStringLiteral("options inconnues : %1").arg(names.join(QStringLiteral(", ")));
    }
    // The remaining errors name one argument between single quotes: a value missing after an
    // option that needs one, or a value given to an option that takes none.
    const QString text = parser.errorText();
    const qsizetype first = text.indexOf(QLatin1Char('\''));
    const qsizetype last = text.lastIndexOf(QLatin1Char('\''));
    const QString argument = first >= 0 && last > first ? text.mid(first + 1, last - first - 1) : QString();
    if (text.startsWith(QLatin1String("Missing value")))
        return QStringLiteral("valeur manquante après « %1 »").arg(argument);
    return QStringLiteral("l'option « %1 » ne prend pas de valeur").arg(argument);
}

// A failure of the desktop start before the window exists: on the terminal, and in a box for a
// start from the menu, which has no terminal.
int FailBeforeWindow(const QString& text) {
    Print(stderr, QStringLiteral("talvane : %1\n").arg(text));
    talvane::MessageBox::Show(nullptr, QMessageBox::Critical, QString::fromUtf8(kApplicationTitle), text);
    return 2;
}

}  // namespace

int main(int argc, char* argv[]) {
    talvane::TreatFileSizeLimitAsWriteError();
    // The window's options are read before the application object exists, so that --help,
    // --version and a wrong option answer without a display.
    QCommandLineParser parser;
    const QCommandLineOption helpOption({QStringLiteral("h"), QStringLiteral("help"), QStringLiteral("aide")},
                                        QStringLiteral("Affiche cette aide."));
    const QCommandLineOption versionOption({QStringLiteral("v"), QStringLiteral("version")},
                                           QStringLiteral("Affiche la version."));
    const QCommandLineOption desktopOption(QStringLiteral("bureau"),
                                           QStringLiteral("Travaille dans le dossier de l'utilisateur."));
    const QCommandLineOption folderOption(QStringLiteral("dossier"), QStringLiteral("Travaille dans DOSSIER."),
                                          QStringLiteral("DOSSIER"));
    parser.addOption(helpOption);
    parser.addOption(versionOption);
    parser.addOption(desktopOption);
    parser.addOption(folderOption);
    if (!parser.parse(Arguments(argc, argv))) {
        Print(stderr, QStringLiteral("talvane : %1\nVoir « talvane --help ».\n").arg(FrenchError(parser)));
        return 2;
    }
    if (parser.isSet(helpOption)) {
        Print(stdout, QString::fromUtf8(kUsage));
        return 0;
    }
    if (parser.isSet(versionOption)) {
        Print(stdout, QStringLiteral("talvane %1\n").arg(QString::fromLatin1(kTalvaneVersion)));
        return 0;
    }
    if (!parser.positionalArguments().isEmpty()) {
        Print(stderr, QStringLiteral("talvane : commande inconnue « %1 »\nVoir « talvane --help ».\n")
                          .arg(parser.positionalArguments().front()));
        return 2;
    }
    if (parser.isSet(desktopOption) && parser.isSet(folderOption)) {
        Print(stderr, QStringLiteral("talvane : « --bureau » et « --dossier » s'excluent\n"
                                     "Voir « talvane --help ».\n"));
        return 2;
    }

    // A folder named on the command line is checked before any window: the terminal says why.
    if (parser.isSet(folderOption)) {
        const QString folder = parser.value(folderOption);
        if (!QFileInfo(folder).isDir() || !QDir::setCurrent(folder)) {
            Print(stderr, QStringLiteral("talvane : impossible d'ouvrir le dossier de travail « %1 »\n").arg(folder));
            return 2;
        }
    }

    // Without a display Qt would abort with a text of its own, in English: the terminal is told
    // in French, with the look-up that needs none.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        Print(stderr,
              QStringLiteral("talvane : aucun affichage graphique (ni DISPLAY ni WAYLAND_DISPLAY) : la fenêtre "
                             "ne peut pas s'ouvrir.\nPour chercher sans fenêtre : « talvane cherche --aide ».\n"));
        return 2;
    }
    TalvaneApplication app(argc, argv);
    if (parser.isSet(desktopOption)) {
        // The folder of bases last chosen in the window, else the user's data folder.
        QString folder = talvane::RememberedFolder(talvane::WindowSettings());
        if (!talvane::HoldsDiagnosticsBase(folder)) {
            folder = talvane::UserDataFolder();
            const talvane::FolderPreparation prepared =
                talvane::PrepareDataFolder(folder, talvane::DemoFolder(QCoreApplication::applicationDirPath()));
            if (!prepared.error.isEmpty()) return FailBeforeWindow(prepared.error);
        }
        if (!QDir::setCurrent(folder))
            return FailBeforeWindow(QStringLiteral("Impossible d'ouvrir le dossier de travail « %1 ».").arg(folder));
    }
    return RunTalvane(app);
}
