#include "BaseVocabulary.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "BaseVocabularyData.h"
#include "BlockSource.h"
#include "Cp1252.h"
#include "DotlessOrder.h"
#include "LineParts.h"
#include "LineRules.h"
#include "OpenBlockSource.h"
#include "SpellingFilter.h"
#include "WordLetters.h"

namespace talvane {

namespace {

using suggest::kLongestWord;

constexpr std::size_t kReadBlockSize = std::size_t{1} << 20;

// A table of distinct keys by open addressing, the keys held by the caller's entries: the
// building of a vocabulary looks each word and each code up once, so the look-up is kept to a
// hash, a probe or two and one comparison, in slots small enough to stay in the cache.
class KeyTable {
public:
    KeyTable() : slots_(1024) {}

    // The index given to `key` when it was first added, or `fresh` (recorded for it) when the
    // table did not hold it. `hash` is HashBytes(key); `keyOf(index)` gives an entry's key.
    template <typename KeyOf>
    std::uint32_t FindOrAdd(std::string_view key, std::uint64_t hash, std::uint32_t fresh, const KeyOf& keyOf) {
        const std::size_t mask = slots_.size() - 1;
        const auto tag = static_cast<std::uint32_t>(hash >> 32);
        for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
            Slot& slot = slots_[i];
            if (slot.index == kEmpty) {
                // Grown before the new key goes in: the entries are all there to be hashed again.
                if (++used_ * 2 > slots_.size()) {
                    Grow(keyOf);
                    Place(hash, {tag, fresh});
                } else {
                    slot = {tag, fresh};
                }
                return fresh;
            }
            if (slot.tag == tag && keyOf(slot.index) == key) return slot.index;
        }
    }

private:
    static constexpr std::uint32_t kEmpty = UINT32_MAX;
    struct Slot {
        std::uint32_t tag = 0;  // the hash's high half
        std::uint32_t index = kEmpty;
    };

    template <typename KeyOf>
    void Grow(const KeyOf& keyOf);
    void Place(std::uint64_t hash, Slot slot) {
        const std::size_t mask = slots_.size() - 1;
        std::size_t i = hash & mask;
        while (slots_[i].index != kEmpty) i = (i + 1) & mask;
        slots_[i] = slot;
    }

    std::vector<Slot> slots_;
    std::size_t used_ = 0;
};

// FNV-1a over the bytes, then mixed as MurmurHash3 ends: the table takes the low bits.
constexpr std::uint64_t kHashSeed = 0xCBF29CE484222325ULL;
constexpr std::uint64_t kHashPrime = 0x100000001B3ULL;

std::uint64_t Mixed(std::uint64_t hash) {
    hash ^= hash >> 33;
    hash *= 0xFF51AFD7ED558CCDULL;
    return hash ^ (hash >> 33);
}

std::uint64_t HashBytes(std::string_view bytes) {
    std::uint64_t hash = kHashSeed;
    for (const char c : bytes) hash = (hash ^ static_cast<unsigned char>(c)) * kHashPrime;
    return Mixed(hash);
}

template <typename KeyOf>
void KeyTable::Grow(const KeyOf& keyOf) {
    std::vector<Slot> smaller(slots_.size() * 2);
    std::swap(smaller, slots_);
    for (const Slot& slot : smaller)
        if (slot.index != kEmpty) Place(HashBytes(keyOf(slot.index)), slot);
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
        std::vector<std::uint32_t> order(words_.size());
        for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<std::uint32_t>(i);
        std::sort(order.begin(), order.end(),
                  [this](std::uint32_t a, std::uint32_t b) { return WordAt(a) < WordAt(b); });
        data->words.reserve(order.size());
        for (const std::uint32_t i : order) data->words.push_back({std::string(WordAt(i)), words_[i].count});
        data->codes = std::move(codes_);
        data->Index();
        return data;
    }

private:
    void AddLine(std::string_view line) {
        std::string_view code, label;
        SplitLine(line, code, label);
        code = Trimmed(code);
        if (!code.empty() && IsNewCode(code)) codes_.push_back({std::string(code), std::string(label)});
        AddWords(label);
    }

