#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace talvane {

// What changed from one base to another, as the search reads a base (see LineRules.h: a CR ends
// a line, an LF right after it belongs to that line end, a Ctrl-Z ends the content, the last line
// needs no line end). The rules of the comparison:
// - An entry is a line that holds a ';': its code is what comes before the first ';', its label
//   everything after it. Both are compared byte for byte (case, accents and spaces count).
// - A line without ';' (an empty line among them) is no entry: it is compared with nothing, only
//   counted (`otherLines`).
// - A code is paired with the same code of the other base. A code written on several lines of a
//   base is paired occurrence by occurrence: its k-th line in the new base with its k-th line in
//   the old one. A base whose codes are unique is thus compared code by code.
// - A code of the new base without a partner in the old one is added; one of the old base without
//   a partner in the new one is removed; a pair whose labels differ is relabelled. Where a code
//   stands in its base does not count: a base only reordered has no change.
// - A base holding a NUL byte before its end of content is refused: it is no text base.
//
// The consumer is told, in this order: the added and relabelled codes as the new base is read (so
// each of those groups in the new base's order), then the removed ones in the old base's order.
// Nothing is told before both files are known to be readable bases, so that a file refused at
// the start leaves nothing half told. Only the old base's entries are held in memory (their codes
// and labels, and a hash table of the codes); the new one is read in blocks and never held.
class BaseChangeConsumer {
public:
    virtual ~BaseChangeConsumer() = default;
    // The views (Windows-1252 bytes, as in the bases) are valid during the call only. False
    // stops the comparison.
    virtual bool Added(std::string_view code, std::string_view label) = 0;
    virtual bool Relabelled(std::string_view code, std::string_view oldLabel, std::string_view newLabel) = 0;
    virtual bool Removed(std::string_view code, std::string_view label) = 0;
};

struct BaseChangeCounts {
    std::int64_t added = 0;
    std::int64_t removed = 0;
    std::int64_t relabelled = 0;

    bool Any() const { return added != 0 || removed != 0 || relabelled != 0; }
    bool operator==(const BaseChangeCounts&) const = default;
};

struct BaseComparison {
    BaseChangeCounts counts;         // of the changes found (so far, when stopped or failed)
    std::int64_t oldOtherLines = 0;  // the lines without ';' of each base, not compared
    std::int64_t newOtherLines = 0;
    bool stopped = false;  // by the consumer

    // Set when a base could not be compared; the counts are then not those of the bases.
    std::string failedFile;  // the path as given
    int errorNumber = 0;     // the system's; 0 when the content is refused
    std::string reason;      // in French
    bool Failed() const { return !reason.empty(); }
};

// The most bytes the comparison holds: the old base's entries, or the longest line of the new one.
// A larger base is refused with a reason, rather than take the machine's memory.
inline constexpr std::size_t kMostComparedBytes = std::size_t{512} << 20;

// Compares the base `newPath` with the base `oldPath` it follows (the dated copy an import or a
// save kept, say), telling each change to `consumer`; without a consumer only the counts are
// made. Neither file is changed.
BaseComparison CompareBases(const std::string& oldPath, const std::string& newPath,
                            BaseChangeConsumer* consumer = nullptr, std::size_t mostHeld = kMostComparedBytes);

}  // namespace talvane
