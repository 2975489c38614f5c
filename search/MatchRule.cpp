/*
 * Turns the six query fields into at most two groups of terms, tests lines against them, and finds
 * the places in a block worth testing. Terms are defaulted, folded if asked and deduplicated once,
 * when the rule is built. A block search then follows one term per group, chosen from a sample of
 * the first block, and merges the hits into increasing positions. The rule must outlive its block
 * searches, which point into its groups.
 */
#include "MatchRule.h"

#include <algorithm>
#include <tuple>

#include "Cp1252.h"

namespace talvane {

namespace {

constexpr std::size_t npos = std::string_view::npos;
// Bytes of the block folded at a time when the rule folds.
constexpr std::size_t kFoldWindow = 256 * 1024;

// An empty term fails the whole group, although find would report it at position 0.
bool AllOccur(const std::vector<std::string>& terms, std::string_view line) {
    return std::all_of(terms.begin(), terms.end(),
                       [&](const std::string& term) { return !term.empty() && line.find(term) != npos; });
}

}  // namespace

std::string UpperAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return out;
}

SearchTerms SearchTerms::FromFields(const QueryFields& fields) {
    SearchTerms t;
    t.T1 = UpperAscii(fields[0]);
    t.T2 = UpperAscii(fields[1]);
    t.T3 = UpperAscii(fields[2]);
    t.T4 = UpperAscii(fields[3]);
    t.T5 = UpperAscii(fields[4]);
    t.T6 = UpperAscii(fields[5]);
    // The order lets a default travel down the chain: A with two empty fields becomes A, A, A. T1
    // and T4 have no default, so a group whose first field is empty stays out even if its others
    // are filled.
    if (t.T2.empty()) t.T2 = t.T1;
    if (t.T3.empty()) t.T3 = t.T2;
    if (t.T5.empty()) t.T5 = t.T4;
    if (t.T6.empty()) t.T6 = t.T5;
    return t;
}

MatchRule::MatchRule(const SearchTerms& terms, Folding folding) : folding_(folding) {
    for (const auto& [first, second, third] :
         {std::tie(terms.T1, terms.T2, terms.T3), std::tie(terms.T4, terms.T5, terms.T6)}) {
        if (first.empty()) continue;
        std::vector<std::string> distinct;
        for (const std::string* given : {&first, &second, &third}) {
            // Folding comes before the comparison, so terms that differ only in accents collapse
            // into one.
            const std::string term = folding == Folding::Accents ? cp1252::Fold(*given) : *given;
            if (std::find(distinct.begin(), distinct.end(), term) == distinct.end()) distinct.push_back(term);
        }
        for (const std::string& term : distinct) longestTerm_ = std::max(longestTerm_, term.size());
        groups_.push_back(Group{std::move(distinct), {}, 0});
    }
    // The finders look at the groups' own copies of the terms, which no longer move.
    for (Group& group : groups_) {
        for (const std::string& term : group.distinctTerms) group.finders.emplace_back(term);
    }
}

void MatchRule::ChooseScannedTerms(std::string_view sample) const {
    scannedTermsChosen_ = true;
    constexpr std::size_t kSampleSize = std::size_t{64} << 10;
    sample = sample.substr(0, kSampleSize);
    std::string folded;
    if (folding_ == Folding::Accents) {
        folded.assign(sample);
        cp1252::FoldInPlace(folded.data(), folded.size());
        sample = folded;
    }
    for (Group& group : groups_) {
        std::size_t fewest = npos;
        for (std::size_t i = 0; i < group.finders.size(); ++i) {
            std::size_t count = 0;
            // Counting stops once a term reaches the lowest count so far, as it can no longer win:
            // after a term seen 3 times, the next is given up at 3. A tie keeps the earlier term.
            for (std::size_t at = group.finders[i].Find(sample, 0); at != npos && count < fewest;
                 at = group.finders[i].Find(sample, at + 1)) {
                ++count;
            }
            if (count < fewest) {
                fewest = count;
                group.scanned = i;
            }
        }
    }
}

