#include "BaseLabel.h"

#include <array>
#include <bit>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "Cp1252.h"

namespace talvane {

namespace {

using namespace std::string_view_literals;

// Latin Extended-A, U+0100 to U+017F, each to its base letter, case kept. The places of the
// letters the code page holds (Œ œ Š š Ÿ Ž ž) are never read; those of Ĳ ĳ ŉ are read from
// kNearestWords instead.
constexpr std::string_view kExtendedA =
    "AaAaAaCcCcCcCcDdDdEeEeEeEeEeGgGgGgGgHhHhIiIiIiIiIi??JjKkkLlLlLlLlLlNnNnNn?"
    "NnOoOoOoOoRrRrRrSsSsSsSsTtTtTtUuUuUuUuUuU"
    "uWwYyYZzZzZzs";
static_assert(kExtendedA.size() == 0x80);

// Latin Extended Additional, U+1E00 to U+1EFF, the same way; ẞ is read from kNearestWords.
constexpr std::string_view kExtendedAdditional =
    "AaBbBbBbCcDdDdDdDdDdEeEeEeEeEeFfGgHhHhHhHhHhIiIiKkKkKkLlLlLlLlMmMmMmNnNnNnNnOoOoOoOoPpPpRrRrRrRrSsSsSsSsSsTtTtTtTt"
    "Uu"
    "UuUuUuUuVvVvWwWwWwWwWwXxXxYyZzZzZzhtwyasss?"
    "dAaAaAaAaAaAaAaAaAaAaAaAaEeEeEeEeEeEeEeEeIiIiOoOoOoOoOoOoOoOoOoOoOoOoUuUu"
    "UuUuUuUuUuYyYyYyYyLlVvYy";
static_assert(kExtendedAdditional.size() == 0x100);

struct NearestWord {
    char32_t ch;
    std::string_view bytes;  // Windows-1252
};

// The other characters with a nearest form in the code page: letters of Latin Extended-B,
// ligatures, a few signs.
constexpr std::array kNearestWords = {
    NearestWord{0x0132, "IJ"sv},
    NearestWord{0x0133, "ij"sv},
    NearestWord{0x0149, "'n"sv},
    NearestWord{0x0180, "b"sv},
    NearestWord{0x01A0, "O"sv},
    NearestWord{0x01A1, "o"sv},
    NearestWord{0x01AF, "U"sv},
    NearestWord{0x01B0, "u"sv},
    NearestWord{0x01C4, "DZ"sv},
    NearestWord{0x01C5, "Dz"sv},
    NearestWord{0x01C6, "dz"sv},
    NearestWord{0x01C7, "LJ"sv},
    NearestWord{0x01C8, "Lj"sv},
    NearestWord{0x01C9, "lj"sv},
    NearestWord{0x01CA, "NJ"sv},
    NearestWord{0x01CB, "Nj"sv},
    NearestWord{0x01CC, "nj"sv},
    NearestWord{0x01E6, "G"sv},
    NearestWord{0x01E7, "g"sv},
    NearestWord{0x01E8, "K"sv},
    NearestWord{0x01E9, "k"sv},
    NearestWord{0x01EA, "O"sv},
    NearestWord{0x01EB, "o"sv},
    NearestWord{0x01F0, "j"sv},
    NearestWord{0x01F4, "G"sv},
    NearestWord{0x01F5, "g"sv},
    NearestWord{0x01F8, "N"sv},
    NearestWord{0x01F9, "n"sv},
    NearestWord{0x01FA, "A"sv},
    NearestWord{0x01FB, "a"sv},
    NearestWord{0x01FC, "AE"sv},
    NearestWord{0x01FD, "ae"sv},
    NearestWord{0x01FE, "O"sv},
    NearestWord{0x01FF, "o"sv},
    NearestWord{0x0218, "S"sv},
    NearestWord{0x0219, "s"sv},
    NearestWord{0x021A, "T"sv},
    NearestWord{0x021B, "t"sv},
    NearestWord{0x1E9E, "SS"sv},
    NearestWord{0x2024, "."sv},
    NearestWord{0x2043, "-"sv},
    NearestWord{0x2044, "/"sv},
    NearestWord{0x2103,
                "\xB0"
                "C"sv},
    NearestWord{0x2116, "No"sv},
    NearestWord{0x212B, "\xC5"sv},
    NearestWord{0x2215, "/"sv},
    NearestWord{0x2264, "<="sv},
    NearestWord{0x2265, ">="sv},
    NearestWord{0xFB00, "ff"sv},
    NearestWord{0xFB01, "fi"sv},
    NearestWord{0xFB02, "fl"sv},
    NearestWord{0xFB03, "ffi"sv},
    NearestWord{0xFB04, "ffl"sv},
    NearestWord{0xFB05, "st"sv},
    NearestWord{0xFB06, "st"sv},
};

// Ranges of Latin Extended-B whose letters go two by two (capital, small) to one base letter.
struct LetterRange {
    char32_t first;
    std::string_view letters;
};
constexpr std::array kExtendedBRanges = {
    LetterRange{0x01CD, "AaIiOoUuUuUuUuUu"sv},
    LetterRange{0x0200, "AaAaEeEeIiIiOoOoRrRrUuUu"sv},
};

// White space: the space, the tab, the line ends and the wide, narrow and no-break spaces. Each
// is a space in the form, and a run of them one space.
bool IsWhiteSpace(char32_t ch) {
    return ch == U' ' || ch == U'\t' || ch == U'\n' || ch == U'\r' || ch == 0x85 || ch == 0xA0 ||
           (ch >= 0x2000 && ch <= 0x200A) || ch == 0x2028 || ch == 0x2029 || ch == 0x202F || ch == 0x205F ||
           ch == 0x3000;
}

constexpr std::string_view kDigits = "0123456789";

// The ASCII a user types for a typographic sign (apostrophes, quotes, dashes, primes, the
// ellipsis, super- and subscript digits, the common fractions), or empty for any other
// character. Some of these the code page holds; they are made plain all the same, so that the
// label is found by what is typed.
std::string_view TypedSign(char32_t ch) {
    switch (ch) {
        case 0x2018:  // ‘
        case 0x2019:  // ’
        case 0x201A:  // ‚
        case 0x201B:  // ‛
        case 0x2032:  // ′
        case 0x02BC:  // ʼ
            return "'"sv;
        case 0x201C:  // “
        case 0x201D:  // ”
        case 0x201E:  // „
        case 0x201F:  // ‟
        case 0x2033:  // ″
            return R"(")"sv;
        case 0x2010:  // ‐
        case 0x2011:  // ‑
        case 0x2012:  // ‒
        case 0x2013:  // –
        case 0x2014:  // —
        case 0x2015:  // ―
        case 0x2212:  // −
            return "-"sv;
        case 0x2026:  // …
            return "..."sv;
        case 0x2070:  // ⁰
            return "0"sv;
        case 0x00B9:  // ¹
            return "1"sv;
        case 0x00B2:  // ²
            return "2"sv;
        case 0x00B3:  // ³
            return "3"sv;
        case 0x00BC:  // ¼
            return "1/4"sv;
        case 0x00BD:  // ½
            return "1/2"sv;
        case 0x00BE:  // ¾
            return "3/4"sv;
        default:
            break;
    }
    if (ch >= 0x2074 && ch <= 0x2079) return kDigits.substr(ch - 0x2070, 1);  // ⁴ to ⁹
    if (ch >= 0x2080 && ch <= 0x2089) return kDigits.substr(ch - 0x2080, 1);  // ₀ to ₉
    return {};
}

// The nearest Windows-1252 bytes of a character the code page cannot hold, case kept; empty when
// it has none.
std::string_view Nearest(char32_t ch) {
    if (ch >= 0x0100 && ch < 0x0180 && kExtendedA[ch - 0x0100] != '?') return kExtendedA.substr(ch - 0x0100, 1);
    if (ch >= 0x1E00 && ch < 0x1F00 && kExtendedAdditional[ch - 0x1E00] != '?')
        return kExtendedAdditional.substr(ch - 0x1E00, 1);
    for (const LetterRange& range : kExtendedBRanges)
        if (ch >= range.first && ch < range.first + range.letters.size())
            return range.letters.substr(ch - range.first, 1);
    // Full-width forms of the ASCII signs, as CJK text writes Latin letters and digits.
    if (ch >= 0xFF01 && ch <= 0xFF5E) {
        static constexpr auto kAscii = [] {
            std::array<char, 0x5E> ascii{};
            for (std::size_t i = 0; i < ascii.size(); ++i) ascii[i] = static_cast<char>(0x21 + i);
            return ascii;
        }();
        return {&kAscii[ch - 0xFF01], 1};
    }
    for (const NearestWord& word : kNearestWords)
        if (word.ch == ch) return word.bytes;
    return {};
}

// A letter of the code page written as a base letter and a combining accent.
struct Composed {
    unsigned char letter;
    char base;
    char16_t mark;
};
constexpr std::array kComposed = {
    Composed{0xC0, 'A', 0x300}, Composed{0xC1, 'A', 0x301}, Composed{0xC2, 'A', 0x302}, Composed{0xC3, 'A', 0x303},
    Composed{0xC4, 'A', 0x308}, Composed{0xC5, 'A', 0x30A}, Composed{0xC7, 'C', 0x327}, Composed{0xC8, 'E', 0x300},
    Composed{0xC9, 'E', 0x301}, Composed{0xCA, 'E', 0x302}, Composed{0xCB, 'E', 0x308}, Composed{0xCC, 'I', 0x300},
    Composed{0xCD, 'I', 0x301}, Composed{0xCE, 'I', 0x302}, Composed{0xCF, 'I', 0x308}, Composed{0xD1, 'N', 0x303},
    Composed{0xD2, 'O', 0x300}, Composed{0xD3, 'O', 0x301}, Composed{0xD4, 'O', 0x302}, Composed{0xD5, 'O', 0x303},
    Composed{0xD6, 'O', 0x308}, Composed{0xD9, 'U', 0x300}, Composed{0xDA, 'U', 0x301}, Composed{0xDB, 'U', 0x302},
    Composed{0xDC, 'U', 0x308}, Composed{0xDD, 'Y', 0x301}, Composed{0x9F, 'Y', 0x308}, Composed{0x8A, 'S', 0x30C},
    Composed{0x8E, 'Z', 0x30C},
};

// The letter of the code page that `base` (an ASCII letter) and the combining accent make, or 0.
unsigned char Compose(char base, char32_t mark) {
    const bool small = base >= 'a' && base <= 'z';
    const char capital = small ? static_cast<char>(base - 0x20) : base;
    for (const Composed& c : kComposed) {
        if (c.base != capital || c.mark != mark) continue;
        if (!small) return c.letter;
        if (c.letter == 0x9F) return 0xFF;            // ÿ
        if (c.letter < 0xC0) return c.letter + 0x10;  // š ž
        return c.letter + 0x20;
    }
    return 0;
}

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// The bytes of the code page from 0xA0 up that stand for their own character: all but the
// no-break space (white space) and the signs a user types otherwise (¹ ² ³ ¼ ½ ¾).
bool IsOwnLatin1Byte(char32_t ch) {
    return ch > 0xA0 && ch <= 0xFF && ch != 0xB2 && ch != 0xB3 && ch != 0xB9 && (ch < 0xBC || ch > 0xBE);
}

// A byte of the code page from 0x80 up in the capitals' form: one or two letters (the second
// '\0' when there is one): Œ œ give OE, Æ æ give AE, ß gives SS, the others their letter as
// cp1252::FoldLetter gives it.
using CapitalForm = std::array<char, 2>;
using CapitalForms = std::array<CapitalForm, 256>;

const CapitalForms& TheCapitalForms() {
    static const CapitalForms forms = [] {
        CapitalForms made{};
        for (std::size_t byte = 0; byte < made.size(); ++byte)
            made[byte] = {static_cast<char>(cp1252::FoldLetter(static_cast<unsigned char>(byte))), '\0'};
        for (const unsigned char byte : {0x8C, 0x9C}) made[byte] = {'O', 'E'};
        for (const unsigned char byte : {0xC6, 0xE6}) made[byte] = {'A', 'E'};
        made[0xDF] = {'S', 'S'};
        return made;
    }();
    return forms;
}

// Writes one text into a base's form, keeping between characters whether white space waits to be
// written. The form is at most half as long again as the UTF-8 text (¼, two bytes there, gives
// the three of "1/4"; no character gives more): the room is taken once and written through a
// pointer.
class BaseTextWriter {
public:
    BaseTextWriter(LabelForm form, std::string& out, LabelChanges& changes)
        : capitals_(form == LabelForm::Capitals), out_(out), start_(out.size()), changes_(changes) {}

