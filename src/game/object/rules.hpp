#pragma once

// What the object table asks of the character rules. The game's rules implement it; the table
// borrows them for one call.
//
// The object handed in may be borrowed for change by the caller (a critter being created), so an
// implementation reads it only through the reference it is given and never looks it up in the
// table again; other objects (its inventory items) it may look up.

#include <cstdint>

#include "asset/enums.hpp"
#include "asset/proto/id.hpp"

namespace tessarin::game::object {

struct Object;
class Objects;

class Rules {
public:
    virtual ~Rules() = default;

    // The full value of a critter's statistic. The object must have a critter prototype.
    virtual std::int32_t stat(asset::Stat stat, const Object& critter, const Objects& objects) const = 0;

    // Recomputes the derived statistics from the primary ones and writes them into the critter's
    // prototype (shared with every object of that prototype), so no borrow of that prototype may
    // be held across the call.
    virtual void recalc_derived(const Object& critter, const Objects& objects) const = 0;

    // The rank of a perk for a prototype id; 0 when the rules keep no ranks for it.
    virtual std::int32_t perk_level(asset::Perk perk, asset::proto::ProtoId id) const = 0;
};

}  // namespace tessarin::game::object
