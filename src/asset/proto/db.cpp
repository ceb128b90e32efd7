/*
 * Loads the prototype database and serves prototypes from it. `open` reads every kind's prototype
 * list and message files up front, then seeds the cache with the built-in player prototype.
 * `proto` answers from the cache, or else reads the PRO file that the kind's list names, adds the
 * name and description through `message`, and caches the shared result. `dude` only reads the
 * cache, so it depends on the seeding that `open` does. The cache sits in a RefCell so that these
 * const lookups can fill it.
 */
#include "asset/proto/db.hpp"

#include <array>
#include <limits>

#include <fmt/format.h>

namespace tessarin::asset::proto {
namespace {

// The kinds that have prototypes.
constexpr std::array kKinds = {EntityKind::Item, EntityKind::Critter, EntityKind::Scenery,
                               EntityKind::Wall, EntityKind::SqrTile, EntityKind::Misc};

// The player has no PRO file, so its prototype is built here: frame id 0x01000000, only LightThru
// set, and a default critter record.
Proto player_proto() {
    Critter critter;  // no head, Melee, no flags, all values 0, Biped, kill kind 0
    return Proto{ProtoId::player(),
                 std::nullopt,
                 std::nullopt,
                 *frame::FrameId::try_from(0x01000000),
                 0,
                 0,
                 Flags(Flag::LightThru),
                 FlagExts(),
                 std::nullopt,
                 critter};
}

}  // namespace

io::Result<SharedProtoDb> ProtoDb::open(fs::SharedFileSystem fs, std::string language) {
    // The constructor is private, so make_shared cannot reach it and the pointer is built by hand.
    std::shared_ptr<ProtoDb> db(new ProtoDb());
    for (const EntityKind kind : kKinds) {
        const std::string_view dir = kind_directory(kind);
        // The list path repeats the kind's directory: a directory X gives "proto/X/X.lst".
        fs::Reader reader = TRY(fs->reader(fmt::format("proto/{}/{}.lst", dir, dir)));
        db->lists_[kind] = TRY(read_lst(reader));
    }
    db->proto_messages_ = TRY(Messages::read_file(*fs, language, "game/proto.msg"));
    // The kind's message file takes only the first four characters of the directory name; substr
    // keeps a shorter name whole.
    for (const EntityKind kind : kKinds)
        db->kind_messages_[kind] =
            TRY(Messages::read_file(*fs, language, fmt::format("game/pro_{}.msg", kind_directory(kind).substr(0, 4))));
    // The file system is stored only once every list and message file has loaded; an earlier error
    // drops the half-built database.
    db->fs_ = std::move(fs);
    // This seed is what lets `dude` use `at` without a miss, and lets `proto` return the player
    // without any list lookup.
    db->cache_.borrow_mut()->emplace(ProtoId::player(), util::make_shared_cell<Proto>(player_proto()));
    return db;
}

io::Result<SharedProto> ProtoDb::proto(ProtoId id) const {
    auto cache = cache_.borrow_mut();
    if (const auto it = cache->find(id); it != cache->end()) return it->second;

    const std::vector<LstEntry>& list = lists_[id.kind()];
    const std::uint32_t index = id.idx();
    // idx is 1-based: 0 and anything past the list's end have no line, and index 3 reads list[2].
    if (index == 0 || index > list.size())
        return std::unexpected(io::Error::not_found(fmt::format("can't find proto file name for {}", id)));
    const auto bytes = TRY(fs_->read_all(fmt::format("proto/{}/{}", kind_directory(id.kind()), list[index - 1].front())));
    io::ByteReader r(bytes);
    ProtoRecord record = TRY(read_proto(r));
    Proto& p = record.proto;
    // Another index is accepted; another kind would hand a record of the wrong shape to code
    // that relies on the kind of the id it asked for.
    if (p.id.kind() != id.kind())
        return std::unexpected(io::Error::invalid_data(fmt::format("proto file for {} holds {}", id, p.id)));
    // The record's text_id gives two messages: offset 0 is the name and offset 1 is the
    // description.
    p.name = message(p.id.kind(), record.text_id, 0);
    p.description = message(p.id.kind(), record.text_id, 1);
    SharedProto shared = util::make_shared_cell<Proto>(std::move(p));
    // The prototype is cached only after every step has succeeded.
    cache->emplace(id, shared);
    return shared;
}

SharedProto ProtoDb::dude() const {
    auto cache = cache_.borrow();
    return cache->at(ProtoId::player());
}

std::optional<std::string> ProtoDb::message(EntityKind kind, std::uint32_t text_id, std::uint32_t offset) const {
    // The sum is taken in 64 bits so it cannot wrap. For example, text_id 0x7FFFFFFF with offset 1
    // gives 0x80000000, which is past the int32 maximum, so the result is none.
    const std::uint64_t id = std::uint64_t{text_id} + offset;
    if (id > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) return std::nullopt;
    const auto text = kind_messages_[kind].text(static_cast<std::int32_t>(id));
    if (!text) return std::nullopt;
    return std::string(*text);
}

}  // namespace tessarin::asset::proto