    void Write(std::string_view text) {
        out_.resize(start_ + text.size() + text.size() / 2);
        first_ = out_.data() + start_;
        w_ = first_;
        for (std::size_t i = 0; i < text.size();) {
            const auto byte = static_cast<unsigned char>(text[i]);
            if (byte >= 0x20 && byte < 0x7F) {
                i = PutAsciiRun(text, i);
                continue;
            }
            // A two-byte character, the accented letters of most lists among them, decoded here.
            if (byte >= 0xC2 && byte <= 0xDF && i + 1 < text.size() &&
                (static_cast<unsigned char>(text[i + 1]) & 0xC0) == 0x80) {
                const auto ch =
                    static_cast<char32_t>(((byte & 0x1F) << 6) | (static_cast<unsigned char>(text[i + 1]) & 0x3F));
                i += 2;
                if (IsOwnLatin1Byte(ch)) {
                    PutByte(static_cast<unsigned char>(ch));
                } else {
                    Put(ch);
                }
                continue;
            }
            char32_t ch = byte;
            std::size_t length = 1;
            if (byte >= 0x80) {
                length = cp1252::DecodeUtf8(text.substr(i), ch);
                if (length == 0) {  // not UTF-8: dropped byte by byte
                    ++changes_.dropped;
                    ++i;
                    continue;
                }
            }
            // CR LF is one line end.
            if (ch == U'\r' && i + 1 < text.size() && text[i + 1] == '\n') length = 2;
            i += length;
            Put(ch);
        }
        out_.resize(start_ + static_cast<std::size_t>(w_ - first_));
    }

private:
    void Put(char32_t ch) {
        if (IsWhiteSpace(ch)) {
            if (ch != U' ') ++changes_.replaced;
            spacePending_ = true;
            return;
        }
        if (ch < 0x20 || (ch >= 0x7F && ch < 0xA0)) {  // other control characters, Ctrl-Z and NUL among them
            ++changes_.dropped;
            return;
        }
        if (ch >= 0x300 && ch < 0x370) {
            PutMark(ch);
            return;
        }
        if (const std::string_view sign = TypedSign(ch); !sign.empty()) {
            ++changes_.replaced;
            for (const char c : sign) PutAscii(c);
            return;
        }
        unsigned char byte = 0;
        if (cp1252::FromUnicode(ch, byte)) {
            PutByte(byte);
            return;
        }
        const std::string_view nearest = Nearest(ch);
        if (nearest.empty()) {
            ++changes_.dropped;
            return;
        }
        ++changes_.replaced;
        for (const char c : nearest) PutByte(static_cast<unsigned char>(c));
    }

