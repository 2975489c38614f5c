#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

#include "Startup.h"
#include "TalvaneApplication.h"
#include "Version.h"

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
    "\n"
    "Commande :\n"
    "  cherche              Recherche dans une base sans ouvrir de fenêtre\n"
    "                       (« talvane cherche --aide » en donne les options).\n";

void Print(std::FILE* stream, const QString& text) { std::fputs(text.toLocal8Bit().constData(), stream); }

}  // namespace

int main(int argc, char* argv[]) {
    // The window's options are read before the application object exists, so that --help and
    // --version answer without a display.
    QCommandLineParser parser;
    const QCommandLineOption helpOption({QStringLiteral("h"), QStringLiteral("help"), QStringLiteral("aide")},
                                        QStringLiteral("Affiche cette aide."));
    const QCommandLineOption versionOption({QStringLiteral("v"), QStringLiteral("version")},
                                           QStringLiteral("Affiche la version."));
    parser.addOption(helpOption);
    parser.addOption(versionOption);
    if (!parser.parse(Arguments(argc, argv))) {
        Print(stderr, QStringLiteral("talvane : %1\nVoir « talvane --help ».\n").arg(parser.errorText()));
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

    TalvaneApplication app(argc, argv);
    return RunTalvane(app);
}
