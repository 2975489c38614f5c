#include "BaseVocabulary.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "BaseVocabularyData.h"
#include "BlockSource.h"
#include "CodeFamily.h"
#include "Cp1252.h"
#include "LineParts.h"
#include "LineRules.h"
#include "OpenBlockSource.h"
#include "SpellingFilter.h"
#include "WordLetters.h"

namespace talvane {

namespace {

using suggest::kLongestWord;

// A table of distinct keys by open addressing, the keys held by the caller's entries: the
// building of a vocabulary looks each word and each code up once, so the look-up is kept to a
// hash, a probe or two and one comparison.
class KeyTable {
public:
    KeyTable() : slots_(1024) {}

    // The index given to `key` when it was first added, or `fresh` (recorded for it) when the
    // table did not hold it; `keyOf(index)` gives an entry's key.
    template <typename KeyOf>
    std::uint32_t FindOrAdd(std::string_view key, std::uint64_t hash, std::uint32_t fresh, const KeyOf& keyOf) {
        std::size_t mask = slots_.size() - 1;
        for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
            Slot& slot = slots_[i];
            if (slot.index == kEmpty) {
                slot = {hash, fresh};
                if (++used_ * 2 > slots_.size()) Grow();
                return fresh;
            }
            if (slot.hash == hash && keyOf(slot.index) == key) return slot.index;
        }
    }

private:
    static constexpr std::uint32_t kEmpty = UINT32_MAX;
    struct Slot {
        std::uint64_t hash = 0;
        std::uint32_t index = kEmpty;
    };

    void Grow() {
        std::vector<Slot> larger(slots_.size() * 2);
        const std::size_t mask = larger.size() - 1;
        for (const Slot& slot : slots_) {
            if (slot.index == kEmpty) continue;
            std::size_t i = slot.hash & mask;
            while (larger[i].index != kEmpty) i = (i + 1) & mask;
            larger[i] = slot;
        }
        slots_ = std::move(larger);
    }

