#pragma once

// How the rules reach a critter's numbers: its critter prototype (read or written through the
// shared cell) and the object's own `Critter` record. Anything else is a broken invariant.

#include "asset/proto/proto.hpp"
#include "game/object/object.hpp"
#include "util/ref_cell.hpp"

namespace tessarin::game::rpg::detail {

using ProtoRef = util::RefCell<asset::proto::Proto>::Ref;
using ProtoRefMut = util::RefCell<asset::proto::Proto>::RefMut;

// The critter's prototype borrowed for reading or for writing; fatal without one.
ProtoRef read_proto(const object::Object& critter);
ProtoRefMut write_proto(const object::Object& critter);

// The critter record of a prototype; fatal for another kind.
const asset::proto::Critter& critter_record(const asset::proto::Proto& proto);
asset::proto::Critter& critter_record(asset::proto::Proto& proto);

// The object's own critter record; fatal for another sub-record.
const object::Critter& critter_sub(const object::Object& critter);

}  // namespace tessarin::game::rpg::detail
