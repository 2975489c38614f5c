#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "MatchRule.h"
#include "OpenBlockSource.h"
#include "Scan.h"
#include "SearchState.h"

namespace talvane {

struct SearchRequest {
    std::string sourceFile;  // a base, or the previous answers
    QueryFields fields;      // as typed: the rule raises them and fills the defaults
    Folding folding = Folding::None;
    // Whether the matched lines replace the previous answers ("OUT.CSV" in the working folder).
    // A search whose source is named like the answers never rewrites them: see StoresAnswers.
    bool storeAnswers = false;
    // How the source is read. The defaults are the program's; tests choose small blocks, which
    // put line ends across reads, and reading instead of mapping.
    SourceSettings reading;
    // The process ends once the search is over (the terminal's look-up): the source stays open
    // and mapped for the process's end to free at once, instead of being unmapped page table by
    // page table first (2.5 ms for a base of 116 MiB).
    bool lastOfProcess = false;
};

// Whether a search with this request replaces the previous answers: asked for, and its source is
// not a file named like them (narrowing reads the answers, it must not rewrite them).
bool StoresAnswers(const SearchRequest& request);

// Why a search failed, and on which file.
struct SearchFailure {
    enum class File { None, Source, Answers };
    File file = File::None;
    // The file could not be opened (the source) or created (the answers): nothing was read and
    // the previous answers are untouched. Otherwise the search stopped part way, on a read error
    // of the source or a write error of the answers; the previous answers stay whole then too.
    bool atOpening = false;
    std::string fileName;
    int errorNumber = 0;  // the system's, or EIO for a source that shrank while read
    std::string reason;   // in French

    explicit operator bool() const { return file != File::None; }
};

struct SearchOutcome {
    std::int64_t linesRead = 0;
    std::int64_t matches = 0;  // handed to the consumer
    bool stopped = false;      // the consumer stopped the search: no answer, nothing stored
    bool answersStored = false;
    // Where the answers were stored: "OUT.CSV" in the working folder, or, when that folder
    // refuses a new file, the user's own folder for it (AnswerPlace).
    std::string answersFile;
    // That sentence, in French, when they went to the user's folder; empty otherwise.
    std::string keptElsewhere;
    SearchFailure failure;
};

// The one search of the program, for the window and the terminal alike: opens the source (and,
// when storing, the answers beside it), tells the consumer LinesRead(0) once both are open, hands
// every matching line to the consumer in file order,
// then stores the answers whole, or leaves the previous ones as they were when the search failed
// or the consumer stopped it. A working folder that refuses a new "OUT.CSV" (EACCES, EPERM,
// EROFS) has the answers kept in the user's own folder for it; a shared one has them copied
// there too. After each store the receipt of what was written is kept there, for the narrowing
// that follows (PreviousAnswers).
SearchOutcome Search(const SearchRequest& request, ScanConsumer& consumer);

}  // namespace talvane
