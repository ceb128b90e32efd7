#pragma once

// The provider over one DAT2 archive. Opening reads the directory into memory once; every read
// reopens the archive, seeks to the entry and streams it, inflating zlib entries on the fly.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>

#include "fs/file_system.hpp"

namespace tessarin::fs::dat {

struct Dat2Entry {
    std::uint32_t offset = 0;       // of the stored data, from the start of the archive
    std::uint32_t size = 0;         // unpacked length
    std::uint32_t packed_size = 0;  // length of the zlib stream; 0 for a stored entry

    bool operator==(const Dat2Entry&) const = default;
};

class Dat2 final : public Provider {
public:
    // Reads and checks the footer and the directory. Errors: "Actual file size and in-file size
    // differ" and "File list size is too big" (invalid data), a non-ASCII name (invalid data),
    // a directory cut short (unexpected end of file), or the operating system's error.
    static io::Result<Dat2> open(const std::filesystem::path& path);

    // The entry under the key of `path`; not found, "file not found", when there is none.
    io::Result<Dat2Entry> entry(std::string_view path) const;

    // Delivers exactly the entry's unpacked length: data that ends early (cut by the end of
    // the archive, or a zlib stream that ends first) is an unexpected end of file at the read,
    // a broken zlib stream "corrupt deflate stream" (invalid input). Never more than `size`.
    io::Result<Reader> reader(std::string_view path) const override;
    io::Result<std::uint64_t> size(std::string_view path) const override;

    const std::filesystem::path& path() const { return path_; }

private:
    Dat2(std::filesystem::path path, std::uint64_t length) : path_(std::move(path)), length_(length) {}

    std::filesystem::path path_;
    std::uint64_t length_;  // of the archive when it was opened; bounds read-ahead allocations
    std::unordered_map<std::string, Dat2Entry> entries_;
};

}  // namespace tessarin::fs::dat
