#pragma once

// The name key of archive entries: directory names and requested paths are reduced to one key
// (backslash separators, ASCII lower case, "." segments removed) so that lookups ignore ASCII
// case and the kind of separator.

#include <cstdint>
#include <string>
#include <string_view>

#include "fs/reader.hpp"
#include "io/error.hpp"

namespace tessarin::fs::dat {

// Appends one character to a key being built, applying the separator, case and dot-segment
// rules.
void push_normalized_char(std::string& key, char c);

// Finishes a key: a key that is a lone "." becomes empty.
void finish_normalized(std::string& key);

// The key of a whole path. ".." segments and doubled separators are kept as they are.
std::string normalize_path(std::string_view path);

// A 32-bit little-endian number of the directory.
io::Result<std::uint32_t> read_u32_le(Reader& reader);

// Reads the next directory name (a 32-bit little-endian length, then that many bytes) as a
// key. A byte outside ASCII is invalid data; a name cut short is an unexpected end of file.
io::Result<std::string> read_entry_name(Reader& reader);

}  // namespace tessarin::fs::dat
