#pragma once
// The colour markup of texts. "|c" and eight characters AARRGGBB switch the
// colour of what follows; "||" is one bar; a bar before any other character,
// or at the end, is dropped with it; code point 0 is dropped. A switch that is
// no colour (cut short, wide characters, not three or four hex pairs) stays
// as the plain text it is. TrueType text lays out with it; native dialogs show
// a text as it reads without it.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>

namespace velmora::markup {

namespace detail {
inline bool isHex(char32_t c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Mirrors the colour parser's count of pairs, so a bad switch is known before it is used.
inline bool isHexPairs(const std::array<char32_t, 8>& chars) {
    int pairs = 0;
    for (std::size_t i = 0; i < chars.size();) {
        if (i + 1 < chars.size() && isHex(chars[i]) && isHex(chars[i + 1])) {
            ++pairs;
            i += 2;
        } else {
            ++i;
        }
    }
    return pairs == 3 || pairs == 4;
}
}  // namespace detail

// Walks a text given as code points (or as bytes: the markup is ASCII):
// glyph(cp) for each one shown, line feeds included, and color(hex) with the
// eight characters of each switch.
template <class Units, class Glyph, class Color>
void read(const Units& units, Glyph glyph, Color color) {
    const std::size_t n = units.size();
    auto at = [&](std::size_t k) {
        using Unit = std::make_unsigned_t<std::remove_cv_t<std::remove_reference_t<decltype(units[k])>>>;
        return static_cast<char32_t>(static_cast<Unit>(units[k]));
    };
    for (std::size_t i = 0; i < n; ++i) {
        char32_t cp = at(i);
        if (cp == 0) continue;
        if (cp != '|') {
            glyph(cp);
            continue;
        }
        if (i + 1 == n) break;
        char32_t next = at(i + 1);
        if (next == 'c') {
            std::array<char32_t, 8> chars{};
            bool ok = i + 2 + 8 <= n;
            for (std::size_t k = 0; ok && k < 8; ++k) {
                chars[k] = at(i + 2 + k);
                if (chars[k] >= 256) ok = false;
            }
            if (ok && detail::isHexPairs(chars)) {
                std::string hex;
                for (char32_t ch : chars) hex.push_back(char(ch));
                color(hex);
                i += 1 + 8;
            } else {
                glyph(U'|');
            }
        } else if (next == '|') {
            glyph(U'|');
            ++i;
        } else {
            ++i;  // both dropped
        }
    }
}

// The text as it reads: switches and escapes resolved.
std::string plainText(std::string_view text);
// A text that reads as itself once resolved: every bar doubled.
std::string escape(std::string_view text);

}  // namespace velmora::markup
