#pragma once

// The kind of a frame id or prototype id (bits 24-27 of both). It selects the art list, the
// prototype list and the layout of a frame id. Codes 11-15 are not kinds.

#include <array>
#include <cstdint>
#include <string_view>

#include "asset/enum_list.hpp"

#define TESSARIN_ENTITY_KINDS(X) \
    X(Item) X(Critter) X(Scenery) X(Wall) X(SqrTile) X(Misc) X(Interface) X(Inventory) X(Head) X(Background) X(Knackbook)
TESSARIN_ENUM(EntityKind, std::uint8_t, TESSARIN_ENTITY_KINDS)

namespace tessarin::asset {

// The directory of a kind's files: its art under "art/" and, for the kinds that have
// prototypes (Item to Misc), its prototypes under "proto/".
constexpr std::string_view kind_directory(EntityKind kind) {
    constexpr std::array<std::string_view, util::enum_count<EntityKind>> kDirectories = {
        "items", "critters", "scenery", "walls", "tiles", "misc", "intrface", "inven", "heads", "backgrnd", "knackbook",
    };
    return kDirectories[util::enum_index(kind)];
}

}  // namespace tessarin::asset