    // A combining accent joins the letter just before it when the code page has the two as one
    // letter; with capitals wanted, that letter loses its accent again, so the accent is simply
    // absorbed. After white space it has no letter to join.
    void PutMark(char32_t mark) {
        if (w_ > first_ && !spacePending_ && IsAsciiLetter(w_[-1])) {
            const unsigned char letter = Compose(w_[-1], mark);
            if (letter != 0) {
                if (!capitals_) w_[-1] = static_cast<char>(letter);
                return;
            }
        }
        ++changes_.dropped;
    }

    // The printable ASCII characters from `from` on, most of every list, in one piece; returns
    // where they end. Where the machine has SSE2, sixteen bytes are looked at and written at a
    // time: the printable ones at their front, unless two spaces stand together there. The room
    // taken allows it: the form of the bytes before `from` is never longer than they are, but
    // for the fractions, which the half more of the room covers.
    std::size_t PutAsciiRun(std::string_view text, std::size_t from) {
        std::size_t i = from;
        while (i < text.size()) {
            const auto c = static_cast<unsigned char>(text[i]);
            if (c - 0x20U >= 0x5FU) break;
            if (c == ' ') {
                spacePending_ = true;
                ++i;
                continue;
            }
#if defined(__SSE2__)
            if (i + 16 <= text.size()) {
                const std::size_t taken = PutSixteen(text.data() + i);
                if (taken > 0) {
                    i += taken;
                    continue;
                }
            }
#endif
            BeforeContent();
            *w_++ = static_cast<char>(capitals_ && c - static_cast<unsigned>('a') < 26U ? c - 0x20 : c);
            ++i;
        }
        return i;
    }

#if defined(__SSE2__)
    // Writes the printable ASCII bytes at the front of the sixteen at `bytes`, whose first is
    // printable and no space; returns how many were taken, or 0 when two spaces stand together
    // among them (the bytes are then written one at a time). A space last among them waits, as
    // any space does, for content to follow it.
    std::size_t PutSixteen(const char* bytes) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
        // 0x20 to 0x7E: above 0x1F as signed bytes (those from 0x80 up are below zero), not 0x7F.
        const __m128i printable =
            _mm_andnot_si128(_mm_cmpeq_epi8(chunk, _mm_set1_epi8(0x7F)), _mm_cmpgt_epi8(chunk, _mm_set1_epi8(0x1F)));
        const auto front = static_cast<unsigned>(_mm_movemask_epi8(printable));
        const auto count = static_cast<std::size_t>(std::countr_one(front));
        const unsigned within = count == 16 ? 0xFFFFU : (1U << count) - 1;
        const unsigned spaces =
            static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, _mm_set1_epi8(' ')))) & within;
        if ((spaces & (spaces >> 1)) != 0) return 0;
        BeforeContent();
        __m128i form = chunk;
        if (capitals_) {
            const __m128i small = _mm_and_si128(_mm_cmpgt_epi8(chunk, _mm_set1_epi8('a' - 1)),
                                                _mm_cmplt_epi8(chunk, _mm_set1_epi8('z' + 1)));
            form = _mm_sub_epi8(chunk, _mm_and_si128(small, _mm_set1_epi8(0x20)));
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(w_), form);
        const bool spaceLast = (spaces >> (count - 1)) & 1U;
        w_ += count - (spaceLast ? 1 : 0);
        spacePending_ = spaceLast;
        return count;
    }
