#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "BaseVocabularyData.h"
#include "KeyTable.h"
#include "LabelWords.h"
#include "TextArena.h"

namespace talvane::suggest {

// Gathers the words and codes of a base's lines (BaseVocabulary.h says which), handed over as
// runs of whole lines in the base's order. A base may be read in parts by several builders at
// once, each given the runs of one part, then the later parts appended to the first in order:
// the result is that of one builder given every run.
class VocabularyBuilder {
public:
    // Lines of content: each ended by a line end, but maybe the last; no Ctrl-Z among them.
    void AddLines(std::string_view lines);
    // Takes in what `later` gathered from the lines that follow this builder's.
    void Append(VocabularyBuilder&& later);
    // The vocabulary of the lines gathered; the builder is spent.
    std::shared_ptr<const BaseVocabulary::Data> Finish();

private:
    void AddLine(std::string_view line);
    void AddCode(std::string_view code, std::string_view label);
    bool IsNewCode(std::string_view code, std::uint64_t key);
    void IndexCodes();  // from the first code out of order on, the codes are looked up in a table
    void AddWord(std::string_view word, const KeyHead& head, std::uint64_t hash, std::int64_t count);

    std::string_view WordAt(std::uint32_t i) const { return {wordBytes_.data() + words_[i].offset, words_[i].length}; }

    // The words met so far, their bytes one after the other in wordBytes_: a look-up reads few
    // cache lines.
    struct WordEntry {
        KeyHead head;
        std::uint32_t offset;
        std::uint32_t length;
        std::int64_t count;
    };
    std::vector<WordEntry> words_;
    std::string wordBytes_;
    KeyTable wordTable_;

    std::vector<CodeLabel> codes_;     // in the base's order, each once
    TextArena codeText_;               // their bytes
    std::vector<std::uint64_t> keys_;  // their DotlessKey
    KeyTable codeTable_;               // filled once a code came out of order
    // Every code so far came after the one before in the dotless order (CodeBefore): a code that
    // comes after the last is new, without a look-up.
    bool inOrder_ = true;

    LabelWords labelWords_;
};

}  // namespace talvane::suggest
