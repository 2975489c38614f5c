#include "BaseVocabulary.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include <unistd.h>

#include "BaseVocabularyData.h"
#include "BlockSource.h"
#include "Cp1252.h"
#include "DotlessOrder.h"
#include "MappedFile.h"
#include "OpenBlockSource.h"
#include "SpellingFilter.h"
#include "VocabularyBuilder.h"
#include "VocabularyParts.h"
#include "WordLetters.h"
#include "WorkerCount.h"

namespace talvane {

namespace {

using suggest::kLongestWord;

constexpr std::size_t kReadBlockSize = std::size_t{1} << 20;
// A base is mapped and read by one thread for each this many bytes, up to one a processor, from
// two such shares on. A vocabulary costs some nanoseconds a byte to build (a search, a tenth of
// one), so threads pay for their start (tens of microseconds each) and for the merging of their
// word tables (each holds most of the base's words) on bases far smaller than a search needs.
constexpr std::size_t kBytesByThread = std::size_t{512} << 10;

std::shared_ptr<const BaseVocabulary::Data> FromBlocks(BlockSource& source) {
    suggest::VocabularyBuilder builder;
    std::string_view block;
    while (source.NextBlock(block)) builder.AddLines(block);
    return builder.Finish();
}

std::string Unreadable(const std::string& fileName, const std::string& why) {
    return "impossible de lire « " + fileName + " » : " + why;
}

}  // namespace

void BaseVocabulary::Data::Index(const std::vector<std::uint64_t>& dotlessKeys, bool codesInOrder) {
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
        const std::string_view code = entry.code;
        if (code.size() > 3) {
            if (code[3] == '.')
                ++withDot;
            else if (code.find('.') == std::string_view::npos)
                ++withoutDot;
        }
    }
    withCodeDots = withDot > withoutDot;

    byDotless.resize(codes.size());
    for (std::size_t i = 0; i < codes.size(); ++i) byDotless[i] = static_cast<std::uint32_t>(i);
    // A base is most often written in the order of its codes already: then so is byDotless.
    if (codesInOrder) return;
    // Sorted by the keys first, most codes being no longer than eight dotless bytes.
    std::vector<std::pair<std::uint64_t, std::uint32_t>> keyed(codes.size());
    for (std::size_t i = 0; i < codes.size(); ++i) keyed[i] = {dotlessKeys[i], static_cast<std::uint32_t>(i)};
    std::sort(keyed.begin(), keyed.end(), [&](const auto& a, const auto& b) {
        if (a.first != b.first) return a.first < b.first;
        const int order = suggest::CompareDotless(codes[a.second].code, codes[b.second].code);
        return order != 0 ? order < 0 : a.second < b.second;
    });
    for (std::size_t i = 0; i < keyed.size(); ++i) byDotless[i] = keyed[i].second;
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
    BaseVocabulary vocabulary;
    const OpenedFile file = OpenBaseFile(fileName);
    if (file.fd < 0) {
        reason = Unreadable(fileName, file.reason);
        return std::nullopt;
    }
    // The vocabulary's own measure of what pays: a thread for each kBytesByThread of the base, on
    // the processors the process may use.
    const std::size_t threads = std::min<std::size_t>(UsableProcessors(), file.size / kBytesByThread);
    if (threads >= 2) {
        MappedFile mapping;
        const bool mapped = mapping.Map(file.fd, file.size);
        ::close(file.fd);
        if (mapped) {
            vocabulary.data_ = suggest::VocabularyInParts(mapping.Bytes(), static_cast<unsigned>(threads));
            if (mapping.Shrunk()) {
                reason = Unreadable(fileName, kShrunkWhileReadReason);
                return std::nullopt;
            }
            return vocabulary;
        }
    } else {
        ::close(file.fd);
    }

    // A smaller one (or one the system would not map) is read through one buffer: what is read is
    // copied into the vocabulary, so a base of any size costs its words and codes and one block;
    // filling a fresh mapping page by page also costs more than reading the same bytes.
    SourceSettings reading;
    reading.blockSize = kReadBlockSize;
    reading.access = SourceSettings::Access::ReadOnly;
    OpenedSource opened = OpenBlockSource(fileName, reading);
    if (!opened.blocks) {
        reason = Unreadable(fileName, opened.reason);
        return std::nullopt;
    }
    vocabulary.data_ = FromBlocks(*opened.blocks);
    if (opened.blocks->Failed()) {
        reason = Unreadable(fileName, opened.blocks->Error());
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
    bytes += data_->codes.capacity() * sizeof(CodeLabel) + data_->codeText.Held();
    bytes += data_->byDotless.capacity() * sizeof(std::uint32_t);
    bytes += data_->spellingKeys.capacity() * sizeof(suggest::SpellingKey);
    return bytes;
}

}  // namespace talvane
