#pragma once

#include <string>
#include <string_view>

namespace talvane {

class ChangeListModel;

// The printed list of the changes as a Windows-1252 character stream (see PrinterTextDevice): the
// title, the two bases, the filter when there is one, then each group with its count and its rows
// on show, "CODE - LABEL", a relabelled code's new label on a line of its own under the old one.
// Lines end with CR LF; the title and each group's heading carry an LF of their own before it,
// which leaves an empty line after them on paper. The names and the filter are Windows-1252 too.
std::string BuildChangesReport(std::string_view oldBase, std::string_view newBase, std::string_view filter,
                               const ChangeListModel& added, const ChangeListModel& removed,
                               const ChangeListModel& relabelled);

}  // namespace talvane
