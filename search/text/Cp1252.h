#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace talvane::cp1252 {

// The Unicode character of a Windows-1252 byte. The five unassigned bytes (0x81, 0x8D, 0x8F,
// 0x90, 0x9D) map to the C1 controls of the same value, so every byte survives a round trip.
char16_t ToUnicode(unsigned char byte);
// The byte of a character, or false when Windows-1252 cannot hold it.
bool FromUnicode(char32_t ch, unsigned char& byte);
inline bool CanEncode(char32_t ch) {
    unsigned char b;
    return FromUnicode(ch, b);
}
// Upper case within Windows-1252: é→É, œ→Œ, š→Š, ÿ→Ÿ; characters without a capital there
// (ß, µ) and characters outside Windows-1252 stay as they are.
char32_t ToUpper(char32_t ch);

std::u16string Decode(std::string_view bytes);
// False (and out left incomplete) when a character cannot be encoded.
bool Encode(std::u16string_view text, std::string& out);

// Windows-1252 bytes as UTF-8.
std::string ToUtf8(std::string_view bytes);
// The same written at `out`, which holds three bytes for each byte of `bytes`; returns the end.
char* ToUtf8(std::string_view bytes, char* out);
// The character UTF-8 writes at the front of `text` and the number of its bytes, or 0 when the
// front is not well-formed UTF-8: a stray or truncated sequence, an overlong form, a surrogate,
// a value beyond U+10FFFF.
std::size_t DecodeUtf8(std::string_view text, char32_t& ch);
bool IsUtf8(std::string_view text);
// UTF-8 text as Windows-1252 bytes, each character raised to its capital within Windows-1252
// first when `upper` is set. False when the text is not well-formed UTF-8 (as DecodeUtf8 reads
// it) or holds a character Windows-1252 cannot hold.
bool FromUtf8(std::string_view text, std::string& out, bool upper = false);
// Windows-1252 bytes each raised to its capital within Windows-1252, as ToUpper does.
std::string UpperBytes(std::string_view bytes);

// Each byte as the search compares it with accents ignored, one byte for one. Letters become
// capitals without their accent: a-z to A-Z, the accented letters to their base letter (é è ê ë
// É È Ê Ë to E, à â ä to A, ç to C, î ï to I, ô ö to O, ù û ü to U, ÿ Ÿ ý to Y, ñ to N, š to S,
// ž to Z, ...), œ to Œ, æ to Æ and þ to Þ (one byte cannot hold two letters). The typographic
// signs that stand for an ASCII sign become the sign a user types, as the import writes labels:
// ‚ ‘ ’ to ', „ “ ” to ", – — to -, ¹ ² ³ to 1 2 3, the no-break space to a space. Every other
// byte is unchanged; line ends, Ctrl-Z, ';' and digits stay as they are, so a folded line is
// still the same line.
unsigned char FoldLetter(unsigned char byte);
// Every byte of the text through FoldLetter, in place.
void FoldInPlace(char* text, std::size_t size);
std::string Fold(std::string_view text);

// The text with its accents taken off letter by letter, for a user to read and type: as Fold
// (the typographic signs plain too), but Œ and œ give "OE", Æ and æ give "AE", ß gives "SS".
std::string WithoutAccents(std::string_view text);
// Whether the text holds a letter with an accent (or a lower-case letter beyond a-z), that is a
// letter that WithoutAccents changes and that a base written without accents cannot hold. The
// typographic signs are no letters: alone they do not make a text accented.
bool HasAccentedLetter(std::string_view text);

}  // namespace talvane::cp1252
