/*
 * Writes the query fields as one line of text, walking them three at a time and leaving out blank
 * fields and groups that hold nothing else.
 */
#include "ReadableQuery.h"

#include <string_view>

#include "Blanks.h"

namespace talvane {

namespace {

constexpr std::size_t kFieldsInGroup = 3;
constexpr std::string_view kTermsApart = " / ";
constexpr std::string_view kGroupsApart = " ou ";

}  // namespace

std::string ReadableQuery(const QueryFields& fields) {
    std::string readable;
    for (std::size_t group = 0; group < fields.size(); group += kFieldsInGroup) {
        std::string terms;
        for (std::size_t i = group; i < group + kFieldsInGroup; ++i) {
            const std::string_view term = TrimmedBlanks(fields[i]);
            if (term.empty()) continue;
            if (!terms.empty()) terms += kTermsApart;
            terms += term;
        }
        if (terms.empty()) continue;
        // Added only once an earlier group has written something, so a query with just the synonym
        // group starts directly with its first term.
        if (!readable.empty()) readable += kGroupsApart;
        readable += terms;
    }
    return readable;
}

}  // namespace talvane
