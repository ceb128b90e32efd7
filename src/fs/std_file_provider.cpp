/*
 * Maps resource paths onto one directory. A path is split at "/" and "\", refused when it starts
 * with a separator or has a ".." piece, and joined below the root. reader opens the file and
 * checks that it is regular; size asks the file system without opening anything.
 */
#include "fs/std_file_provider.hpp"

#include <string>
#include <system_error>

#include "fs/file.hpp"

namespace tessarin::fs {
namespace {

bool is_separator(char c) { return c == '/' || c == '\\'; }

template <typename F>
void for_each_piece(std::string_view path, F&& f) {
    std::size_t start = 0;
    // i runs up to path.size() inclusive so the last piece is passed too; "a//b" gives an empty
    // middle piece and "a/" an empty last one.
    for (std::size_t i = 0; i <= path.size(); ++i) {
        if (i == path.size() || is_separator(path[i])) {
            f(path.substr(start, i - start));
            start = i + 1;
        }
    }
}

io::Error not_regular(std::string_view path) {
    return io::Error::not_found("not a regular file: " + std::string(path));
}

}  // namespace

std::filesystem::path join_path(const std::filesystem::path& root, std::string_view relative) {
    std::filesystem::path out = root;
    for_each_piece(relative, [&](std::string_view piece) { out /= piece; });
    return out;
}

io::Result<std::filesystem::path> StdFileProvider::resolve(std::string_view path) const {
    // For example "/etc/x" and "art/../x" are refused, while "art/./x" is accepted.
    bool escapes = !path.empty() && is_separator(path.front());
    for_each_piece(path, [&](std::string_view piece) { escapes = escapes || piece == ".."; });
    if (escapes) return std::unexpected(io::Error::invalid_input("path outside the resource directory: " + std::string(path)));
    return join_path(root_, path);
}

io::Result<Reader> StdFileProvider::reader(std::string_view path) const {
    const auto full = TRY(resolve(path));
    File file = TRY(File::open(full));
    const File::Status st = TRY(file.status());
    // A directory, FIFO or device under the name is of kind not found, so lower providers are
    // still asked.
    if (!st.regular) return std::unexpected(not_regular(path));
    return Reader(std::make_unique<File>(std::move(file)), st.length);
}

io::Result<std::uint64_t> StdFileProvider::size(std::string_view path) const {
    const auto full = TRY(resolve(path));
    std::error_code ec;
    const auto st = std::filesystem::status(full, ec);
    if (ec) return std::unexpected(os_error(ec));
    if (!std::filesystem::is_regular_file(st)) return std::unexpected(not_regular(path));
    // The file can change between status and file_size; an error then is reported through
    // os_error.
    const std::uintmax_t n = std::filesystem::file_size(full, ec);
    if (ec) return std::unexpected(os_error(ec));
    return static_cast<std::uint64_t>(n);
}

}  // namespace tessarin::fs
