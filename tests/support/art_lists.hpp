#pragma once

// The eleven art lists that the frame database reads, written into a resource directory's
// "data" tree as "art/<dir>/<dir>.lst". A kind without lines gets an empty list.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "asset/entity_kind.hpp"
#include "asset/frame/id.hpp"
#include "support/resource_dir.hpp"

namespace tessarin::test {

class ArtLists {
public:
    ArtLists& list(asset::EntityKind kind, std::vector<std::string> lines);
    // Writes no list file for the kind.
    ArtLists& omit(asset::EntityKind kind);
    // Writes these bytes as the kind's list file instead of its lines.
    ArtLists& raw(asset::EntityKind kind, std::string bytes);
    void write(DataSink& dir) const;

private:
    struct Entry {
        std::vector<std::string> lines;
        bool omitted = false;
        std::optional<std::string> raw;
    };
    Entry entries_[11];
};

// The directory of a kind under "art/" and, for Item to Misc, under "proto/": "items", "critters",
// "scenery", "walls", "tiles", "misc", "intrface", "inven", "heads", "backgrnd", "knackbook".
std::string_view kind_dir(asset::EntityKind kind);

// The data path of a kind's art file: "art/<dir>/" + name.
std::string art_path(asset::EntityKind kind, std::string_view name);

// The id of line `idx` (below 4096) of the interface art list.
asset::frame::FrameId interface_art(std::uint32_t idx);

}  // namespace tessarin::test
