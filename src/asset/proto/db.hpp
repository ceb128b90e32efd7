#pragma once

// The prototype database: finds, reads and keeps every prototype the game asks for, with names
// and descriptions from the kinds' message files, and the built-in player prototype.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "asset/entity_kind.hpp"
#include "asset/lst.hpp"
#include "asset/message.hpp"
#include "asset/proto/id.hpp"
#include "asset/proto/proto.hpp"
#include "fs/file_system.hpp"
#include "io/error.hpp"
#include "util/enum_table.hpp"
#include "util/ref_cell.hpp"

namespace tessarin::asset::proto {

class ProtoDb;
using SharedProtoDb = std::shared_ptr<const ProtoDb>;

class ProtoDb {
public:
    // Reads the prototype lists "proto/<dir>/<dir>.lst" and the message files "game/pro_<dir4>.msg"
    // of items, critters, scenery, walls, tiles and misc, and "game/proto.msg"; the first error
    // is returned.
    static io::Result<SharedProtoDb> open(fs::SharedFileSystem fs, std::string language);

    // The prototype, from the cache or read from its PRO file and then kept. Errors: "can't find
    // proto file name for " + the id, a PRO file holding a prototype of another kind, and those
    // of the file system and the reader. A failed request keeps nothing.
    io::Result<SharedProto> proto(ProtoId id) const;

    // The built-in player prototype 0x01000000.
    SharedProto dude() const;

    // Message text_id + offset of the kind's message file (offset 0 the name, 1 the description);
    // none when it is missing or the id does not fit a message id.
    std::optional<std::string> message(EntityKind kind, std::uint32_t text_id, std::uint32_t offset) const;

    // "game/proto.msg".
    const Messages& proto_messages() const { return proto_messages_; }

    ProtoDb(const ProtoDb&) = delete;
    ProtoDb& operator=(const ProtoDb&) = delete;

private:
    ProtoDb() = default;

    fs::SharedFileSystem fs_;
    util::EnumMap<EntityKind, std::vector<LstEntry>> lists_;
    Messages proto_messages_;
    util::EnumMap<EntityKind, Messages> kind_messages_;
    mutable util::RefCell<std::unordered_map<ProtoId, SharedProto>> cache_;
};

}  // namespace tessarin::asset::proto
