/*
 * Builds archive lookup keys one character at a time, so directory names read from the archive and
 * requested paths go through the same rules.
 */
#include "fs/dat/util.hpp"

#include <array>

#include "util/ascii.hpp"

namespace tessarin::fs::dat {

void push_normalized_char(std::string& key, char c) {
    key.push_back(c == '/' ? '\\' : util::ascii_lower(c));
    // A leading "./" is dropped, and "a/./" shrinks to "a\\": the key "a\\.\\" ends with "\\.\\",
    // so it is cut by two characters.
    if (key == ".\\") key.clear();
    else if (key.ends_with("\\.\\")) key.resize(key.size() - 2);
}

void finish_normalized(std::string& key) {
    // Only a whole key of "." is cleared; a trailing "\\." segment is kept.
    if (key == ".") key.clear();
}

std::string normalize_path(std::string_view path) {
    std::string key;
    key.reserve(path.size());
    for (char c : path) push_normalized_char(key, c);
    finish_normalized(key);
    return key;
}

io::Result<std::uint32_t> read_u32_le(Reader& reader) {
    std::array<std::uint8_t, 4> b{};
    TRY(reader.read_exact(b));
    // The top byte is widened before its shift because a promoted int cannot hold bit 31.
    return b[0] | b[1] << 8 | b[2] << 16 | static_cast<std::uint32_t>(b[3]) << 24;
}

io::Result<std::string> read_entry_name(Reader& reader) {
    const std::uint32_t len = TRY(read_u32_le(reader));
    // The length is untrusted: the key grows as bytes arrive, nothing is reserved from it.
    std::string key;
    for (std::uint32_t i = 0; i < len; ++i) {
        const auto byte = TRY(reader.read_byte());
        if (!byte) return std::unexpected(io::Error::unexpected_eof());
        // A byte of 0x80 or above stops the read before it reaches the key.
        if (*byte >= 0x80) return std::unexpected(io::Error::invalid_data("archive entry name is not ASCII"));
        push_normalized_char(key, static_cast<char>(*byte));
    }
    finish_normalized(key);
    return key;
}

}  // namespace tessarin::fs::dat
