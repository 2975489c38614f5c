/*
 * Builds the printed list as one string of Windows-1252 bytes: the heading lines first, then the
 * three groups in a fixed order. Codes, labels, names and filter are appended as they come, with
 * no conversion, so the caller must hand over names and filter in that encoding already.
 */
#include "ChangesReport.h"

#include "ChangeListModel.h"

namespace talvane {

namespace {

// The fixed texts, in Windows-1252 (0xE9 is é). The literals are split after each escape so that
// a following letter a-f is not read as part of it.
constexpr std::string_view kTitle = "- Talvane : changements d'une base -";
constexpr std::string_view kOld = "Ancienne base : ";
constexpr std::string_view kNew = "Nouvelle base : ";
constexpr std::string_view kFilter = "Filtre : ";
constexpr std::string_view kAdded = "Nouveaux : ";
constexpr std::string_view kRemoved =
    "Supprim\xE9"
    "s : ";
constexpr std::string_view kRelabelled =
    "Libell\xE9"
    "s modifi\xE9"
    "s : ";
// The indent sets the new label under the old one.
constexpr std::string_view kBecomes = "    devient : ";
constexpr std::string_view kLineEnd = "\r\n";

// A group with no row on show still prints its heading, with the count 0. Two rows on show out of
// five give the heading "Nouveaux : 2 sur 5", then LF, CR LF and the rows.
void Group(std::string& out, std::string_view heading, const ChangeListModel& group) {
    out += kLineEnd;
    out += heading;
    out += std::to_string(group.rowCount());
    if (static_cast<std::size_t>(group.rowCount()) != group.Total()) out += " sur " + std::to_string(group.Total());
    out += '\n';
    out += kLineEnd;
    for (int row = 0; row < group.rowCount(); ++row) {
        const ChangeListModel::Row& shown = group.Shown(row);
        out += shown.code;
        out += " - ";
        out += shown.label;
        out += kLineEnd;
        // Added and removed codes end here, with one line; a relabelled code goes on to its
        // second.
        if (group.Kind() != ChangeListModel::Group::Relabelled) continue;
        out += kBecomes;
        out += shown.newLabel;
        out += kLineEnd;
    }
}

}  // namespace

std::string BuildChangesReport(std::string_view oldBase, std::string_view newBase, std::string_view filter,
                               const ChangeListModel& added, const ChangeListModel& removed,
                               const ChangeListModel& relabelled) {
    std::string out;
    out += kTitle;
    out += '\n';
    out += kLineEnd;
    out += kOld;
    out += oldBase;
    out += kLineEnd;
    out += kNew;
    out += newBase;
    out += kLineEnd;
    // Without a filter the line is left out, so the report does not show an empty one.
    if (!filter.empty()) {
        out += kFilter;
        out += filter;
        out += kLineEnd;
    }
    Group(out, kAdded, added);
    Group(out, kRemoved, removed);
    Group(out, kRelabelled, relabelled);
    return out;
}

}  // namespace talvane
