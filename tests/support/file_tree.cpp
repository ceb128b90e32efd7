/*
 * Holds files in memory by path, writes them below a directory and hashes them into a stamp.
 * `data_file` puts content under "data/" plus the relative path. `stamp` and `write_to` both walk
 * the ordered map, so the stamp depends on paths and bytes, not on the order in which files were
 * added.
 */
#include "support/file_tree.hpp"

#include <fmt/format.h>

#include <fstream>
#include <stdexcept>

namespace tessarin::test {
namespace {

class Fnv1a {
public:
    void add(std::span<const std::uint8_t> bytes) {
        // FNV-1a: start at the offset basis, then for each byte xor it in and multiply by the
        // prime, wrapping modulo 2^64.
        for (std::uint8_t b : bytes) hash_ = (hash_ ^ b) * 0x100000001B3ull;
    }
    void add(std::string_view text) { add(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size())); }
    // Ends a field, so that moving bytes between a path and its content changes the hash.
    void separate() { add(std::string_view("\0", 1)); }
    std::uint64_t value() const { return hash_; }

private:
    std::uint64_t hash_ = 0xCBF29CE484222325ull;
};

}  // namespace

FileTree& FileTree::data_file(std::string_view relative, std::span<const std::uint8_t> bytes) {
    // `assign` replaces the content, so a path written twice keeps only its last bytes.
    files_["data/" + std::string(relative)].assign(bytes.begin(), bytes.end());
    return *this;
}

std::string FileTree::stamp() const {
    Fnv1a h;
    for (const auto& [path, bytes] : files_) {
        h.add(path);
        h.separate();
        // Each record is path, 0, size in decimal, 0, content. For example, path "a" with 3 bytes
        // adds "a", 0, "3", 0 and then the 3 bytes, so the size fixes where the content ends.
        h.add(fmt::format("{}", bytes.size()));
        h.separate();
        h.add(bytes);
    }
    // The value is zero-padded, so 0x1f gives "000000000000001f".
    return fmt::format("{:016x}", h.value());
}

void FileTree::write_to(const std::filesystem::path& dir) const {
    for (const auto& [path, bytes] : files_) {
        const std::filesystem::path file = dir / path;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // The stream is tested after the write, so both a failed open and a failed write throw;
        // files written before it stay on disk.
        if (!out) throw std::runtime_error("cannot write " + file.string());
    }
}

}  // namespace tessarin::test
