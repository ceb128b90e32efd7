#pragma once

// The world: the loaded map as everything else sees it - the floor and roof tiles, the object
// table, the floating texts, the camera, the ambient light and the clocks. One `World` lives in a
// shared cell (`SharedWorld`) for the whole run; its holders borrow it for one operation at a
// time.
//
// Drawing, picking and scrolling need the player on the map: without a player object with a
// position they are fatal.

#include <cstdint>
#include <optional>
#include <string_view>

#include "asset/frame/db.hpp"
#include "asset/frame/id.hpp"
#include "asset/map/reader.hpp"
#include "asset/message.hpp"
#include "asset/proto/db.hpp"
#include "game/object/objects.hpp"
#include "game/world/floating_text.hpp"
#include "graphics/font/font.hpp"
#include "graphics/geometry/point.hpp"
#include "graphics/geometry/viewport.hpp"
#include "graphics/render/renderer.hpp"
#include "util/ref_cell.hpp"

namespace tessarin::game::world {

inline constexpr const char* kLogTarget = "tessarin::game::world";

// Camera steps on the screen, 0 up and then clockwise.
enum class ScrollDirection : std::uint8_t {
    Up = 0,
    UpRight = 1,
    Right = 2,
    DownRight = 3,
    Down = 4,
    DownLeft = 5,
    Left = 6,
    UpLeft = 7,
};

struct GridSize {
    std::uint32_t width = 0;
    std::uint32_t height = 0;

    constexpr bool operator==(const GridSize&) const = default;
};

class World {
public:
    static constexpr graphics::geometry::Rect kViewRect{0, 0, 640, 380};
    static constexpr std::uint32_t kStartTicks = 302400;
    static constexpr std::size_t kMaxFloatingTexts = 19;
    // Roofs are drawn this far above their floor.
    static constexpr std::int32_t kRoofHeight = 96;

    // A world without tiles, with an empty 200 x 200 x 3 object table, at full ambient light,
    // the view (0, 0, 640, 380) with hex (0, 0) at its corner and the tick count at 302400.
    World(asset::proto::SharedProtoDb proto_db, asset::frame::SharedFrameDb frame_db, asset::Messages script_names,
          graphics::font::SharedFonts fonts, Instant time);

    // The floor and roof tile ids of every square tile, one grid per elevation; none for an
    // elevation the map does not have (drawn as nothing). Ids above 4095 name no art and draw
    // nothing.
    asset::map::MapTiles sqr_tiles;
    object::Objects objects;
    FloatingTexts floating_texts;
    // The game clock as of the last running game update; new floating texts start at it.
    Instant time;
    asset::proto::SharedProtoDb proto_db;
    asset::frame::SharedFrameDb frame_db;
    // "game/scrname.msg": the names of scripted critters.
    asset::Messages script_names;
    graphics::font::SharedFonts fonts;
    // The screen area of the map and where hex (0, 0) lies on the screen.
    graphics::geometry::Viewport viewport{kViewRect, {0, 0}};
    // The script clock, 10 ticks a second; the engine never advances it.
    std::uint32_t ticks = kStartTicks;

    // The hex grid of every elevation: the object table's.
    GridSize hex_grid_size() const;

    // 0 (dark) to 0x10000 (full light); everything on the map is lit at least this much.
    std::uint32_t ambient_light() const { return ambient_light_; }
    // Takes any level, clamped to 0..0x10000.
    void set_ambient_light(std::int64_t level);

    // Draws the player's elevation into the viewport: the floor lit by the light grid, the flat
    // objects, the other objects with the egg around the player, the roofs 96 pixels up at full
    // light when `roofs` is set, the outlines and the floating texts.
    void render(graphics::render::Renderer& renderer, bool roofs);
    // The object under a screen point: the topmost that is neither translucent nor opened by the
    // egg there, nor a dead or knocked-out critter; failing that the topmost; none without any.
    std::optional<util::Handle> pick_object(graphics::geometry::Point point) const;
    // Whether the object's own screen rectangle overlaps the viewport. The handle must be live.
    bool is_on_screen(util::Handle obj) const;
    // Moves the view one step; refused off the grid, too far from the player or onto a scroll
    // blocker. Either way the view snaps so that its centre hex is centred; answers whether it
    // moved.
    bool scroll(ScrollDirection direction);
    std::uint32_t dude_elevation() const;
    // Replaces the object's earlier text (with none: the earlier text without object); refused
    // (false) while 19 texts remain and when the style's font is not loaded.
    bool add_floating_text(std::optional<util::Handle> obj, std::string_view text, const FloatingTextStyle& style);

private:
    graphics::geometry::EPoint dude_pos(std::string_view operation) const;
    void render_floor(graphics::render::Renderer& renderer, std::uint32_t elevation) const;
    void render_roof(graphics::render::Renderer& renderer, std::uint32_t elevation) const;
    void render_floating_texts(graphics::render::Renderer& renderer, std::uint32_t elevation) const;

    std::uint32_t ambient_light_;
};

using SharedWorld = util::Shared<World>;

}  // namespace tessarin::game::world
