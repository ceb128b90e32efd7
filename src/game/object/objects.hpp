#pragma once

// The object table: every object of the running game, addressed by generational handles, with
// the per-hex lists of the objects standing on the map (kept in draw order), the light grid they
// feed and the path finder that walks between them.
//
// Each object sits in its own cell with run-time borrow checks: many readers or one writer. An
// operation borrows every object it touches separately; looking up an object that the same
// operation holds borrowed for change, a stale handle, and the other broken invariants named
// below are fatal. Positions must lie on the grid (`on_grid`): callers that take positions from
// outside data test them first.

#include <compare>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

#include "asset/frame/db.hpp"
#include "asset/frame/id.hpp"
#include "asset/message.hpp"
#include "asset/proto/db.hpp"
#include "game/object/object.hpp"
#include "game/object/render.hpp"
#include "game/object/rules.hpp"
#include "graphics/geometry/direction.hpp"
#include "graphics/geometry/hex/path_finder.hpp"
#include "graphics/geometry/point.hpp"
#include "graphics/lighting/light_grid.hpp"
#include "graphics/render/renderer.hpp"
#include "util/array2d.hpp"
#include "util/ref_cell.hpp"
#include "util/slot_map.hpp"

namespace tessarin::game::script {
class Scripts;
}

namespace tessarin::game::object {

inline constexpr const char* kLogTarget = "tessarin::game::object";

// A detached object tree: the objects under their old handles, and the old handle of the root.
// Inventories still name the old handles until the tree is restored.
using HoldingMap = std::map<Handle, Object>;
struct SavedObjects {
    HoldingMap objects{};
    Handle root{};
};

// Where a path heads: next to an object, or onto a hex (one hex short of a blocker standing on
// it when `stop_before_blocker` is set).
struct PathTarget {
    struct Hex {
        graphics::geometry::Point hex;
        bool stop_before_blocker = false;
    };
    std::variant<Handle, Hex> target;
};

class Objects {
public:
    using Ref = util::RefCell<Object>::Ref;
    using RefMut = util::RefCell<Object>::RefMut;

    static constexpr std::size_t kMaxPathSteps = 5000;
    static constexpr std::int32_t kBaseLight = graphics::lighting::LightGrid::kBaseLevel;

    // An elevation count of 0 is fatal.
    Objects(std::int32_t width, std::int32_t height, std::uint32_t elevation_count,
            asset::frame::SharedFrameDb frame_db, asset::proto::SharedProtoDb proto_db);
    Objects(Objects&&) = default;
    Objects& operator=(Objects&&) = default;

    // ---- The table ----

    // Stores an object that has no handle yet, puts it on its hex (screen shift reset) or among
    // the unpositioned objects, adds its light, and gives its handle. An object of the player's
    // prototype becomes the player, replacing an earlier one with a warning.
    Handle insert(Object obj);
    // Makes an object from a frame id (the prototype's when none) and a prototype, inserts it and
    // returns it borrowed for change. Critters need the rules, which give the hit points and
    // recompute the prototype's derived statistics.
    RefMut create(std::optional<asset::frame::FrameId> fid, asset::proto::SharedProto proto,
                  std::optional<graphics::geometry::EPoint> pos, const Rules* rules);
    Ref get(Handle h) const { return cell(h).borrow(); }
    RefMut get_mut(Handle h) { return cell(h).borrow_mut(); }
    // Takes the object out: its light, its hex or unpositioned entry, its key. The items of its
    // inventory stay in the table.
    Object remove(Handle h);
    // Drops every object; no earlier handle is live afterwards. Light returns to the base level.
    void clear();
    // Removes the object and its whole inventory tree into `holding`, under their old handles.
    void detach_tree(Handle h, HoldingMap& holding);
    // Inserts a detached tree again (new handles, inventories renamed); gives the root's handle.
    Handle restore(SavedObjects saved);
    // Renames the inventory entries of the tree below `root` from old to new handles.
    void remap_inventory(Handle root, const std::unordered_map<Handle, Handle>& renamed);
    std::optional<Handle> dude() const { return dude_; }
    // Whether the handle names a live object.
    bool contains(Handle h) const { return objects_.contains(h); }
    // Every live object's handle, in slot order.
    std::vector<Handle> handles() const;

