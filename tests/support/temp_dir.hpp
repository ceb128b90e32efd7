#pragma once

// A fresh directory under the system's temporary directory, removed with everything in it when
// the object goes.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>

namespace tessarin::test {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }

    // Writes a file at a relative path, creating its parent directories.
    std::filesystem::path write(std::string_view relative, std::span<const std::uint8_t> bytes) const;
    std::filesystem::path write(std::string_view relative, std::string_view text) const;
    std::filesystem::path mkdir(std::string_view relative) const;

private:
    std::filesystem::path path_;
};

}  // namespace tessarin::test
