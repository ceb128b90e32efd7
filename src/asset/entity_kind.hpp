#pragma once

// The kind of a frame id or prototype id (bits 24-27 of both). It selects the art list, the
// prototype list and the layout of a frame id. Codes 11-15 are not kinds.

#include <cstdint>

#include "asset/enum_list.hpp"

#define TESSARIN_ENTITY_KINDS(X) \
    X(Item) X(Critter) X(Scenery) X(Wall) X(SqrTile) X(Misc) X(Interface) X(Inventory) X(Head) X(Background) X(Knackbook)
TESSARIN_ENUM(EntityKind, std::uint8_t, TESSARIN_ENTITY_KINDS)