    auto CodeOf() const {
        return [this](std::uint32_t i) -> std::string_view { return codes_[i].code; };
    }

    // Whether no earlier line gave this code. A base written in the order of its codes needs no
    // look-up: a code that comes after every earlier one in the dotless order is new. From the
    // first code out of that order on, the codes are looked up in a table.
    bool IsNewCode(std::string_view code) {
        if (inOrder_) {
            if (codes_.empty() || CodeBefore(codes_.back().code, code)) return true;
            inOrder_ = false;
            for (std::size_t i = 0; i < codes_.size(); ++i) {
                const std::string& known = codes_[i].code;
                codeTable_.FindOrAdd(known, HashBytes(known), static_cast<std::uint32_t>(i), CodeOf());
            }
        }
        const auto fresh = static_cast<std::uint32_t>(codes_.size());
        return codeTable_.FindOrAdd(code, HashBytes(code), fresh, CodeOf()) == fresh;
    }

    void AddWords(std::string_view label) {
        const auto* p = reinterpret_cast<const unsigned char*>(label.data());
        const unsigned char* const end = p + label.size();
        while (p < end) {
            while (p < end && !suggest::IsWordLetter(*p)) ++p;
            const unsigned char* const start = p;
            std::uint64_t hash = kHashSeed;
            while (p < end && suggest::IsWordLetter(*p)) {
                const unsigned char raised = suggest::UpperLetter(*p);
                const auto length = static_cast<std::size_t>(p - start);
                if (length < kLongestWord) word_[length] = static_cast<char>(raised);
                hash = (hash ^ raised) * kHashPrime;
                ++p;
            }
            const auto length = static_cast<std::size_t>(p - start);
            if (length >= 2 && length <= kLongestWord) AddWord(std::string_view(word_, length), hash);
        }
    }

    void AddWord(std::string_view word, std::uint64_t hash) {
        const auto fresh = static_cast<std::uint32_t>(words_.size());
        const std::uint32_t found =
            wordTable_.FindOrAdd(word, Mixed(hash), fresh, [this](std::uint32_t i) { return WordAt(i); });
        if (found == fresh) {
            words_.push_back(
                {static_cast<std::uint32_t>(wordBytes_.size()), static_cast<std::uint32_t>(word.size()), 1});
            wordBytes_ += word;
        } else {
            ++words_[found].count;
        }
    }

    std::string_view WordAt(std::uint32_t i) const { return {wordBytes_.data() + words_[i].offset, words_[i].length}; }

    // The words met so far, their bytes one after the other in wordBytes_: a look-up reads few
    // cache lines.
    struct WordEntry {
        std::uint32_t offset;
        std::uint32_t length;
        std::int64_t count;
    };
    std::vector<WordEntry> words_;
    std::string wordBytes_;
    std::vector<CodeLabel> codes_;
    KeyTable wordTable_;
    KeyTable codeTable_;
    // Whether `a` comes before `b` read without their dots, and as written when those are equal:
    // the order a base's codes usually follow (S72, S72.0, S72.00, S72.1).
    static bool CodeBefore(std::string_view a, std::string_view b) {
        const int order = suggest::CompareDotless(a, b);
        return order != 0 ? order < 0 : a < b;
    }

    bool inOrder_ = true;  // every code so far came after the one before in the dotless order
    char word_[kLongestWord]{};
};

std::shared_ptr<const BaseVocabulary::Data> FromBlocks(BlockSource& source) {
    VocabularyBuilder builder;
    std::string_view block;
    while (source.NextBlock(block)) builder.AddBlock(block);
    return builder.Finish();
}

}  // namespace

