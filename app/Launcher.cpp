// The program as the user starts it. Its whole command line is read here, on the core alone, so
// that help, version, every mistake and the look-up answer without loading a graphical library;
// the window program is started, in this process's place, only once the window is what is asked
// for, in the working folder chosen here.

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "CompareCommand.h"
#include "FileIo.h"
#include "ImportCommand.h"
#include "Lookup.h"
#include "RestoreCommand.h"
#include "SettingsFile.h"
#include "StandardOutput.h"
#include "StartFailure.h"
#include "Version.h"
#include "WorkFolder.h"

namespace {

constexpr const char* kUsage =
    "Utilisation : talvane [options]\n"
    "              talvane [--bureau | --dossier DOSSIER] cherche [options de recherche] TERME ...\n"
    "              talvane [--bureau | --dossier DOSSIER] importe FICHIER --vers BASE [options]\n"
    "              talvane [--bureau | --dossier DOSSIER] compare [--compte] ANCIENNE NOUVELLE\n"
    "              talvane [--bureau | --dossier DOSSIER] restaure BASE [COPIE]\n"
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
    "Commandes :\n"
    "  cherche              Recherche dans une base sans ouvrir de fenêtre, dans le\n"
    "                       dossier que donnent les options ci-dessus\n"
    "                       (« talvane cherche --aide » en donne les options).\n"
    "  importe              Écrit une base de ce dossier à partir d'une liste de codes\n"
    "                       (CIM-10 FR, CCAM, export de tableur), sans ouvrir de\n"
    "                       fenêtre (« talvane importe --aide » en donne les options).\n"
    "  compare              Dit les codes nouveaux, les codes supprimés et les libellés\n"
    "                       modifiés d'une base à la suivante, sans ouvrir de fenêtre\n"
    "                       (« talvane compare --aide » en donne les options).\n"
    "  restaure             Liste les copies datées d'une base, que chaque import et\n"
    "                       chaque enregistrement gardent, ou en remet une à la place\n"
    "                       de la base (« talvane restaure --aide » en dit plus).\n"
    "\n"
    "Voir aussi : man talvane\n";

// The window program sits beside this one in the build tree, and in its own folder when
// installed (TALVANE_WINDOW_FROM_BINDIR, relative to the program's folder).
std::string WindowProgram() {
    char self[4096];
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) return {};
    std::string folder(self, static_cast<std::size_t>(length));
    folder.erase(folder.rfind('/') + 1);
    for (const std::string& candidate : {folder + "talvane-fenetre", folder + TALVANE_WINDOW_FROM_BINDIR}) {
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return folder + TALVANE_WINDOW_FROM_BINDIR;
}

std::string FolderOf(const std::string& program) { return program.substr(0, program.rfind('/') + 1); }

// The folder the program was started in, or empty when it is gone.
std::string CurrentFolder() {
    std::vector<char> folder(4096);
    while (::getcwd(folder.data(), folder.size()) == nullptr) {
        if (errno != ERANGE) return {};
        folder.resize(folder.size() * 2);
    }
    return folder.data();
}

bool Set(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

// The folder of a start from the menu: the one last chosen in the window while it holds its
// diagnostics base, else the user's data folder, seeded with the demo bases. Empty on success,
// else what went wrong, in French.
std::string EnterDesktopFolder(const std::string& windowProgram) {
    std::string folder = talvane::ReadRememberedFolder(talvane::WindowSettingsFile());
    if (!talvane::HoldsDiagnosticsBase(folder)) {
        folder = talvane::UserDataFolder();
        const talvane::FolderPreparation prepared =
            talvane::PrepareDataFolder(folder, talvane::DemoFolder(FolderOf(windowProgram)));
        if (!prepared.error.empty()) return prepared.error;
    }
    if (::chdir(folder.c_str()) != 0) return "Impossible d'ouvrir le dossier de travail « " + folder + " ».";
    return {};
}

// Starts the window program in this process's place, under this program's own name (the window
// system takes the window's instance name from it); returns only when that fails.
int ExecWindow(const std::string& windowProgram, const char* name, std::vector<const char*> arguments) {
    arguments.insert(arguments.begin(), name);
    arguments.push_back(nullptr);
    ::execv(windowProgram.c_str(), const_cast<char* const*>(arguments.data()));
    const std::string reason = talvane::FrenchReason(errno);
    std::fprintf(stderr, "talvane : impossible de lancer la fenêtre « %s » : %s\n", windowProgram.c_str(),
                 reason.c_str());
    return 2;
}

}  // namespace

int main(int argc, char* argv[]) {
    talvane::TreatFileSizeLimitAsWriteError();  // kept by the window program started in its place
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const talvane::CommandLine line = talvane::ParseCommandLine(
        arguments,
        {talvane::kLookupCommand, talvane::kImportCommand, talvane::kCompareCommand, talvane::kRestoreCommand});
    using Action = talvane::CommandLine::Action;
    switch (line.action) {
        case Action::Error:
            std::fprintf(stderr, "talvane : %s\nVoir « talvane --help ».\n", line.error.c_str());
            return talvane::kCommandLineErrorStatus;
        case Action::Help:
            return talvane::WriteWholeOutput(kUsage);
        case Action::Version:
            return talvane::WriteWholeOutput(std::string("talvane ") + kTalvaneVersion + "\n");
        case Action::Window:
        case Action::Command:
            break;
    }

    // A list to import named by a relative path is where the user is, not in the working folder.
    const std::string callerFolder = line.command == talvane::kImportCommand ? CurrentFolder() : std::string();
    // A folder named on the command line is checked first: the terminal says why it will not do.
    if (line.folder && ::chdir(line.folder->c_str()) != 0) {
        std::fprintf(stderr, "talvane : impossible d'ouvrir le dossier de travail « %s »\n", line.folder->c_str());
        return 2;
    }
    const bool window = line.action == Action::Window;
    // Without a display Qt would abort with a text of its own, in English: the terminal is told
    // in French, with the look-up that needs none.
    if (window && !Set("QT_QPA_PLATFORM") && !Set("DISPLAY") && !Set("WAYLAND_DISPLAY")) {
        std::fputs(
            "talvane : aucun affichage graphique (ni DISPLAY ni WAYLAND_DISPLAY) : la fenêtre ne peut pas "
            "s'ouvrir.\nPour chercher sans fenêtre : « talvane cherche --aide ».\n",
            stderr);
        return 2;
    }
    const std::string windowProgram = WindowProgram();
    if (line.desktop) {
        const std::string failure = EnterDesktopFolder(windowProgram);
        if (!failure.empty()) {
            std::fprintf(stderr, "talvane : %s\n", failure.c_str());
            // A start from the menu has no terminal: the window program shows it in a box.
            return window ? ExecWindow(windowProgram, argv[0], {talvane::kStartFailureOption, failure.c_str()}) : 2;
        }
    }
    if (!window) {
        const int start = static_cast<int>(line.commandStart) + 1;
        if (line.command == talvane::kImportCommand)
            return talvane::RunImport(argc - start, argv + start, callerFolder);
        if (line.command == talvane::kCompareCommand) return talvane::RunCompare(argc - start, argv + start);
        if (line.command == talvane::kRestoreCommand) return talvane::RunRestore(argc - start, argv + start);
        // The words before the command choose the working folder: a suggested command repeats them.
        const std::vector<std::string> launcherWords(arguments.begin(), arguments.begin() + start - 2);
        return talvane::RunLookup(argc - start, argv + start, launcherWords);
    }
    return ExecWindow(windowProgram, argv[0], {});
}
