#pragma once

// The art of the demo world as it is gathered: the lines of the eleven art lists and the FRM
// files they name, written into a data tree at the end.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "asset/entity_kind.hpp"
#include "support/data_sink.hpp"
#include "util/enum_table.hpp"

namespace tessarin::test::demo {

class ArtBook {
public:
    // Appends a list line; `line` must be the next line of the kind's list (the callers name
    // their lines in ids.hpp, so a mismatch is a broken invariant).
    void line(asset::EntityKind kind, std::uint16_t line, std::string_view name);
    // Stores an art file of the kind (critter lines name several); each name once.
    void file(asset::EntityKind kind, std::string_view name, std::vector<std::uint8_t> bytes);
    // A line naming one file.
    void add(asset::EntityKind kind, std::uint16_t line, std::string_view name, std::vector<std::uint8_t> bytes);

    std::size_t lines(asset::EntityKind kind) const { return lines_[kind].size(); }
    void write(DataSink& out) const;

private:
    util::EnumMap<asset::EntityKind, std::vector<std::string>> lines_;
    std::map<std::string, std::vector<std::uint8_t>> files_;  // by data path
};

}  // namespace tessarin::test::demo
