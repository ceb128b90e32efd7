#pragma once

// Where the kit's writers put the files of a "data" tree: a temporary resource directory in
// tests, an in-memory tree for the demo world.

#include <cstdint>
#include <span>
#include <string_view>

namespace tessarin::test {

class DataSink {
public:
    virtual ~DataSink() = default;

    // A file at a path relative to "data/"; a second file at the same path replaces the first.
    virtual DataSink& data_file(std::string_view relative, std::span<const std::uint8_t> bytes) = 0;
    DataSink& data_file(std::string_view relative, std::string_view text) {
        return data_file(relative, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    }
};

}  // namespace tessarin::test