bool MatchRule::Matches(std::string_view line) const {
    std::string_view compared = line;
    if (folding_ == Folding::Accents) {
        // Its capacity is reused from line to line, and concurrent calls on different threads do
        // not share it.
        thread_local std::string folded;
        folded.assign(line);
        cp1252::FoldInPlace(folded.data(), folded.size());
        compared = folded;
    }
    for (const Group& group : groups_) {
        if (AllOccur(group.distinctTerms, compared)) return true;
    }
    return false;
}

MatchRule::Candidates::Candidates(const MatchRule& rule, std::string_view block) : rule_(rule), block_(block) {
    if (!rule.scannedTermsChosen_) rule.ChooseScannedTerms(block);
    for (const Group& group : rule.groups_) {
        pending_.push_back({&group.finders[group.scanned], group.distinctTerms[group.scanned].size(),
                            group.distinctTerms.size() == 1, npos, false});
    }
    if (rule.folding_ == Folding::Accents) FoldWindowAt(0);
}

void MatchRule::Candidates::FoldWindowAt(std::size_t start) {
    windowStart_ = std::min(start, block_.size());
    // A window holds any first term twice over, so that each window moves the scan on.
    const std::size_t size = std::min(std::max(kFoldWindow, 2 * rule_.longestTerm_), block_.size() - windowStart_);
    window_.assign(block_.substr(windowStart_, size));
    cp1252::FoldInPlace(window_.data(), window_.size());
    const std::size_t end = windowStart_ + size;
    // At the block's end every hit is whole; before it, a term starting in the last
    // (longest term - 1) bytes may run on past the window.
    const std::size_t overlap = rule_.longestTerm_ > 0 ? rule_.longestTerm_ - 1 : 0;
    // With a 262144-byte window at 0 and a longest term of 5, safeEnd_ is 262140: a term starting
    // at 262139 still ends inside the window. The max keeps safeEnd_ beyond the window's start, so
    // the scan advances.
    safeEnd_ = end == block_.size() ? end : std::max(windowStart_ + 1, end - std::min(overlap, size - 1));
    for (Pending& p : pending_) p.known = false;
}

std::size_t MatchRule::Candidates::NextFolded(std::size_t from) {
    for (;;) {
        if (from >= safeEnd_ && safeEnd_ < block_.size()) FoldWindowAt(std::max(from, safeEnd_));
        std::size_t next = npos;
        for (Pending& p : pending_) {
            if (!p.known || (p.hit != npos && p.hit < from)) {
                const std::size_t at = from > windowStart_ ? from - windowStart_ : 0;
                const std::size_t hit = p.finder->Find(window_, at);
                // A hit from safeEnd_ on is dropped, not lost: the next window starts there and
                // finds it again.
                p.hit = hit == npos || windowStart_ + hit >= safeEnd_ ? npos : windowStart_ + hit;
                p.known = true;
            }
            next = std::min(next, p.hit);
        }
        if (next != npos || safeEnd_ >= block_.size()) return next;
        from = std::max(from, safeEnd_);
    }
}

// For a 20-byte line at 100, a 5-byte lone term hit at 112 ends at 117, within 120, which settles
// it. Otherwise the full test decides.
bool MatchRule::Candidates::Matches(std::string_view line, std::size_t start) const {
    for (const Pending& p : pending_) {
        // A group of one term whose term was found whole inside the line: it matches.
        if (p.termAlone && p.known && p.hit != npos && p.hit >= start && p.hit + p.termLength <= start + line.size())
            return true;
    }
    return rule_.Matches(line);
}

// Successive calls must not lower from, since remembered hits are reused. With hits at 50 and 900,
// Next(60) searches again only for the first; a term with no hit left stays npos, which spares
// repeated scans to the block's end.
std::size_t MatchRule::Candidates::Next(std::size_t from) {
    if (rule_.folding_ == Folding::Accents) return NextFolded(from);
    std::size_t next = npos;
    for (Pending& p : pending_) {
        // A hit found earlier stays good until the scan has moved past it.
        if (!p.known || (p.hit != npos && p.hit < from)) {
            p.hit = p.finder->Find(block_, from);
            p.known = true;
        }
        next = std::min(next, p.hit);
    }
    return next;
}

}  // namespace talvane
