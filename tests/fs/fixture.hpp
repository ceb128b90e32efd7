#pragma once

// What the file-system tests share.

#include <string>
#include <string_view>

#include "fs/file_system.hpp"

namespace tessarin::fs {

// The file's bytes as text, or "error: " and the message of the error that reading it gave.
inline std::string read_text(const FileSystem& fs, std::string_view path) {
    auto bytes = fs.read_all(path);
    if (!bytes) return "error: " + bytes.error().message;
    return std::string(bytes->begin(), bytes->end());
}

}  // namespace tessarin::fs
