#pragma once

#include <QString>

namespace talvane {

// The working folder as a box names it; a folder deleted under the running program has no path
// left to tell, and is said to be gone.
QString WorkingFolder();

// What a box about a file says under its text: the file, its folder (the working folder unless
// told) and the reason.
QString FileDetails(const QString& fileName, const QString& reason, const QString& folder = WorkingFolder());

}  // namespace talvane
