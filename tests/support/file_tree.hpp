#pragma once

// A "data" tree held in memory: the files that the kit's writers produce, written out to a
// resource directory in one go, with a stamp that changes whenever any path or byte does.

#include <cstdint>
#include <filesystem>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "support/data_sink.hpp"

namespace tessarin::test {

class FileTree : public DataSink {
public:
    using DataSink::data_file;
    FileTree& data_file(std::string_view relative, std::span<const std::uint8_t> bytes) override;

    // Every file by its path relative to the resource directory ("data/...").
    const std::map<std::string, std::vector<std::uint8_t>>& files() const { return files_; }
    // 64-bit FNV-1a over every path and content in path order, as 16 hexadecimal digits.
    std::string stamp() const;
    // Writes every file below `dir`, creating directories; throws std::runtime_error when a
    // file cannot be written.
    void write_to(const std::filesystem::path& dir) const;

private:
    std::map<std::string, std::vector<std::uint8_t>> files_;
};

}  // namespace tessarin::test
