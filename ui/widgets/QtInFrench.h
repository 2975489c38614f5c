#pragma once

namespace talvane {

// Qt's own texts (the file, font, colour and print dialogs, the standard buttons, the menus of the
// text fields) in French whatever the user's locale, the C locale and no locale at all included:
// the program speaks French only. Installs Qt's French translation (qtbase_fr, from Debian's
// qt6-translations-l10n, in Qt's translations folder) into the application, once; false when that
// file cannot be loaded, and Qt's texts stay in English. Needs the application object.
bool InstallQtInFrench();

}  // namespace talvane
