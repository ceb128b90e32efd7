/*
 * Owns a uniquely named temporary directory, writes files and subdirectories into it by relative
 * path, and deletes the whole tree on destruction.
 */
#include "support/temp_dir.hpp"

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>

namespace tessarin::test {

TempDir::TempDir() {
    // mkdtemp rewrites the trailing XXXXXX in place with a unique suffix, so the pattern must be a
    // writable buffer.
    std::string pattern = (std::filesystem::temp_directory_path() / "tessarin-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code overload keeps removal failures inside the destructor instead of throwing.
    std::filesystem::remove_all(path_, ec);
}

std::filesystem::path TempDir::write(std::string_view relative, std::span<const std::uint8_t> bytes) const {
    const auto file = path_ / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Checked after the write, so a file that failed to open also throws.
    if (!out) throw std::runtime_error("cannot write " + file.string());
    return file;
}

std::filesystem::path TempDir::write(std::string_view relative, std::string_view text) const {
    return write(relative, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

std::filesystem::path TempDir::mkdir(std::string_view relative) const {
    const auto dir = path_ / relative;
    std::filesystem::create_directories(dir);
    return dir;
}

}  // namespace tessarin::test
