#pragma once

// The provider over a plain directory (the resource directory's "data").

#include <filesystem>
#include <string_view>

#include "fs/file_system.hpp"

namespace tessarin::fs {

// Appends every piece of `relative` split at "/" and at "\" to `root`, so loader paths written
// with either separator work. Letter case, "." and ".." are left alone.
std::filesystem::path join_path(const std::filesystem::path& root, std::string_view relative);

// Serves the regular files under one root directory; holds no open files. A path with a ".."
// piece or an absolute path is refused with an invalid-input error, so nothing outside the
// root is ever opened. A directory or other non-regular file answers not found, so it never
// shadows the archives.
class StdFileProvider final : public Provider {
public:
    explicit StdFileProvider(std::filesystem::path root) : root_(std::move(root)) {}

    io::Result<Reader> reader(std::string_view path) const override;
    io::Result<std::uint64_t> size(std::string_view path) const override;

private:
    io::Result<std::filesystem::path> resolve(std::string_view path) const;

    std::filesystem::path root_;
};

}  // namespace tessarin::fs
