/*
 * Turns runs of lines into a vocabulary: each line is split into a code and a label, the code is
 * kept with its label the first time it is met, and the label's words are counted. Codes are told
 * apart by comparison with the last one as long as they come in order, and through a hash table
 * from the first one out of order on. Words always go through their own table. Builders that read
 * later lines are merged in by Append, in the lines' order, before Finish sorts the words and
 * hands everything over.
 */
#include "VocabularyBuilder.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "Blanks.h"
#include "DotlessOrder.h"
#include "LineParts.h"
#include "LineRules.h"

namespace talvane::suggest {

// A last line without a line end is still read, and a line end at the very end adds no empty line:
// "A\nB" and "A\nB\n" both give the lines A and B.
void VocabularyBuilder::AddLines(std::string_view lines) {
    std::size_t pos = 0;
    while (pos < lines.size()) {
        const std::size_t end = lines::FindLineEnd(lines, pos);
        const std::size_t lineEnd = end == lines::npos ? lines.size() : end;
        AddLine(lines.substr(pos, lineEnd - pos));
        if (end == lines::npos) break;
        pos = lines::SkipLineEnd(lines, end);
    }
}

// The label's words are counted even when the line has no code or repeats one already met, so word
// counts cover all the lines while codes are kept once.
void VocabularyBuilder::AddLine(std::string_view line) {
    std::string_view code, label;
    SplitLine(line, code, label);
    code = TrimmedBlanks(code);
    if (!code.empty()) AddCode(code, label);
    labelWords_.Read(label);
    labelWords_.ForEachWord(
        [this](std::string_view word, const KeyHead& head, std::uint64_t hash) { AddWord(word, head, hash, 1); });
}

void VocabularyBuilder::AddCode(std::string_view code, std::string_view label) {
    const std::uint64_t key = DotlessKey(code);
    // The first label met for a code wins. Once codes are looked up in the table, a true answer
    // means it already holds this code under the index codes_.size(), so the code must be pushed
    // before any other look-up.
    if (!IsNewCode(code, key)) return;
    codes_.push_back({HeldText(codeText_.Keep(code)), HeldText(codeText_.Keep(label))});
    keys_.push_back(key);
}

bool VocabularyBuilder::IsNewCode(std::string_view code, std::uint64_t key) {
    if (inOrder_) {
        if (codes_.empty() || CodeBefore(codes_.back().code, keys_.back(), code, key)) return true;
        IndexCodes();
    }
    const auto fresh = static_cast<std::uint32_t>(codes_.size());
    // FindOrAdd gives back the index of an equal code, or `fresh` when it has just added this one.
    return codeTable_.FindOrAdd(HashBytes(code), fresh, [&](std::uint32_t i) { return codes_[i].code == code; }) ==
           fresh;
}

void VocabularyBuilder::IndexCodes() {
    if (!inOrder_) return;
    inOrder_ = false;
    for (std::size_t i = 0; i < codes_.size(); ++i) {
        const std::string_view known = codes_[i].code;
        // The codes so far are distinct: each goes in as a new one.
        codeTable_.FindOrAdd(HashBytes(known), static_cast<std::uint32_t>(i), [](std::uint32_t) { return false; });
    }
}

void VocabularyBuilder::AddWord(std::string_view word, const KeyHead& head, std::uint64_t hash, std::int64_t count) {
    const auto fresh = static_cast<std::uint32_t>(words_.size());
    const std::uint32_t found = wordTable_.FindOrAdd(hash, fresh, [&](std::uint32_t i) {
        const WordEntry& known = words_[i];
        // Beyond their first 16 bytes, most words have none left to compare.
        return known.head == head && known.length == word.size() &&
               (word.size() <= 16 ||
                SameBytes(wordBytes_.data() + known.offset + 16, word.data() + 16, word.size() - 16));
    });
    // The table now points at words_[fresh], so the entry has to be pushed at exactly that place.
    if (found == fresh) {
        // The offset is read before the bytes are added: with 10 bytes held, FRACTURE gets offset
        // 10 and length 8.
        words_.push_back(
            {head, static_cast<std::uint32_t>(wordBytes_.size()), static_cast<std::uint32_t>(word.size()), count});
        wordBytes_ += word;
    } else {
        words_[found].count += count;
    }
}

// Words are merged with their counts and the hashes already computed; their order does not matter,
// since Finish sorts them.
void VocabularyBuilder::Append(VocabularyBuilder&& later) {
    for (std::uint32_t i = 0; i < later.words_.size(); ++i)
        AddWord(later.WordAt(i), later.words_[i].head, later.wordTable_.HashOf(i), later.words_[i].count);

    // An empty side has no first or last code to compare, and cannot break the order.
    const bool follows = codes_.empty() || later.codes_.empty() ||
                         CodeBefore(codes_.back().code, keys_.back(), later.codes_.front().code, later.keys_.front());
    if (inOrder_ && later.inOrder_ && follows) {
        // Both in order, the later part's first code after this one's last: all of them in order.
        codes_.insert(codes_.end(), later.codes_.begin(), later.codes_.end());
        keys_.insert(keys_.end(), later.keys_.begin(), later.keys_.end());
        // The blocks change hands without their bytes moving, so the entries just copied still
        // find their texts.
        codeText_.Append(std::move(later.codeText_));
        return;
    }
    // From here on this builder counts as out of order, even if its own codes were in order until
    // now.
    IndexCodes();
    for (std::size_t i = 0; i < later.codes_.size(); ++i) {
        const CodeLabel& entry = later.codes_[i];
        const auto fresh = static_cast<std::uint32_t>(codes_.size());
        const std::uint32_t found = codeTable_.FindOrAdd(HashBytes(entry.code), fresh,
                                                         [&](std::uint32_t k) { return codes_[k].code == entry.code; });
        if (found != fresh) continue;
        // Copied: the later part's own texts go with it, most of its codes being met before.
        codes_.push_back({HeldText(codeText_.Keep(entry.code)), HeldText(codeText_.Keep(entry.label))});
        keys_.push_back(later.keys_[i]);
    }
}

std::shared_ptr<const BaseVocabulary::Data> VocabularyBuilder::Finish() {
    auto data = std::make_shared<BaseVocabulary::Data>();
    std::vector<std::uint32_t> order(words_.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<std::uint32_t>(i);
    // Indices are sorted rather than entries, as WordAt needs words_ and wordBytes_ left as they
    // are: for FRACTURE then AVC, order becomes 1, 0.
    std::sort(order.begin(), order.end(), [this](std::uint32_t a, std::uint32_t b) { return WordAt(a) < WordAt(b); });
    data->words.reserve(order.size());
    for (const std::uint32_t i : order) data->words.push_back({std::string(WordAt(i)), words_[i].count});
    codes_.shrink_to_fit();
    data->codes = std::move(codes_);
    data->codeText = std::move(codeText_);
    data->Index(keys_, inOrder_);
    return data;
}

}  // namespace talvane::suggest