#endif

    // A printable ASCII character other than the space.
    void PutAscii(char c) {
        BeforeContent();
        if (capitals_ && c >= 'a' && c <= 'z') c = static_cast<char>(c - 0x20);
        *w_++ = c;
    }

    void PutByte(unsigned char byte) {
        if (byte < 0x80) {
            PutAscii(static_cast<char>(byte));
            return;
        }
        BeforeContent();
        if (!capitals_) {
            *w_++ = static_cast<char>(byte);
            return;
        }
        const CapitalForm& form = capitalForms_[byte];
        *w_++ = form[0];
        if (form[1] != '\0') *w_++ = form[1];
    }

    // The one space that stands for the white space met since the last content, unless nothing
    // was written before it: white space at either end is left out.
    void BeforeContent() {
        if (!spacePending_) return;
        spacePending_ = false;
        if (w_ > first_) *w_++ = ' ';
    }

    const bool capitals_;
    const CapitalForms& capitalForms_ = TheCapitalForms();
    std::string& out_;
    const std::size_t start_;
    LabelChanges& changes_;
    char* first_ = nullptr;      // where the text's form starts in out_
    char* w_ = nullptr;          // where its next byte goes
    bool spacePending_ = false;  // white space met since the last content written
};

}  // namespace

void AppendBaseText(std::string_view utf8, LabelForm form, std::string& out, LabelChanges& changes) {
    BaseTextWriter(form, out, changes).Write(utf8);
}

std::string BaseText(std::string_view utf8, LabelForm form, LabelChanges& changes) {
    std::string out;
    out.reserve(utf8.size());
    AppendBaseText(utf8, form, out, changes);
    return out;
}

// The bytes a code cannot hold, looked up in a table: a code is short, and find_first_of would
// look for each of the four at every byte.
bool FitsBaseCode(std::string_view text) {
    static constexpr auto kUnfit = [] {
        std::array<bool, 256> unfit{};
        for (const unsigned char byte : {';', '\r', '\n', '\x1A'}) unfit[byte] = true;
        return unfit;
    }();
    bool fits = true;
    for (const char c : text) fits = fits && !kUnfit[static_cast<unsigned char>(c)];
    return fits;
}

}  // namespace talvane
