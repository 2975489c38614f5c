#include "ExactCandidates.h"

#include <algorithm>

namespace talvane {

ExactCandidates::ExactCandidates(const MatchRule& rule, const ScanPlan& plan, std::string_view block)
    : rule_(rule), plan_(plan), block_(block), hits_(plan.terms.size()) {}

std::size_t ExactCandidates::Next(std::size_t from) {
    std::size_t next = std::string_view::npos;
    for (std::size_t i = 0; i < hits_.size(); ++i) {
        Hit& hit = hits_[i];
        // A hit found earlier stays good until the scan has moved past it.
        if (!hit.known || (hit.at != std::string_view::npos && hit.at < from)) {
            hit.at = plan_.terms[i].finder->Find(block_, from);
            hit.known = true;
        }
        next = std::min(next, hit.at);
    }
    return next;
}

bool ExactCandidates::Matches(std::string_view line, std::size_t start) const {
    for (std::size_t i = 0; i < hits_.size(); ++i) {
        const Hit& hit = hits_[i];
        if (plan_.terms[i].aloneInGroup && hit.known && hit.at != std::string_view::npos && hit.at >= start &&
            hit.at + plan_.terms[i].length <= start + line.size())
            return true;
    }
    return rule_.AnyGroupOccursIn(line);
}

}  // namespace talvane
