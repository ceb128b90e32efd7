/*
 * Walks the format once, copying plain bytes and putting each argument, unchanged, in place of the
 * next %d or %s; %% gives one percent sign. The call fails with a FormatError rather than
 * returning part of a text if it meets an unknown spec or a lone trailing percent, or if the count
 * of specs and arguments differ.
 */
#include "util/sprintf.hpp"

namespace tessarin::util {
namespace {

// The byte as the character of the same code point, in UTF-8 (bytes from 0x80 up take two).
std::string byte_as_char(char c) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x80) return std::string(1, c);
    // Takes the byte as code point 0..255, so 0xE9 gives C3 A9 (U+00E9) and the error message
    // stays valid UTF-8.
    return {static_cast<char>(0xC0 | (b >> 6)), static_cast<char>(0x80 | (b & 0x3F))};
}

}  // namespace

std::expected<std::string, FormatError> sprintf(std::string_view format,
                                                std::span<const std::string> args) {
    std::string out;
    out.reserve(format.size());
    std::size_t next_arg = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        if (c != '%') {
            out.push_back(c);
            continue;
        }
        // A '%' as the last byte has no spec after it, and this check keeps format[++i] inside the
        // view.
        if (i + 1 == format.size()) return std::unexpected(FormatError{"truncated format spec"});
        const char spec = format[++i];
        if (spec == '%') {
            out.push_back('%');
        } else if (spec == 'd' || spec == 's') {
            if (next_arg == args.size()) return std::unexpected(FormatError{"no more args"});
            out += args[next_arg++];
        } else {
            return std::unexpected(FormatError{"unsupported format spec: " + byte_as_char(spec)});
        }
    }
    // Every argument must be used: "%s" with two arguments fails here.
    if (next_arg != args.size()) return std::unexpected(FormatError{"too many args"});
    return out;
}

}  // namespace tessarin::util
