#include "MatchRule.h"

#include <algorithm>
#include <tuple>

namespace talvane {

namespace {

constexpr std::size_t npos = std::string_view::npos;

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
    if (t.T2.empty()) t.T2 = t.T1;
    if (t.T3.empty()) t.T3 = t.T2;
    if (t.T5.empty()) t.T5 = t.T4;
    if (t.T6.empty()) t.T6 = t.T5;
    return t;
}

MatchRule::MatchRule(const SearchTerms& terms) {
    for (const auto& [first, second, third] :
         {std::tie(terms.T1, terms.T2, terms.T3), std::tie(terms.T4, terms.T5, terms.T6)}) {
        if (first.empty()) continue;
        std::vector<std::string> distinct;
        for (const std::string* term : {&first, &second, &third}) {
            if (std::find(distinct.begin(), distinct.end(), *term) == distinct.end()) distinct.push_back(*term);
        }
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
    for (Group& group : groups_) {
        std::size_t fewest = npos;
        for (std::size_t i = 0; i < group.finders.size(); ++i) {
            std::size_t count = 0;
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
    for (const Group& group : groups_) {
        const bool all = std::all_of(group.distinctTerms.begin(), group.distinctTerms.end(),
                                     [&](const std::string& term) { return !term.empty() && line.find(term) != npos; });
        if (all) return true;
    }
    return false;
}

MatchRule::Candidates::Candidates(const MatchRule& rule, std::string_view block) : rule_(rule), block_(block) {
    if (!rule.scannedTermsChosen_) rule.ChooseScannedTerms(block);
    for (const Group& group : rule.groups_) {
        pending_.push_back({&group.finders[group.scanned], group.distinctTerms[group.scanned].size(),
                            group.distinctTerms.size() == 1, npos, false});
    }
}

bool MatchRule::Candidates::Matches(std::string_view line, std::size_t start) const {
    for (const Pending& p : pending_) {
        // A group of one term whose term was found whole inside the line: it matches.
        if (p.termAlone && p.known && p.hit != npos && p.hit >= start && p.hit + p.termLength <= start + line.size())
            return true;
    }
    return rule_.Matches(line);
}

std::size_t MatchRule::Candidates::Next(std::size_t from) {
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
