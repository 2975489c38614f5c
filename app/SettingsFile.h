#pragma once

#include <optional>
#include <string>
#include <string_view>

// What the window remembers, read without Qt: the launcher needs the folder of bases last chosen
// in the window before it decides to load the window at all.
namespace talvane {

// The file where the window's settings (QSettings "talvane", "talvane") live:
// $XDG_CONFIG_HOME/talvane/talvane.conf, ~/.config/talvane/talvane.conf when that is unset or
// empty.
std::string WindowSettingsFile();

// The string QSettings reads from the INI text `text` as the value of `key` in `[section]` (both
// plain names, as QSettings writes them unescaped), in UTF-8: the last one when the key appears
// more than once, with Qt's quoting, backslash escapes (\n, \", \\, \xHHHH, octal, a line broken
// by a backslash), comments and trailing blanks undone. Empty when the key is absent or its
// value is no plain string a path could be: a list (an unquoted comma), a value of another type
// (@Variant(...), @ByteArray(...), @Invalid() ...), a NUL or lone surrogate, bytes that are not
// UTF-8.
std::optional<std::string> IniString(std::string_view text, std::string_view section, std::string_view key);

// The folder of bases last chosen in the window ("dossiers/courant" of `settingsFile`); empty
// when there is none or it cannot be read.
std::string ReadRememberedFolder(const std::string& settingsFile);

}  // namespace talvane
