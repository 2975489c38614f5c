#pragma once

class QApplication;

namespace talvane {

// Everything the program does between the creation of its application object and its end:
// title, icon, French dialogs, the three windows and the event loop. Returns the exit status,
// non-zero when the diagnostics base cannot be opened at start-up (no window is shown then).
int RunTalvane(QApplication& app);

}  // namespace talvane
