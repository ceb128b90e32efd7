// Loading a map in place of the current one, and the map exits the player steps on.

#include <utility>

#include <fmt/format.h>

#include "asset/entity_kind.hpp"
#include "asset/gam.hpp"
#include "asset/map/reader.hpp"
#include "game/state/game_state.hpp"
#include "game/ui/world/world_view.hpp"
#include "io/byte_reader.hpp"
#include "log/log.hpp"
#include "util/fatal.hpp"
#include "util/scope_timer.hpp"

namespace tessarin::game::state {

namespace {

using asset::EntityKind;
using asset::frame::FrameId;
using asset::map::MapExit;
using graphics::geometry::Direction;
using graphics::geometry::EPoint;
using vm::PredefinedProc;

// The largest floor or roof id that preload_tiles accepts. Any higher id is fatal.
constexpr std::uint32_t kMaxTileId = 4095;
// switch_map loads this frame after the map's own art, and a failure to load it is fatal.
constexpr std::uint32_t kPreloadedInterfaceFid = 0x06000002;
// Set on the player as it enters each map, replacing the light it carried before.
constexpr object::LightEmitter kDudeLight{0x10000, 4};

// Example: "foo" gives "maps/foo.map". switch_map and refuse_target both use it, so the check and
// the load read the same file.
std::string map_path(std::string_view name) { return fmt::format("maps/{}.map", name); }

// Whether the position is a hex of the 200 x 200 grid on elevation 0 to 2.
bool on_grid(EPoint pos) {
    return pos.elevation < asset::map::kElevations && pos.point.x >= 0 && pos.point.x < asset::map::kHexGridSize &&
           pos.point.y >= 0 && pos.point.y < asset::map::kHexGridSize;
}

// The kind goes into bits 24 and up, and idx goes into the bits below with a bitwise or. Tile ids
// capped at 4095 stay well under bit 24.
FrameId frame_id(EntityKind kind, std::uint32_t idx) {
    return *FrameId::try_from(static_cast<std::uint32_t>(kind) << 24 | idx);
}

// Unlike object art, any tile id that is out of range or fails to load is fatal.
void preload_tiles(const asset::frame::FrameDb& frame_db, const asset::map::MapTiles& tiles) {
    for (const auto& grid : tiles) {
        // An elevation without a tile grid is skipped.
        if (!grid) continue;
        for (const asset::map::TilePair& cell : grid->cells()) {
            for (const std::uint16_t id : {cell.floor, cell.roof}) {
                if (id > kMaxTileId) util::fatalf("tile id {} is out of range", id);
                if (auto set = frame_db.get(frame_id(EntityKind::SqrTile, id)); !set) util::fatal(set.error().message);
            }
        }
    }
}

// Loads every direction of the critter and head art on the map; a failure only warns.
void preload_object_art(const asset::frame::FrameDb& frame_db, const object::Objects& objects) {
    const util::ScopeTimer timer(kLogTarget, "preloading object FIDs");
    const auto preload = [&](util::Handle h) {
        const FrameId fid = objects.get(h)->fid;
        if (fid.kind() != EntityKind::Critter && fid.kind() != EntityKind::Head) return;
        // Loads all six facings 0 to 5, whichever way the object faces now.
        for (std::uint8_t d = 0; d < 6; ++d) {
            const FrameId directed = fid.with_direction(static_cast<Direction>(d));
            if (auto set = frame_db.get(directed); !set) {
                TLOG_WARN(kLogTarget, "error preloading {}: {}", directed, set.error().message);
            }
        }
    };
    // Walks every hex of every elevation. Objects without a position are in no hex, so they are
    // visited afterwards.
    for (std::uint32_t e = 0; e < objects.elevation_count(); ++e) {
        for (std::int32_t y = 0; y < objects.height(); ++y) {
            for (std::int32_t x = 0; x < objects.width(); ++x) {
                for (const util::Handle h : objects.at(EPoint{e, {x, y}})) preload(h);
            }
        }
    }
    for (const util::Handle h : objects.unpositioned()) preload(h);
}

}  // namespace

// The order matters. The old map's scripts run MapExit while its objects still exist. The player
// is then detached before the world is cleared. The new map is read, its art preloaded and the
// player restored at the entrance, and only after that do the map variables get set and the enter
// procedures run.
void GameState::switch_map(std::string_view name, tessarin::ui::Ui& ui) {
    TLOG_DEBUG(kLogTarget, "switching map to `{}`", name);
    // The menu's object is about to be freed.
    action::close_action_menu(ui, picks);
    // map_id is empty until the first map has loaded, so MapExit runs only when a map is being
    // left.
    if (map_id) {
        auto w = world->borrow_mut();
        script::GameContext ctx = script_context(ui, *w);
        scripts.execute_map_procs(PredefinedProc::MapExit, ctx);
    }

    object::SavedObjects dude;
    {
        auto w = world->borrow_mut();
        const std::optional<util::Handle> handle = w->objects.dude();
        if (!handle) util::fatal("no player to take to the next map");
        dude.root = *handle;
        // The player's tree moves into `dude` before objects.clear(), so the player and everything
        // in its tree survive the switch.
        w->objects.detach_tree(*handle, dude.objects);
        w->sqr_tiles = {};
        w->objects.clear();
        w->floating_texts = {};
    }
    // The scripts are handed to the MapReader below, so they are emptied before the new map's
    // objects are read.
    scripts.reset();
    obj_sequencer.clear();
    // They name the old map's objects, like the chains that emitted them.
    frozen_events_.clear();
    // Its object went with the others.
    ui.widget_mut<game::ui::world::WorldView>(world_view)->ensure_hex_cursor();

    auto w = world->borrow_mut();
    const std::vector<std::uint8_t> bytes = [&] {
        auto read = fs->read_all(map_path(name));
        if (!read) util::fatal(read.error().message);
        return *std::move(read);
    }();
    // The reader fills w->objects, which was cleared above.
    auto map = asset::map::MapReader{io::ByteReader(bytes), w->objects, proto_db, frame_db, scripts}.read();
    if (!map) util::fatal(map.error().message);
    // Set here, so handle_map_exit compares its later exits against the new map.
    map_id = map->map_id;

    preload_tiles(*frame_db, map->tiles);
    preload_object_art(*frame_db, w->objects);
    if (auto set = frame_db->get(*FrameId::try_from(kPreloadedInterfaceFid)); !set) util::fatal(set.error().message);
    w->sqr_tiles = std::move(map->tiles);

    // Fatal here. handle_map_exit checks this beforehand through refuse_target and only warns.
    if (!on_grid(map->entrance)) util::fatalf("the entrance {} of map `{}` is off the grid", map->entrance, name);
    object::Object& held = dude.objects.at(dude.root);
    held.pos = map->entrance;
    held.direction = map->entrance_direction;
    held.light_emitter = kDudeLight;
    // Position, facing and light are set on the saved object before it is put back, and restore's
    // handle then has its frame reset.
    w->objects.reset_frame(w->objects.restore(std::move(dude)));
    // refuse_target rejects such maps before handle_map_exit switches to them.
    if (map->savegame) util::fatal("assertion failed: !map.savegame");

    // When the map has no .gam file, the map variables are emptied so that the old map's values do
    // not carry over.
    const std::string gam = fmt::format("maps/{}.gam", name);
    if (fs->exists(gam)) {
        auto reader = fs->reader(gam);
        if (!reader) util::fatal(reader.error().message);
        auto vars = asset::read_gam_vars(*reader, "MAP_GLOBAL_VARS:");
        if (!vars) util::fatal(vars.error().message);
        scripts.set_map_vars(std::move(*vars));
    } else {
        scripts.set_map_vars({});
    }

    run_enter_procs(ui, *w);
    centre_on_dude(*w);
}

// The map script's MapEnter runs first and may not suspend. Start then runs on all scripts,
// followed by MapEnter and MapUpdate through the map procedures.
void GameState::run_enter_procs(tessarin::ui::Ui& ui, world::World& w) {
    script::GameContext ctx = script_context(ui, w);
    if (const std::optional<script::ScriptIId> map_sid = scripts.map_sid()) {
        const auto entered = scripts.execute_predefined_proc(*map_sid, PredefinedProc::MapEnter, ctx);
        if (entered && entered->suspend) util::fatal("can't suspend in MapEnter");
    }
    scripts.execute_predefined_proc_all(PredefinedProc::Start, ctx);
    scripts.execute_map_procs(PredefinedProc::MapEnter, ctx);
    scripts.execute_map_procs(PredefinedProc::MapUpdate, ctx);
}

// Returns the reason a switch to `target` would fail, or nothing if there is none. It checks only
// the map list and the file's header, covering the cases where switch_map would be fatal: an
// unknown id, a read failure, a bad header, a saved game's map or an entrance off the grid.
std::optional<std::string> GameState::refuse_target(std::uint32_t target) const {
    const asset::map::MapDef* def = maps.get(target);
    if (def == nullptr) return fmt::format("map id {} is not in the map list", target);
    auto bytes = fs->read_all(map_path(def->map_name));
    if (!bytes) return bytes.error().message;
    io::ByteReader reader(*bytes);
    auto header = asset::map::read_map_header(reader);
    if (!header) return fmt::format("map `{}`: {}", def->map_name, header.error().message);
    if (header->savegame()) return fmt::format("map `{}` is a saved game's map", def->map_name);
    if (!on_grid(header->entrance)) return fmt::format("the entrance {} of map `{}` is off the grid", header->entrance, def->map_name);
    return std::nullopt;
}

void GameState::handle_map_exit(const MapExit& exit, tessarin::ui::Ui& ui) {
    using Target = asset::map::ExitTarget;
    // Exits to the world map are only logged, and the player stays where it is.
    if (const auto* world_map = std::get_if<Target::WorldMap>(&exit.map.target)) {
        TLOG_WARN(kLogTarget, "map exit to {} is not implemented", world_map->kind);
        return;
    }
    if (!on_grid(exit.pos)) {
        TLOG_WARN(kLogTarget, "map exit ignored: its destination {} is off the grid", exit.pos);
        return;
    }
    // A target equal to the current map skips the switch, so in that case, or for any other target
    // kind, only place_dude runs.
    if (const auto* to = std::get_if<Target::Map>(&exit.map.target); to && to->map_id != map_id) {
        if (const std::optional<std::string> refused = refuse_target(to->map_id)) {
            TLOG_WARN(kLogTarget, "map exit ignored: {}", *refused);
            return;
        }
        // The lookup is non-null here because refuse_target has just found the id.
        const std::string name = maps.get(to->map_id)->map_name;
        switch_map(name, ui);
    }
    // After a switch the player first stands at the map's entrance, then is moved to the exit's
    // destination.
    place_dude(exit.pos, exit.direction, ui);
}

void GameState::place_dude(EPoint pos, Direction direction, tessarin::ui::Ui& ui) {
    TASSERT(on_grid(pos));
    auto w = world->borrow_mut();
    const std::optional<util::Handle> dude = w->objects.dude();
    if (!dude) util::fatal("no player to place");
    w->objects.get_mut(*dude)->direction = direction;
    // The light is taken off with -1 before the position changes and put back with +1 after it, so
    // the update is made around the old position and then around the new one.
    w->objects.update_light(*dude, -1);
    const std::optional<EPoint> old = w->objects.take_pos(*dude);
    w->objects.set_pos(*dude, pos, true);
    w->objects.update_light(*dude, 1);
    // MapUpdate runs only when the player had no position before or has changed elevation. A move
    // within one elevation skips it.
    if (!old || old->elevation != pos.elevation) {
        script::GameContext ctx = script_context(ui, *w);
        scripts.execute_map_procs(PredefinedProc::MapUpdate, ctx);
    }
    centre_on_dude(*w);
}

// A missing player or a player without a position is fatal.
void GameState::centre_on_dude(world::World& w) const {
    const std::optional<util::Handle> dude = w.objects.dude();
    if (!dude) util::fatal("no player to centre on");
    const std::optional<EPoint> pos = w.objects.get(*dude)->pos;
    if (!pos) util::fatal("the player has no position to centre on");
    w.viewport.center_on_hex(pos->point);
}

}  // namespace tessarin::game::state
