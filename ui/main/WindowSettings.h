#pragma once

#include <QSettings>

namespace talvane {

// Where the window keeps what it remembers between runs (~/.config/talvane/talvane.conf).
inline QSettings WindowSettings() { return QSettings(QStringLiteral("talvane"), QStringLiteral("talvane")); }

}  // namespace talvane
