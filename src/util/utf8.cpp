/*
 * All three helpers are loops over one strict decoder, which refuses overlong forms, surrogates
 * and values above U+10FFFF. Validation and the front of trim decode forward from the start. The
 * back of trim steps back over continuation bytes to find the lead byte of the last character.
 * Lossy conversion copies each valid sequence and writes one U+FFFD for each byte that starts
 * none.
 */
#include "util/utf8.hpp"

#include <cstdint>
#include <optional>

namespace tessarin::util {
namespace {

struct Decoded {
    char32_t code_point;
    std::size_t length;
};

// Decodes one well-formed sequence at the start of `s` (no overlongs, surrogates or values
// above U+10FFFF).
std::optional<Decoded> decode(std::string_view s) {
    // Callers pass only non-empty views, because s[0] is read without a check.
    const auto b0 = static_cast<std::uint8_t>(s[0]);
    if (b0 < 0x80) return Decoded{b0, 1};
    std::size_t len;
    char32_t cp;
    char32_t min;
    if ((b0 & 0xE0) == 0xC0) { len = 2; cp = b0 & 0x1F; min = 0x80; }
    else if ((b0 & 0xF0) == 0xE0) { len = 3; cp = b0 & 0x0F; min = 0x800; }
    else if ((b0 & 0xF8) == 0xF0) { len = 4; cp = b0 & 0x07; min = 0x10000; }
    else return std::nullopt;
    if (s.size() < len) return std::nullopt;
    for (std::size_t i = 1; i < len; ++i) {
        const auto b = static_cast<std::uint8_t>(s[i]);
        if ((b & 0xC0) != 0x80) return std::nullopt;
        cp = (cp << 6) | (b & 0x3F);
    }
    // C0 80 decodes to 0, below the two-byte minimum 0x80, so it is refused as overlong; ED A0 80
    // gives 0xD800, a surrogate.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
    return Decoded{cp, len};
}

bool is_white_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

// Length of the white space character that ends `s`, or 0.
std::size_t trailing_white_space(std::string_view s) {
    // For "a E3 80 80" the loop stops with start at 2, and the decrement below moves it to the
    // lead byte E3 at 1. That gives U+3000 of length 3. Stepping back is capped at three bytes,
    // the most a sequence has.
    std::size_t start = s.size();
    while (start > 0 && (static_cast<std::uint8_t>(s[start - 1]) & 0xC0) == 0x80 && s.size() - start < 3) --start;
    // Either the text is empty or it is nothing but continuation bytes, so there is no lead byte
    // to decode.
    if (start == 0) return 0;
    --start;
    const auto d = decode(s.substr(start));
    // The sequence must end exactly at the end of s, otherwise the bytes stepped over are not one
    // character.
    return d && start + d->length == s.size() && is_white_space(d->code_point) ? d->length : 0;
}

}  // namespace

bool is_valid_utf8(std::string_view text) {
    while (!text.empty()) {
        const auto d = decode(text);
        if (!d) return false;
        text.remove_prefix(d->length);
    }
    return true;
}

std::string_view trim(std::string_view text) {
    while (!text.empty()) {
        const auto d = decode(text);
        // An invalid byte stops the trim at that end, just as a character that is not white space
        // does.
        if (!d || !is_white_space(d->code_point)) break;
        text.remove_prefix(d->length);
    }
    while (const std::size_t n = trailing_white_space(text)) text.remove_suffix(n);
    return text;
}

std::string lossy_utf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    while (!bytes.empty()) {
        if (const auto d = decode(bytes)) {
            out.append(bytes.substr(0, d->length));
            bytes.remove_prefix(d->length);
        } else {
            // This is U+FFFD; "E3 80 41" gives two of them and then "A", because each failed byte
            // is skipped on its own.
            out.append("\xEF\xBF\xBD");
            bytes.remove_prefix(1);
        }
    }
    return out;
}

}  // namespace tessarin::util
