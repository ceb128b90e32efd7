#pragma once

// The widget over the map area: it draws the world, keeps a hex cursor under the pointer and turns
// the mouse into object and hex picks for the game state. It never changes the game itself; the
// game state answers its commands and writes back the few fields it displays.
//
// The world is borrowed for one step at a time and never across an emitted command. A world
// already borrowed, a stale hex-cursor handle (but in `ensure_hex_cursor`) or a hex cursor
// without a position is fatal.

#include <chrono>
#include <optional>

#include "game/ui/action_menu/action.hpp"
#include "game/ui/world/pick_mode.hpp"
#include "game/world/world.hpp"
#include "graphics/geometry/point.hpp"
#include "ui/widget.hpp"
#include "util/slot_map.hpp"

namespace tessarin::game::ui::world {

class WorldView final : public tessarin::ui::Widget {
public:
    // How long a press must be held for the action menu, and the pointer rest for a hover.
    static constexpr std::chrono::milliseconds kHoldTime{500};

    // The hex under a screen point, and whether the hex cursor moved onto it.
    struct PickedHex {
        graphics::geometry::EPoint pos;
        bool changed = false;
        bool operator==(const PickedHex&) const = default;
    };

    // Creates the hex-cursor object in the world's object table; the view starts in hex mode.
    explicit WorldView(game::world::SharedWorld world);

    // Written by the game state.
    // The hex under the hex cursor has no path from the player: a red "X" marks it.
    bool no_path = false;
    bool draw_roofs = false;
    // Drawn beside the pointer in object mode.
    std::optional<action_menu::Action> action;
    PickMode mode;
    // Where a skill-target pick returns to.
    std::optional<PickMode> saved_mode;

    // The object that marks the hex under the pointer.
    util::Handle hex_cursor() const { return hex_cursor_; }
    // The hex cursor's position in hex mode; none in the other modes.
    std::optional<graphics::geometry::EPoint> hex_cursor_pos() const;
    // Creates a new hex-cursor object when the old one is gone (the table was cleared).
    void ensure_hex_cursor();
    // Moves the hex cursor (with its light) onto the hex under the screen point, on the player's
    // elevation. None where the point lies off the hex grid: the cursor then stays where it was.
    std::optional<PickedHex> update_pick(graphics::geometry::Point screen);
    // Shows the hex cursor in hex mode, hides it in the other modes.
    void set_hex_cursor_visible();

    void handle_event(tessarin::ui::HandleEvent& ctx) override;
    // The base cursor follows the mode and the action icon.
    void sync(tessarin::ui::SyncContext& ctx) override;
    void render(tessarin::ui::RenderContext& ctx) override;

private:
    void on_mouse_up(tessarin::ui::HandleEvent& ctx, graphics::geometry::Point pos, std::uint8_t button);
    void on_tick(tessarin::ui::HandleEvent& ctx);
    // update_pick, and a path preview when the hex changed.
    void preview(tessarin::ui::HandleEvent& ctx, graphics::geometry::Point pos);
    void set_hex_cursor_hidden(bool hidden);
    std::optional<util::Handle> pick_object(graphics::geometry::Point pos) const;
    void render_no_path(tessarin::ui::RenderContext& ctx) const;
    graphics::geometry::EPoint cursor_position(const object::Object& cursor) const;

    game::world::SharedWorld world_;
    util::Handle hex_cursor_;
    // A left press on an object in object mode, and that object.
    std::optional<tessarin::ui::Instant> press_time_;
    util::Handle pressed_obj_;
    // The last move in object mode.
    graphics::geometry::Point hover_pos_;
    std::optional<tessarin::ui::Instant> hover_time_;
};

}  // namespace tessarin::game::ui::world
