/*
 * Turns query fields into groups of terms and decides whether a line holds every term of at least
 * one group. Terms are folded once, in the constructor, and lines as they are examined, so that
 * both sides meet in the same form. PlanFor picks from each group the term to scan for, and its
 * result points into the rule's own finders.
 */
#include "MatchRule.h"

#include <algorithm>
#include <tuple>

#include "Cp1252.h"

namespace talvane {

namespace {

constexpr std::size_t npos = std::string_view::npos;

bool AllOccur(const std::vector<std::string>& terms, std::string_view line) {
    // An empty term counts as absent, though find would report it at 0.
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
    // Filled in this order so that a default passes on: with only T1 = COL, T2 becomes COL, then
    // T3 does too. T1 and T4 get no default, so an empty one leaves its group out even when the
    // group's other fields are filled.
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
            const std::string term = folding == Folding::Accents ? cp1252::Fold(*given) : *given;
            // Compared after folding, since terms that differ as given may fold to the same bytes.
            if (std::find(distinct.begin(), distinct.end(), term) == distinct.end()) distinct.push_back(term);
        }
        groups_.push_back(Group{std::move(distinct), {}});
    }
    // The finders look at the groups' own copies of the terms, which no longer move.
    for (Group& group : groups_) {
        for (const std::string& term : group.distinctTerms) group.finders.emplace_back(term);
    }
}

ScanPlan MatchRule::PlanFor(std::string_view firstBlock) const {
    constexpr std::size_t kSampleSize = std::size_t{64} << 10;
    std::string_view sample = firstBlock.substr(0, kSampleSize);
    std::string folded;
    if (Folds()) {
        folded.assign(sample);
        cp1252::FoldInPlace(folded.data(), folded.size());
        sample = folded;
    }
    ScanPlan plan;
    for (const Group& group : groups_) {
        std::size_t rarest = 0;
        std::size_t fewest = npos;
        for (std::size_t i = 0; i < group.finders.size(); ++i) {
            std::size_t count = 0;
            // Counting stops at the lowest count so far, since the term can no longer win: with 5,
            // 2 and 9 occurrences, the third stops at 2 and the second is kept. A tie keeps the
            // earlier term.
            for (std::size_t at = group.finders[i].Find(sample, 0); at != npos && count < fewest;
                 at = group.finders[i].Find(sample, at + 1)) {
                ++count;
            }
            if (count < fewest) {
                fewest = count;
                rarest = i;
            }
        }
        const std::size_t length = group.distinctTerms[rarest].size();
        plan.terms.push_back({&group.finders[rarest], length, group.distinctTerms.size() == 1});
        plan.longestTerm = std::max(plan.longestTerm, length);
    }
    return plan;
}

bool MatchRule::AnyGroupOccursIn(std::string_view compared) const {
    return std::ranges::any_of(groups_, [&](const Group& group) { return AllOccur(group.distinctTerms, compared); });
}

bool MatchRule::Matches(std::string_view line, std::string& scratch) const {
    if (!Folds()) return AnyGroupOccursIn(line);
    scratch.assign(line);
    cp1252::FoldInPlace(scratch.data(), scratch.size());
    return AnyGroupOccursIn(scratch);
}

}  // namespace talvane