    std::vector<Slot> slots_;
    std::size_t used_ = 0;
};

std::uint64_t HashBytes(std::string_view bytes) {
    std::uint64_t h = 0x9E3779B97F4A7C15ULL ^ bytes.size();
    for (const char c : bytes) h = (h ^ static_cast<unsigned char>(c)) * 0x100000001B3ULL;
    return h ^ (h >> 29);
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

// Gathers the words and codes of a base's lines, handed over in blocks of whole lines.
class VocabularyBuilder {
public:
    void AddBlock(std::string_view block) {
        std::size_t pos = 0;
        while (pos < block.size()) {
            const std::size_t end = lines::FindLineEnd(block, pos);
            const std::size_t lineEnd = end == lines::npos ? block.size() : end;
            AddLine(block.substr(pos, lineEnd - pos));
            if (end == lines::npos) break;
            pos = lines::SkipLineEnd(block, end);
        }
    }

    std::shared_ptr<const BaseVocabulary::Data> Finish() {
        auto data = std::make_shared<BaseVocabulary::Data>();
        std::sort(words_.begin(), words_.end(),
                  [](const WordCount& a, const WordCount& b) { return a.word < b.word; });
        data->words = std::move(words_);
        data->codes = std::move(codes_);
        data->Index();
        return data;
    }

private:
    void AddLine(std::string_view line) {
        std::string_view code, label;
        SplitLine(line, code, label);
        code = Trimmed(code);
        if (!code.empty()) {
            const auto fresh = static_cast<std::uint32_t>(codes_.size());
            const std::uint32_t found = codeTable_.FindOrAdd(
                code, HashBytes(code), fresh, [this](std::uint32_t i) -> std::string_view { return codes_[i].code; });
            if (found == fresh) codes_.push_back({std::string(code), std::string(label)});
        }
        AddWords(label);
    }

    void AddWords(std::string_view label) {
        std::size_t i = 0;
        const std::size_t n = label.size();
        while (i < n) {
            while (i < n && !suggest::IsWordLetter(static_cast<unsigned char>(label[i]))) ++i;
            std::size_t length = 0;
            while (i < n && suggest::IsWordLetter(static_cast<unsigned char>(label[i]))) {
                if (length < kLongestWord)
                    word_[length] = static_cast<char>(suggest::UpperLetter(static_cast<unsigned char>(label[i])));
                ++length;
                ++i;
            }
            if (length >= 2 && length <= kLongestWord) AddWord(std::string_view(word_, length));
        }
    }

    void AddWord(std::string_view word) {
        const auto fresh = static_cast<std::uint32_t>(words_.size());
        const std::uint32_t found = wordTable_.FindOrAdd(
            word, HashBytes(word), fresh, [this](std::uint32_t i) -> std::string_view { return words_[i].word; });
        if (found == fresh)
            words_.push_back({std::string(word), 1});
        else
            ++words_[found].count;
    }

    std::vector<WordCount> words_;
    std::vector<CodeLabel> codes_;
    KeyTable wordTable_;
    KeyTable codeTable_;
    char word_[kLongestWord];
};

std::shared_ptr<const BaseVocabulary::Data> FromBlocks(BlockSource& source) {
    VocabularyBuilder builder;
    const std::optional<std::string_view> lasting = source.LastingContent();
    std::string_view block;
    while (source.NextBlock(block)) {
        builder.AddBlock(block);
        // What was read is copied into the vocabulary: the pages of a mapped base go back, so
        // that a large base costs no more than its words and codes.
        if (lasting) source.Release(static_cast<std::size_t>(block.data() - lasting->data()), block.size());
    }
    return builder.Finish();
}

}  // namespace

void BaseVocabulary::Data::Index() {
    spellingKeys.reserve(words.size());
    for (const WordCount& w : words) {
        spellingKeys.push_back({suggest::SpellingLetterSet(w.word), static_cast<std::uint32_t>(w.word.size())});
        if (!accents && cp1252::HasAccentedLetter(w.word)) accents = true;
    }
    std::size_t joinedSize = 0;
    for (const WordCount& w : words) joinedSize += w.word.size() + 1;
    joined.reserve(joinedSize);
    for (const WordCount& w : words) {
        joined += w.word;
        joined += '\n';
    }

    dotless.reserve(codes.size());
    std::size_t withDot = 0, withoutDot = 0;
    for (std::size_t i = 0; i < codes.size(); ++i) {
        const std::string& code = codes[i].code;
        dotless.push_back({DotlessCode(code), static_cast<std::uint32_t>(i)});
        if (code.size() > 3) {
            if (code[3] == '.')
                ++withDot;
            else if (code.find('.') == std::string::npos)
                ++withoutDot;
        }
    }
    withCodeDots = withDot > withoutDot;
    std::sort(dotless.begin(), dotless.end(), [](const DotlessEntry& a, const DotlessEntry& b) {
        return a.dotless != b.dotless ? a.dotless < b.dotless : a.index < b.index;
    });
}

std::pair<std::size_t, std::size_t> BaseVocabulary::Data::DotlessRange(std::string_view prefix) const {
    const auto first = std::lower_bound(dotless.begin(), dotless.end(), prefix,
                                        [](const DotlessEntry& e, std::string_view key) { return e.dotless < key; });
    const auto last = std::partition_point(
        first, dotless.end(), [prefix](const DotlessEntry& e) { return std::string_view(e.dotless).starts_with(prefix); });
    return {static_cast<std::size_t>(first - dotless.begin()), static_cast<std::size_t>(last - dotless.begin())};
}

BaseVocabulary BaseVocabulary::FromContent(std::string_view content) {
    MemoryBlockSource source(content);
    BaseVocabulary vocabulary;
    vocabulary.data_ = FromBlocks(source);
    return vocabulary;
}

std::optional<BaseVocabulary> BaseVocabulary::FromFile(const std::string& fileName, std::string& reason) {
    OpenedSource opened = OpenBlockSource(fileName);
    if (!opened.blocks) {
        reason = "impossible de lire « " + fileName + " » : " + opened.reason;
        return std::nullopt;
    }
    BaseVocabulary vocabulary;
    vocabulary.data_ = FromBlocks(*opened.blocks);
    if (opened.blocks->Failed()) {
        reason = "impossible de lire « " + fileName + " » : " + opened.blocks->Error();
        return std::nullopt;
    }
    return vocabulary;
}

bool BaseVocabulary::Empty() const { return !data_ || (data_->words.empty() && data_->codes.empty()); }

std::span<const WordCount> BaseVocabulary::Words() const {
    if (!data_) return {};
    return data_->words;
}

std::int64_t BaseVocabulary::CountOf(std::string_view word) const {
    if (!data_) return 0;
    const auto& words = data_->words;
    const auto it = std::lower_bound(words.begin(), words.end(), word,
                                     [](const WordCount& w, std::string_view key) { return w.word < key; });
    return it != words.end() && it->word == word ? it->count : 0;
}

bool BaseVocabulary::InsideSomeWord(std::string_view fragment) const {
    if (!data_ || data_->words.empty() || fragment.size() > kLongestWord) return false;
    if (fragment.empty()) return true;
    // Words are letters only: a fragment holding anything else (the joining line feed too)
    // stands in none.
    if (!suggest::AllWordLetters(fragment)) return false;
    const std::string& joined = data_->joined;
    return ::memmem(joined.data(), joined.size(), fragment.data(), fragment.size()) != nullptr;
}

std::vector<WordCount> BaseVocabulary::WordsStartingWith(std::string_view prefix, std::size_t limit) const {
    std::vector<WordCount> out;
    if (!data_ || limit == 0) return out;
    const auto& words = data_->words;
    const auto first = std::lower_bound(words.begin(), words.end(), prefix,
                                        [](const WordCount& w, std::string_view key) { return w.word < key; });
    // The words beginning with the prefix are those from `first` up to the first word that is
    // greater than every word beginning so.
    const auto last = std::partition_point(
        first, words.end(), [prefix](const WordCount& w) { return std::string_view(w.word).starts_with(prefix); });
    std::vector<const WordCount*> found;
    found.reserve(static_cast<std::size_t>(last - first));
    for (auto it = first; it != last; ++it) found.push_back(&*it);
    const std::size_t kept = std::min(limit, found.size());
    // Equal counts keep the byte order: the words are sorted so, and the pointers with them.
    std::partial_sort(found.begin(), found.begin() + static_cast<std::ptrdiff_t>(kept), found.end(),
                      [](const WordCount* a, const WordCount* b) {
                          return a->count != b->count ? a->count > b->count : a < b;
                      });
    out.reserve(kept);
    for (std::size_t i = 0; i < kept; ++i) out.push_back(*found[i]);
    return out;
}

std::span<const CodeLabel> BaseVocabulary::Codes() const {
    if (!data_) return {};
    return data_->codes;
}

const CodeLabel* BaseVocabulary::FindCode(std::string_view code) const {
    if (!data_) return nullptr;
    const std::string dotless = DotlessCode(code);
    const auto& index = data_->dotless;
    auto it = std::lower_bound(index.begin(), index.end(), std::string_view(dotless),
                               [](const Data::DotlessEntry& e, std::string_view key) { return e.dotless < key; });
    for (; it != index.end() && it->dotless == dotless; ++it) {
        const CodeLabel& entry = data_->codes[it->index];
        if (entry.code == code) return &entry;
    }
    return nullptr;
}

bool BaseVocabulary::WritesCodesWithDot() const { return data_ && data_->withCodeDots; }

bool BaseVocabulary::WritesAccents() const { return data_ && data_->accents; }

std::size_t BaseVocabulary::MemoryBytes() const {
    if (!data_) return 0;
    auto heap = [](const std::string& s) { return s.capacity() > 15 ? s.capacity() + 1 : 0; };
    std::size_t bytes = sizeof(Data) + data_->joined.capacity();
    bytes += data_->words.capacity() * sizeof(WordCount);
    for (const WordCount& w : data_->words) bytes += heap(w.word);
    bytes += data_->codes.capacity() * sizeof(CodeLabel);
    for (const CodeLabel& c : data_->codes) bytes += heap(c.code) + heap(c.label);
    bytes += data_->dotless.capacity() * sizeof(Data::DotlessEntry);
    for (const Data::DotlessEntry& e : data_->dotless) bytes += heap(e.dotless);
    return bytes;
}

}  // namespace talvane