void BaseVocabulary::Data::Index() {
    spellingKeys.reserve(words.size());
    for (const WordCount& w : words) {
        spellingKeys.push_back(suggest::SpellingKeyOf(w.word));
        if (!accents && cp1252::HasAccentedLetter(w.word)) accents = true;
    }
    std::size_t joinedSize = 0;
    for (const WordCount& w : words) joinedSize += w.word.size() + 1;
    joined.reserve(joinedSize);
    for (const WordCount& w : words) {
        joined += w.word;
        joined += '\n';
    }

    std::size_t withDot = 0, withoutDot = 0;
    for (const CodeLabel& entry : codes) {
        const std::string& code = entry.code;
        if (code.size() > 3) {
            if (code[3] == '.')
                ++withDot;
            else if (code.find('.') == std::string::npos)
                ++withoutDot;
        }
    }
    withCodeDots = withDot > withoutDot;

    byDotless.resize(codes.size());
    for (std::size_t i = 0; i < codes.size(); ++i) byDotless[i] = static_cast<std::uint32_t>(i);
    auto before = [this](std::uint32_t a, std::uint32_t b) {
        const int order = suggest::CompareDotless(codes[a].code, codes[b].code);
        return order != 0 ? order < 0 : a < b;
    };
    // A base is most often written in the order of its codes already.
    if (!std::is_sorted(byDotless.begin(), byDotless.end(), before)) {
        // Sorted by the first eight dotless bytes as one number first, most codes being no longer.
        std::vector<std::pair<std::uint64_t, std::uint32_t>> keyed(codes.size());
        for (std::size_t i = 0; i < codes.size(); ++i) {
            std::uint64_t key = 0;
            int taken = 0;
            for (const char c : codes[i].code) {
                if (c == '.') continue;
                key = key << 8 | static_cast<unsigned char>(c);
                if (++taken == 8) break;
            }
            // Shorter forms padded with zero bytes: "S72" before "S720". A code of dots alone is 0.
            if (taken > 0 && taken < 8) key <<= 8 * (8 - taken);
            keyed[i] = {key, static_cast<std::uint32_t>(i)};
        }
        std::sort(keyed.begin(), keyed.end(), [&](const auto& a, const auto& b) {
            if (a.first != b.first) return a.first < b.first;
            return before(a.second, b.second);
        });
        for (std::size_t i = 0; i < keyed.size(); ++i) byDotless[i] = keyed[i].second;
    }
}

std::pair<std::size_t, std::size_t> BaseVocabulary::Data::DotlessRange(std::string_view prefix, bool whole) const {
    const auto first = std::partition_point(byDotless.begin(), byDotless.end(), [&](std::uint32_t i) {
        return suggest::CompareDotless(codes[i].code, prefix) < 0;
    });
    const auto last = std::partition_point(first, byDotless.end(), [&](std::uint32_t i) {
        return whole ? suggest::CompareDotless(codes[i].code, prefix) == 0
                     : suggest::DotlessStartsWith(codes[i].code, prefix);
    });
    return {static_cast<std::size_t>(first - byDotless.begin()), static_cast<std::size_t>(last - byDotless.begin())};
}

BaseVocabulary BaseVocabulary::FromContent(std::string_view content) {
    MemoryBlockSource source(content);
    BaseVocabulary vocabulary;
    vocabulary.data_ = FromBlocks(source);
    return vocabulary;
}

std::optional<BaseVocabulary> BaseVocabulary::FromFile(const std::string& fileName, std::string& reason) {
    // Read through one buffer, not mapped: what is read is copied into the vocabulary, so a base
    // of any size costs its words and codes and one block; filling a fresh mapping page by page
    // also costs more than reading the same bytes.
    SourceSettings reading;
    reading.blockSize = kReadBlockSize;
    reading.access = SourceSettings::Access::ReadOnly;
    OpenedSource opened = OpenBlockSource(fileName, reading);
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
    std::partial_sort(
        found.begin(), found.begin() + static_cast<std::ptrdiff_t>(kept), found.end(),
        [](const WordCount* a, const WordCount* b) { return a->count != b->count ? a->count > b->count : a < b; });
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
    // Among the codes of one dotless form (S72.0 and S720 in a mixed base), the one written so.
    const auto [first, last] = data_->DotlessRange(code, true);
    for (std::size_t i = first; i < last; ++i) {
        const CodeLabel& entry = data_->ByDotless(i);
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
    bytes += data_->byDotless.capacity() * sizeof(std::uint32_t);
    bytes += data_->spellingKeys.capacity() * sizeof(suggest::SpellingKey);
    return bytes;
}

}  // namespace talvane
