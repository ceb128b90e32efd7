#pragma once

// A resource directory holding the prototypes and art that a test, a benchmark or the demo world
// adds, and the prototype and frame databases over it. Free of GoogleTest: failures throw.

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "asset/entity_kind.hpp"
#include "asset/enums.hpp"
#include "asset/frame/db.hpp"
#include "asset/frame/id.hpp"
#include "asset/proto/db.hpp"
#include "asset/proto/id.hpp"
#include "graphics/render/texture.hpp"
#include "support/frm_writer.hpp"
#include "support/pro_writer.hpp"
#include "support/resource_dir.hpp"
#include "util/ref_cell.hpp"

namespace tessarin::test {

class GameData {
public:
    GameData();

    // Adds a prototype under its own id (line `pro.id & 0xFFFFFF` of its kind's list); gives it.
    asset::proto::ProtoId proto(const ProWriter& pro);
    // Adds an FRM file as the next line of the kind's art list; gives its frame id. A critter
    // file holds the Stand animation without a weapon (its frame id has no direction).
    asset::frame::FrameId art(asset::EntityKind kind, const FrmWriter& frm);
    // Adds an FRM file of a kind other than critters at line `idx` of the kind's art list; lines
    // before it that are still missing name files that do not exist. A line taken throws.
    asset::frame::FrameId art_at(asset::EntityKind kind, std::uint32_t idx, const FrmWriter& frm);
    // Adds another animation of critter art added before, for a weapon code (0 for none), under
    // the file name the frame database derives; gives its frame id (no direction).
    asset::frame::FrameId critter_anim(asset::frame::FrameId critter, asset::CritterAnim anim, std::uint8_t weapon,
                                       const FrmWriter& frm);
    // For names, descriptions and other prototype messages.
    ProtoDirBuilder& protos() { return protos_; }
    ResourceDir& dir() { return dir_; }

    // The first use writes the files and opens both databases; adding afterwards throws.
    const asset::proto::SharedProtoDb& proto_db();
    const asset::frame::SharedFrameDb& frame_db();
    const util::Shared<graphics::render::TextureRegistry>& textures() const { return textures_; }

    // The prototype of an id added before, as the database gives it.
    asset::proto::SharedProto load(asset::proto::ProtoId id);

private:
    void open();
    void check_open_for_adding() const;

    ResourceDir dir_;
    ProtoDirBuilder protos_;
    std::map<asset::EntityKind, std::vector<std::string>> art_lines_;
    // Written once the frame database can name them.
    std::vector<std::pair<asset::frame::FrameId, std::vector<std::uint8_t>>> critter_anims_;
    util::Shared<graphics::render::TextureRegistry> textures_;
    asset::proto::SharedProtoDb proto_db_;
    asset::frame::SharedFrameDb frame_db_;
};

}  // namespace tessarin::test