    // ---- Positions and draw order ----

    // Whether a position lies on the grid and on one of the table's elevations.
    bool on_grid(graphics::geometry::EPoint pos) const;
    // Puts the object into its position's hex list (after every entry that draws equal) or, for
    // none, at the end of the unpositioned list. Light is the caller's.
    void set_pos(Handle h, std::optional<graphics::geometry::EPoint> pos, bool reset_shift);
    // Takes the object out of its list and gives its old position.
    std::optional<graphics::geometry::EPoint> take_pos(Handle h);
    // The objects standing on a hex, in draw order (earlier ones are drawn first); valid until the
    // table changes.
    std::span<const Handle> at(graphics::geometry::EPoint pos) const;
    const std::vector<Handle>& unpositioned() const { return unpositioned_; }
    // Moves an object with its light.
    void move_to(Handle h, std::optional<graphics::geometry::EPoint> pos);
    // Adds to the screen shift and sorts the object again within its hex.
    graphics::geometry::Point add_screen_shift(Handle h, std::int32_t dx, std::int32_t dy);
    // Shows frame `index` (or the last with `last`) of the object's direction, with the shift of
    // the frames up to it. Missing art or an index outside the list change nothing (a warning).
    void set_frame(Handle h, bool last, std::size_t index);
    // Puts the object into its standing frame: frame 0 without screen shift; a critter takes the
    // Stand animation (FireDance stays) and, when armed, the shift of having drawn its weapon.
    // Art that cannot be loaded leaves its part of that shift out (a warning).
    void reset_frame(Handle h);
    // Draw order of two objects of one hex: Flat first, then by shifted y, then x.
    std::weak_ordering cmp_draw_order(const Object& a, const Object& b) const;

    // ---- Inventories ----

    // Adds `count` of an item (> 0) to the container's inventory, stacking it onto the first
    // entry of an identical item, and takes it off the map. Refused with a warning: the
    // container itself, an item whose tree holds the container, an item that sits in another
    // inventory, the player.
    void inventory_insert(Handle container, Handle item, std::uint32_t count);
    // Moves the rounds that fit, at most `count`, from an ammunition item of the owner's
    // inventory into the weapon; an emptied single box leaves the inventory and the table.
    void reload_weapon(Handle owner, Handle weapon, Handle ammo, std::uint32_t count);
    // Empties a loaded weapon into a new ammunition object (in no inventory yet).
    std::optional<Handle> unload_weapon(Handle weapon);

    // ---- Light, blocking, sight and paths ----

    // Adds (+1) or removes (-1) the light of a positioned object.
    void update_light(Handle h, int sign);
    // Refills the grid with the base level and adds the light of every positioned object.
    void reset_lights();
    // Fatal while an update has the grid.
    const graphics::lighting::LightGrid& light_grid() const;

    // Whether a critter, scenery or wall object blocks walking onto the hex (MultiHex objects
    // also block their neighbours).
    bool blocker_at(graphics::geometry::EPoint pos, std::optional<Handle> ignore) const;
    // The first object of the hex that stops a line of sight.
    std::optional<Handle> sight_blocker_at(Handle ignore, graphics::geometry::EPoint pos, bool multihex_only) const;
    // Whether scenery or a wall that does not let light through stands on the hex.
    bool path_blocker_at(Handle ignore, graphics::geometry::EPoint pos) const;
    // Whether b is hidden from a. Not on one hex; always across elevations.
    bool is_line_blocked(Handle a, Handle b) const;
    // Hexes between two objects, less one for each MultiHex end; none without positions.
    std::optional<std::uint32_t> distance(Handle a, Handle b) const;
    // The walk of an object toward a target, stopping next to an object target.
    std::optional<std::vector<graphics::geometry::Direction>> path_for(Handle mover, const PathTarget& target,
                                                                       bool smooth) const;
    // Whether the pusher can push the target: a living critter within 12 hexes on the same
    // elevation, reachable past scenery and walls, whose script has a push procedure.
    bool can_push(Handle pusher, Handle target, const script::Scripts& scripts) const;

