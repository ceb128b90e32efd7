/*
 * Resolves a critter object to its shared prototype, that prototype's critter record and the
 * object's own Critter sub-record, and stops the program through util::fatalf when any of them is
 * missing rather than returning null. read_proto and write_proto borrow the shared cell, while the
 * record lookups take a Proto that is already borrowed, so callers borrow first and then take the
 * record.
 */
#include "game/rpg/critter.hpp"

#include <variant>

#include "util/fatal.hpp"

namespace tessarin::game::rpg::detail {
namespace {

const asset::proto::SharedProto& proto_of(const object::Object& critter) {
    if (!critter.proto) util::fatalf("{} has no prototype", critter.handle.value_or(util::Handle{}));
    return critter.proto;
}

// One lookup serves both critter_record overloads: P keeps the caller's constness, so the returned
// record is const or mutable to match.
template <typename P>
auto& record_of(P& proto) {
    auto* record = std::get_if<asset::proto::Critter>(&proto.sub);
    if (!record) util::fatalf("{} is not a critter prototype", proto.id);
    return *record;
}

}  // namespace

ProtoRef read_proto(const object::Object& critter) { return proto_of(critter)->borrow(); }
ProtoRefMut write_proto(const object::Object& critter) { return proto_of(critter)->borrow_mut(); }

const asset::proto::Critter& critter_record(const asset::proto::Proto& proto) { return record_of(proto); }
asset::proto::Critter& critter_record(asset::proto::Proto& proto) { return record_of(proto); }

const object::Critter& critter_sub(const object::Object& critter) {
    const auto* record = critter.sub_as<object::Critter>();
    if (!record) util::fatalf("{} has no Critter sub-record", critter.handle.value_or(util::Handle{}));
    return *record;
}

}  // namespace tessarin::game::rpg::detail
