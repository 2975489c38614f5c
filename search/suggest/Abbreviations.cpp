/*
 * Turns lists of abbreviation;form lines into entries held in memory and looks up the forms of an
 * abbreviation. Built-in text and files on disk both go through AddContent, which stores each side
 * trimmed and in upper-case Windows-1252, so FormsOf can match by plain byte equality once it has
 * raised its argument likewise. Entries are only appended: the order of the Add calls decides the
 * order of the forms returned, and repeated pairs are dropped at look-up.
 */
#include "Abbreviations.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "Blanks.h"
#include "Cp1252.h"
#include "FileIo.h"
#include "OpenBlockSource.h"
#include "StarterAbbreviations.h"

namespace talvane {

namespace {

// A list of abbreviations is a few kilobytes; a larger file is no such list.
constexpr std::size_t kLargestFile = std::size_t{4} << 20;
// A longer line is no abbreviation and its form.
constexpr std::size_t kLongestLine = 1000;

// A line's text as upper-case Windows-1252: UTF-8 when it is so, else Windows-1252 already.
// False when the line is UTF-8 but names a character Windows-1252 cannot hold.
bool RaisedLine(std::string_view line, std::string& out) {
    if (cp1252::IsUtf8(line)) return cp1252::FromUtf8(line, out, true);
    out = cp1252::UpperBytes(line);
    return true;
}

}  // namespace

Abbreviations Abbreviations::Starter() {
    Abbreviations list;
    list.AddContent(suggest::StarterAbbreviations());
    return list;
}

void Abbreviations::AddContent(std::string_view content) {
    // A UTF-8 byte order mark left in place would become part of the first line's abbreviation, or
    // hide its '#'.
    if (content.starts_with("\xEF\xBB\xBF")) content.remove_prefix(3);
    std::string raised;
    while (!content.empty()) {
        const std::size_t end = content.find('\n');
        std::string_view line = content.substr(0, end);
        // A last line without a line feed takes all that remains, which ends the loop.
        content.remove_prefix(end == std::string_view::npos ? content.size() : end + 1);
        if (line.ends_with('\r')) line.remove_suffix(1);
        line = TrimmedBlanks(line);
        if (line.empty() || line.front() == '#' || line.size() > kLongestLine) continue;
        if (line.find('\0') != std::string_view::npos || !RaisedLine(line, raised)) continue;
        // Only the first ';' separates: A;B;C gives the abbreviation A and the form B;C.
        const std::size_t semicolon = raised.find(';');
        if (semicolon == std::string::npos) continue;
        const std::string_view whole(raised);
        const std::string_view abbreviation = TrimmedBlanks(whole.substr(0, semicolon));
        const std::string_view form = TrimmedBlanks(whole.substr(semicolon + 1));
        if (abbreviation.empty() || form.empty()) continue;
        // The two views point into `raised`, which the next line reuses, so the entry needs its
        // own copies.
        entries_.push_back({std::string(abbreviation), std::string(form)});
    }
}

bool Abbreviations::AddFile(const std::string& fileName, std::string& reason) {
    const OpenedFile file = OpenBaseFile(fileName);
    if (file.fd < 0) {
        // ENOTDIR means that a part of the path is no folder, so the file is as absent as with
        // ENOENT.
        if (file.errorNumber == ENOENT || file.errorNumber == ENOTDIR) return true;
        reason = "impossible de lire la liste d'abréviations « " + fileName + " » : " + file.reason;
        return false;
    }
    // Checked before the buffer is allocated, since the buffer takes the file's size.
    if (file.size > kLargestFile) {
        ::close(file.fd);
        reason = "la liste d'abréviations « " + fileName + " » est trop grande pour en être une (plus de 4 Mio)";
        return false;
    }
    std::string content(file.size, '\0');
    const int failed = ReadWholeAt(file.fd, content.data(), content.size(), 0);
    ::close(file.fd);
    if (failed != 0) {
        // A negative result means the file shrank during the read; a positive one is the error
        // number to put in words.
        reason = "impossible de lire la liste d'abréviations « " + fileName +
                 " » : " + (failed < 0 ? std::string(kShrunkWhileReadReason) : FrenchReason(failed));
        return false;
    }
    // Reached only after a whole read, so a failed one leaves the entries as they were.
    AddContent(content);
    return true;
}

std::vector<std::string> Abbreviations::FormsOf(std::string_view abbreviation) const {
    std::vector<std::string> forms;
    // The argument is taken as Windows-1252 already; unlike a file's line, it is not tested for
    // UTF-8.
    const std::string wanted = cp1252::UpperBytes(TrimmedBlanks(abbreviation));
    if (wanted.empty()) return forms;
    for (const Entry& entry : entries_) {
        if (entry.abbreviation != wanted) continue;
        if (std::find(forms.begin(), forms.end(), entry.form) == forms.end()) forms.push_back(entry.form);
    }
    return forms;
}

std::vector<std::string> AbbreviationFiles(const std::string& workingFolder) {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::string folder = config ? config : "";
    if (folder.empty()) {
        const char* home = std::getenv("HOME");
        folder = std::string(home && *home ? home : "") + "/.config";
    }
    std::vector<std::string> files{folder + "/talvane/ABREVIATIONS.CSV"};
    // With no working folder the name stays relative; adding the slash would point at the root
    // folder.
    files.push_back(workingFolder.empty() ? std::string("ABREVIATIONS.CSV") : workingFolder + "/ABREVIATIONS.CSV");
    return files;
}

}  // namespace talvane
