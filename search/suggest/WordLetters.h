#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace talvane::suggest {

// The letters a word of the suggestions is made of: a-z, A-Z and the accented letters of
// Windows-1252 (À-Ö, Ø-ö, ø-ÿ, Š, Œ, Ž, š, œ, ž, Ÿ). Every other byte ends a word.
bool IsWordLetter(unsigned char byte);
// The capital of a letter within Windows-1252 (é -> É, œ -> Œ, ÿ -> Ÿ); any other byte unchanged.
unsigned char UpperLetter(unsigned char byte);
// Every byte through UpperLetter.
std::string UpperWord(std::string_view text);
// The text with its capitals lowered within Windows-1252 (É -> é, Œ -> œ, Ÿ -> ÿ), for a form
// shown in a sentence; every other byte unchanged.
std::string LowerWord(std::string_view text);
// Whether every byte of the text is a word letter (false for an empty text).
bool AllWordLetters(std::string_view text);

// The longest word kept: a longer run of letters is no word a user types (a binary file's
// noise, a line of filler).
inline constexpr std::size_t kLongestWord = 64;

}  // namespace talvane::suggest
