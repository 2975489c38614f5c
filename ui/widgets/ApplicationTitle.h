#pragma once

namespace talvane {

// The title of the application: its name for the desktop, and the caption of its plain message
// boxes.
inline constexpr const char* kApplicationTitle = "Talvane";

}  // namespace talvane
