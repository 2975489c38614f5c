#pragma once

#include <string>

namespace talvane {

// Where the answers of a working folder are kept. In a folder the user can write, "OUT.CSV" in
// the folder itself, as always. A folder that refuses a new file (a read-only share, a folder of
// someone else's) keeps them in the user's own folder for it instead:
//
//     $XDG_STATE_HOME/talvane/<16 hex digits of a hash of the folder's real path>/OUT.CSV
//
// ($HOME/.local/state when XDG_STATE_HOME is unset or empty), beside a receipt (AnswerReceipt)
// and a small text file that names the working folder for a human. These folders are 0700 and
// their files 0600, whatever the umask: the answers say what a coder looked for.
struct AnswerPlace {
    std::string workFolder;  // the working folder's real path; empty when it cannot be told
    std::string ownFolder;   // this user's folder for it; empty with workFolder
    // Others may change the working folder's files: it is not this user's own, or its group or
    // anyone may write in it. A store there also keeps a private copy in ownFolder.
    bool shared = false;
    // The folder lets each user replace only their own files (its sticky bit, as /tmp has) and
    // its "OUT.CSV" is another user's: a new "OUT.CSV" could be written there but never renamed
    // over that one, so the answers go to the user's folder as where the folder refuses them.
    bool othersAnswersStay = false;

    bool Known() const { return !ownFolder.empty(); }
    // The answers kept in the user's folder: those of a folder that refused them, or the private
    // copy of those stored in a shared folder. Named like the answers, so that a search over them
    // never rewrites them.
    std::string OwnAnswersFile() const;
    std::string ReceiptFile() const;
};

// $XDG_STATE_HOME/talvane, or ~/.local/state/talvane (with "/" for an unset or empty $HOME).
std::string UserStateFolder();

// The place of the current folder (the working folder, where the program opens its files).
AnswerPlace PlaceOfCurrentFolder();
// The place of a folder given by its real path; `stateFolder` is UserStateFolder() but in tests.
AnswerPlace PlaceOf(const std::string& realFolder, const std::string& stateFolder);

// Whether a failure to create a new file in a folder means the folder refuses this user's files
// (a right missing, a read-only medium), so that the answers may go to the user's folder. Other
// failures (a folder in the file's place, a full disk) stay failures.
bool RefusesNewFiles(int error);

// Makes the place's own folder (and the missing folders above it) 0700 and writes the file that
// names the working folder. False when that failed: `reason` then tells why, in French, with the
// folder's name.
bool PrepareOwnFolder(const AnswerPlace& place, std::string& reason);

// The sentence both front ends show when the answers of a search went to the user's folder.
std::string KeptElsewhereNotice(const AnswerPlace& place);

}  // namespace talvane
