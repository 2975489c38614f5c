#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace talvane {

// Abbreviations coders type (AVC, IDM, PTH) and the forms the bases spell out. Used only to
// suggest a search, never to widen one.
//
// The file ABREVIATIONS.CSV: one abbreviation a line, `ABREVIATION;FORME DEVELOPPEE`, UTF-8 or
// Windows-1252 (a line that is not UTF-8 is read as Windows-1252), CR LF or LF; an empty line,
// a line starting with '#', a line without ';' or with an empty side is skipped; an abbreviation
// may stand on several lines, one form each. Both sides are trimmed and raised to upper case
// (accented letters too); the form keeps its accents as written (the suggestion takes them off
// when the base is written without accents).
class Abbreviations {
public:
    // The starter list written for the program, built into it.
    static Abbreviations Starter();
    // Reads a file and adds its entries after those already held; false, with `reason` in
    // French naming the file, when the file exists but cannot be read. A missing file adds
    // nothing and is no error.
    bool AddFile(const std::string& fileName, std::string& reason);
    // Adds the entries of a file's content.
    void AddContent(std::string_view content);

    // The spelled-out forms of an abbreviation (trimmed, upper-cased Windows-1252), the forms
    // first added first, each once; empty when it is none known.
    std::vector<std::string> FormsOf(std::string_view abbreviation) const;

    std::size_t Size() const { return entries_.size(); }

private:
    struct Entry {
        std::string abbreviation;
        std::string form;
    };
    std::vector<Entry> entries_;
};

// The files the front ends read, after the starter list, in this order: ABREVIATIONS.CSV in the
// user's folder ($XDG_CONFIG_HOME/talvane, else ~/.config/talvane), then ABREVIATIONS.CSV in the
// working folder beside the bases.
std::vector<std::string> AbbreviationFiles(const std::string& workingFolder);

}  // namespace talvane