    // ---- Drawing, hit testing and names ----
    //
    // The three scans visit the hexes near a view of `view`'s size whose hex (0, 0) is anchored
    // at `origin` (the view taken to start at the screen's corner), far enough out that tall or
    // wide art standing outside the view is still drawn; hexes off the grid are skipped. Egg art
    // that cannot be loaded counts as no egg.

    // Draws the elevation's objects, lit by the light grid and at least `ambient_light` (above
    // full light is fatal), with the egg cut into the walls and scenery before it; records where
    // each was drawn (`screen_pos`). The flat pass draws the Flat objects that open each hex's
    // list, the other pass all the rest.
    void render(graphics::render::Renderer& renderer, std::uint32_t elevation, const graphics::geometry::Rect& view,
                graphics::geometry::Point origin, const std::optional<Egg>& egg, std::uint32_t ambient_light,
                bool flat);
    // Draws the enabled outlines of the elevation's objects, on top of everything.
    void render_outlines(graphics::render::Renderer& renderer, std::uint32_t elevation,
                         const graphics::geometry::Rect& view, graphics::geometry::Point origin) const;
    // The objects whose opaque pixels cover the screen point, the last drawn first.
    std::vector<Hit> hit_test(graphics::geometry::Point point, std::uint32_t elevation,
                              const graphics::geometry::Rect& view, graphics::geometry::Point origin,
                              const std::optional<Egg>& egg) const;
    // The display name: a scripted critter's from the script-name messages (its program number +
    // 100), otherwise its prototype's; none when neither exists.
    std::optional<std::string> name(Handle h, const asset::Messages& script_names) const;

    std::int32_t width() const { return width_; }
    std::int32_t height() const { return height_; }
    std::uint32_t elevation_count() const { return static_cast<std::uint32_t>(hex_grid_.size()); }
    const asset::frame::SharedFrameDb& frame_db() const { return frame_db_; }
    const asset::proto::SharedProtoDb& proto_db() const { return proto_db_; }

private:
    using Cell = util::RefCell<Object>;
    using HexList = std::vector<Handle>;

    // Inline with `objects_at`: the light grid's and the path finder's inner loops go through them.
    Cell& cell(Handle h) const {
        const auto* owned = objects_.get(h);
        if (!owned) stale(h);
        return **owned;
    }
    [[noreturn]] static void stale(Handle h);
    // The hex list, or an empty one off the grid.
    std::span<const Handle> objects_at(graphics::geometry::EPoint pos) const {
        if (pos.elevation >= hex_grid_.size()) return {};
        const HexList* list = hex_grid_[pos.elevation].get(pos.point.x, pos.point.y);
        if (!list) return {};
        return *list;
    }
    HexList& list_of(const std::optional<graphics::geometry::EPoint>& pos);
    SubObject sub_from_proto(const asset::proto::Proto& proto) const;
    // Removes an object without items from the table and drops it.
    void discard(Handle h);
    // Whether `needle` is `root` or lies in its inventory tree.
    bool tree_holds(Handle root, Handle needle) const;
    // The object whose inventory lists the item.
    std::optional<Handle> owner_of(Handle item) const;
    std::optional<std::size_t> stack_entry(const Object& container, const Object& item) const;
    bool blocks_at(Handle h, std::optional<Handle> ignore, bool multihex_only) const;
    std::optional<Handle> sight_blocker_near(Handle ignore, graphics::geometry::EPoint pos) const;

    asset::frame::SharedFrameDb frame_db_;
    asset::proto::SharedProtoDb proto_db_;
    util::SlotMap<bool> keys_;  // slot 0 holds a sentinel, so no object gets index 0
    util::SecondaryMap<std::unique_ptr<Cell>> objects_;
    std::vector<util::Array2d<HexList>> hex_grid_;
    HexList unpositioned_;
    std::int32_t width_;
    std::int32_t height_;
    std::unique_ptr<util::RefCell<graphics::geometry::hex::PathFinder>> path_finder_;
    // Taken out while an emitter is applied, so updates cannot nest.
    std::unique_ptr<graphics::lighting::LightGrid> light_grid_;
    std::optional<Handle> dude_;
};

}  // namespace tessarin::game::object
