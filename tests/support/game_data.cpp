/*
 * Collects prototypes and art for a resource directory, then writes them and opens the prototype
 * and frame databases over it on first use. The adding methods record files in `dir_`, `protos_`
 * and `art_lines_`, and they throw once `proto_db_` is set. `open` writes the prototype directory
 * and the art lists, opens both databases, and then writes the queued critter animations under
 * names the frame database gives. `proto_db`, `frame_db` and `load` all go through `open`, so the
 * first of them fixes the content.
 */
#include "support/game_data.hpp"

#include <stdexcept>

#include <fmt/format.h>

#include "support/art_lists.hpp"

namespace tessarin::test {

GameData::GameData() : textures_(util::make_shared_cell<graphics::render::TextureRegistry>()) {}

void GameData::check_open_for_adding() const {
    // `proto_db_` is set only at the end of `open`, so it marks the databases as open.
    if (proto_db_) throw std::logic_error("GameData: the databases are open, nothing can be added");
}

asset::proto::ProtoId GameData::proto(const ProWriter& pro) {
    check_open_for_adding();
    // The id is checked before anything is stored, so a malformed id adds nothing.
    const auto id = asset::proto::ProtoId::try_from(pro.id);
    if (!id) throw std::invalid_argument(fmt::format("GameData: malformed prototype id {:#x}", pro.id));
    // The file name is the id as 8 hexadecimal digits; 0x01000005 gives "p01000005.pro".
    protos_.add_at(fmt::format("p{:08x}.pro", pro.id), pro);
    return *id;
}

asset::frame::FrameId GameData::art(asset::EntityKind kind, const FrmWriter& frm) {
    check_open_for_adding();
    auto& lines = art_lines_[kind];
    const auto idx = static_cast<std::uint32_t>(lines.size());
    if (kind == asset::EntityKind::Critter) {
        // A critter line names a base without extension, and its file adds "aa.frm": index 2 gives
        // line "crit2" and file "crit2aa.frm".
        lines.push_back(fmt::format("crit{}", idx));
        dir_.data_file(art_path(kind, fmt::format("crit{}aa.frm", idx)), frm.bytes());
    } else {
        lines.push_back(fmt::format("art{}.frm", idx));
        dir_.data_file(art_path(kind, lines.back()), frm.bytes());
    }
    // The frame id holds the kind from bit 24 up and the art list line below it.
    return *asset::frame::FrameId::try_from(static_cast<std::uint32_t>(kind) << 24 | idx);
}

asset::frame::FrameId GameData::art_at(asset::EntityKind kind, std::uint32_t idx, const FrmWriter& frm) {
    check_open_for_adding();
    if (kind == asset::EntityKind::Critter) throw std::invalid_argument("GameData: art_at takes no critter art");
    auto& lines = art_lines_[kind];
    while (lines.size() <= idx) lines.push_back(fmt::format("missing{}.frm", lines.size()));
    // Only a line that still holds a padding name is free, so a line added by `art` or `art_at`
    // throws.
    if (!lines[idx].starts_with("missing")) throw std::logic_error(fmt::format("GameData: art line {} is taken", idx));
    lines[idx] = fmt::format("art{}.frm", idx);
    dir_.data_file(art_path(kind, lines[idx]), frm.bytes());
    const auto id = asset::frame::FrameId::try_from(static_cast<std::uint32_t>(kind) << 24 | idx);
    if (!id) throw std::invalid_argument(fmt::format("GameData: no frame id for art line {}", idx));
    return *id;
}

asset::frame::FrameId GameData::critter_anim(asset::frame::FrameId critter, asset::CritterAnim anim,
                                             std::uint8_t weapon, const FrmWriter& frm) {
    check_open_for_adding();
    // The layout is the critter's index in the low bits, the weapon from bit 12, the animation
    // from bit 16 and the critter kind from bit 24.
    const std::uint32_t raw = std::uint32_t{critter.idx()} | std::uint32_t{weapon} << 12 |
                              std::uint32_t{static_cast<std::uint8_t>(anim)} << 16 |
                              static_cast<std::uint32_t>(asset::EntityKind::Critter) << 24;
    const auto id = asset::frame::FrameId::try_from(raw);
    if (critter.kind() != asset::EntityKind::Critter || !id) {
        throw std::invalid_argument(fmt::format("GameData: no critter animation {:#x}", raw));
    }
    // Only the bytes are kept here; the file is written in `open`, because its name comes from the
    // frame database.
    critter_anims_.emplace_back(*id, frm.bytes());
    return *id;
}

void GameData::open() {
    // Later calls return at once, so the files are written and the databases opened only once.
    if (proto_db_) return;
    protos_.write(dir_);
    ArtLists lists;
    for (const auto& [kind, lines] : art_lines_) lists.list(kind, lines);
    lists.write(dir_);
    const auto fs = dir_.file_system();
    auto protos = asset::proto::ProtoDb::open(fs, "english");
    if (!protos) throw std::runtime_error("GameData: prototype database: " + protos.error().message);
    auto frames = asset::frame::FrameDb::create(fs, "english", textures_);
    if (!frames) throw std::runtime_error("GameData: frame database: " + frames.error().message);
    // Both are set only after both databases open; a throw before this point leaves adding
    // allowed.
    proto_db_ = *protos;
    frame_db_ = *frames;
    // These files go into `dir_` after `FrameDb::create`, each under the name `file_name` gives
    // for its id; an id without a name throws.
    for (const auto& [id, bytes] : critter_anims_) {
        const auto name = frame_db_->file_name(id);
        if (!name) throw std::invalid_argument(fmt::format("GameData: {} has no file name", id));
        dir_.data_file(art_path(asset::EntityKind::Critter, *name), bytes);
    }
}

const asset::proto::SharedProtoDb& GameData::proto_db() {
    open();
    return proto_db_;
}

const asset::frame::SharedFrameDb& GameData::frame_db() {
    open();
    return frame_db_;
}

// The first `load` also opens the databases, so nothing can be added after it.
asset::proto::SharedProto GameData::load(asset::proto::ProtoId id) {
    auto p = proto_db()->proto(id);
    if (!p) throw std::runtime_error("GameData: " + p.error().message);
    return *p;
}

}  // namespace tessarin::test
