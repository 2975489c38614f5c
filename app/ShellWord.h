#pragma once

#include <string>
#include <string_view>

namespace talvane {

// A word written so that a POSIX shell (bash, dash, zsh) reads it back as the same one argument,
// for the commands the terminal suggests: the word as it is when it is made only of letters,
// digits, bytes from 0x80 up and _ . / : , + @ % - (and is not empty); else between single quotes,
// a quote inside written '\''; else, when it holds a control character (below 0x20, DEL, or
// U+0080 to U+009F in UTF-8), in bash's $'...' form with those bytes written \xHH, so that the
// line shown holds no control character.
std::string ShellWord(std::string_view word);

}  // namespace talvane
