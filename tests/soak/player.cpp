/*
 * Drives the soak test with random but plausible input. When nothing is planned, plan reads the UI
 * and game state and queues one gesture as frames of SDL events. next_frame then hands the front
 * frame to poll, one event per call. A pointer captured by a widget is released, an open screen
 * gets clicks, drags and keys, and otherwise the world view gets walks, object clicks, long
 * presses, edge strips, button clicks and keys, chosen by weighted rolls. pointer_ tracks where
 * queued moves leave the mouse, because motion events are built from deltas.
 */
#include "soak/player.hpp"

#include <algorithm>
#include <array>

#include "game/ui/world/world_view.hpp"
#include "graphics/geometry/hex.hpp"
#include "support/demo/ids.hpp"
#include "support/sdl_events.hpp"
#include "ui/event.hpp"

namespace tessarin::test::soak {

namespace {

namespace hex = graphics::geometry::hex;
using game::ui::world::PickMode;
using game::ui::world::WorldView;

// The map area above the interface bar, inside the screen-edge strips.
constexpr Rect kMapArea{1, 1, 639, 379};
// The interface bar's inventory and skill-use buttons, on the screen.
constexpr Rect kInventoryButton{211, 419, 243, 440};
constexpr Rect kKnackbookButton{523, 385, 545, 406};
// The screen-edge strips, one point wide.
constexpr std::array<Rect, 8> kEdges = {{{1, 0, 639, 1},
                                         {639, 0, 640, 1},
                                         {639, 1, 640, 479},
                                         {639, 479, 640, 480},
                                         {1, 479, 639, 480},
                                         {0, 479, 1, 480},
                                         {0, 1, 1, 479},
                                         {0, 0, 1, 1}}};
constexpr std::array<SDL_Keycode, 7> kKeys = {SDLK_LEFTBRACKET, SDLK_RIGHTBRACKET, SDLK_a, SDLK_z,
                                              SDLK_p,           SDLK_r,            SDLK_BACKQUOTE};
// Longer than the world view's hold time at 60 frames a second.
constexpr int kLongPressFrames = 32;

// An exit is an object whose prototype id equals the demo exit-grid id; an object without a
// prototype id is not one.
bool is_exit(const game::object::Object& obj) {
    return obj.proto_id() && obj.proto_id()->value() == demo::pid::kExitGrid;
}

}  // namespace

// Yields the current frame's events one per call, then false until next_frame or hold replaces
// them.
bool Player::poll(SDL_Event& event) {
    if (next_event_ == current_.size()) return false;
    event = current_[next_event_++];
    return true;
}

void Player::next_frame(game::state::GameState& state, ui::Ui& ui) {
    // Plans only on an empty queue, so each gesture is played out before the next is chosen
    // against what the screen then shows.
    if (planned_.empty()) plan(state, ui);
    hold();
    // hold has already cleared the current frame, so if planning queued nothing this frame brings
    // no events.
    if (planned_.empty()) return;
    current_ = std::move(planned_.front());
    planned_.pop_front();
}

void Player::begin(const ui::Ui& ui) {
    // Resets pointer_ to the UI's mouse only when nothing is queued, because moves still in the
    // queue will shift it further.
    if (planned_.empty()) pointer_ = ui.mouse_pos();
}

void Player::push(SDL_Event event, bool next) {
    // A new frame is opened on request or when none exists; otherwise the event joins the last
    // planned frame.
    if (next || planned_.empty()) planned_.emplace_back();
    planned_.back().push_back(event);
}

void Player::wait(int frames) {
    for (int i = 0; i < frames; ++i) planned_.emplace_back();
}

void Player::move_to(Point to) {
    // Motion is sent as the offset from pointer_, always in a fresh frame: from (100,50) to
    // (130,40) sends (30,-10).
    push(mouse_motion(to.x - pointer_.x, to.y - pointer_.y), true);
    pointer_ = to;
}

void Player::press(std::uint8_t button, int hold_frames) {
    // The down joins the frame of the move before it. With a hold of 3 the up lands in the last of
    // three empty frames; a hold of 0 gives the up its own frame right after.
    push(mouse_down(button));
    wait(hold_frames);
    push(mouse_up(button), hold_frames == 0);
}

void Player::key(SDL_Keycode sym) {
    // The down opens a new frame and the up joins it, so each key is pressed and released within
    // one frame.
    push(key_down(sym), true);
    push(key_up(sym));
}

void Player::plan(game::state::GameState& state, ui::Ui& ui) {
    begin(ui);
    if (ui.capture()) {
        // A menu or a held button: mostly a row, sometimes a release elsewhere.
        if (below(8) != 0) {
            release_capture(ui);
        } else {
            move_to(inside(kMapArea));
            push(mouse_up(below(2) ? ui::kLeftButton : ui::kRightButton));
        }
    } else if (ui.windows().size() > screens_from_) {
        plan_screen(state, ui);
    } else {
        plan_world(state, ui);
    }
    // Time for walks and animations to run between gestures.
    wait(below(4) == 0 ? between(10, 60) : between(0, 4));
}

void Player::plan_world(game::state::GameState& state, ui::Ui& ui) {
    // Each band of the roll picks a gesture; rolls of 95 to 99 add nothing but the pause that plan
    // queues.
    const int roll = below(100);
    if (roll < 18) {
        walk_near_player(state, ui);
    } else if (roll < 30) {
        click_object(state, ui, false, false);
    } else if (roll < 38) {
        long_press_object(state, ui);
    } else if (roll < 48) {
        move_to(inside(kMapArea));
    } else if (roll < 54) {
        press(ui::kRightButton, between(0, 2));
    } else if (roll < 59) {
        edge_strip(ui);
    } else if (roll < 70) {
        any_key(state);
    } else if (roll < 74) {
        click_inventory_button(ui);
    } else if (roll < 78) {
        click_knackbook_button(ui);
    } else if (roll < 90) {
        walk_to_exit(state, ui);
    } else if (roll < 95) {
        click_at(ui, inside(kMapArea));
    }
}

void Player::any_key(const game::state::GameState& state) {
    // A paused game soon goes on: little happens while it stands still.
    key(state.paused && below(2) ? SDLK_p : one_of(kKeys));
}

void Player::plan_screen(game::state::GameState& state, ui::Ui& ui) {
    // Rolls of 93 to 99 plan only the pause.
    const int roll = below(100);
    if (roll < 45) {
        click_screen(ui);
    } else if (roll < 65) {
        drag_in_screen(ui);
    } else if (roll < 75) {
        move_to(inside({0, 0, 640, 480}));
    } else if (roll < 80) {
        press(ui::kRightButton, between(0, 2));
    } else if (roll < 88) {
        any_key(state);
    } else if (roll < 93) {
        click_at(ui, inside({0, 0, 640, 480}));
    }
}

void Player::click_inventory_button(ui::Ui& ui) { click_at(ui, inside(kInventoryButton)); }
void Player::click_knackbook_button(ui::Ui& ui) { click_at(ui, inside(kKnackbookButton)); }

void Player::click_at(ui::Ui& ui, Point point) {
    begin(ui);
    move_to(point);
    press(ui::kLeftButton, between(0, 3));
}

std::optional<Point> Player::on_screen(const game::state::GameState& state, Point hex) const {
    const auto w = state.world->borrow();
    const Point centre = hex::center_to_screen(hex);
    const Point at = offset(w->viewport.origin, centre.x, centre.y);
    // A hex whose centre falls outside kMapArea, in the edge strips or on the interface bar, gives
    // no point.
    if (!kMapArea.contains(at)) return std::nullopt;
    return at;
}

void Player::enter_mode(game::state::GameState& state, ui::Ui& ui, bool object_mode) {
    begin(ui);
    // A right click leaves object mode for hex mode, and the other two for object mode.
    const PickMode mode = ui.widget_ref<WorldView>(state.world_view)->mode;
    // Already in the wanted mode: nothing is queued.
    if (object_mode ? mode.is<PickMode::Object>() : mode.is<PickMode::Hex>()) return;
    press(ui::kRightButton, 0);
    if (object_mode && mode.is<PickMode::Skill>()) press(ui::kRightButton, 0);
}

void Player::walk_near_player(game::state::GameState& state, ui::Ui& ui) {
    std::optional<Point> dude;
    {
        const auto w = state.world->borrow();
        // The borrow is confined to this block, so it has ended before on_screen borrows the world
        // again.
        if (const auto h = w->objects.dude(); h && w->objects.get(*h)->pos) dude = w->objects.get(*h)->pos->point;
    }
    if (!dude) return;
    // The target lies up to 8 hexes off in each coordinate: a player at (40,60) can give anything
    // from (32,52) to (48,68).
    const Point target{dude->x + between(-8, 8), dude->y + between(-8, 8)};
    const auto at = on_screen(state, target);
    if (!at) return;
    enter_mode(state, ui, false);
    click_at(ui, *at);
}

void Player::walk_to_exit(game::state::GameState& state, ui::Ui& ui) {
    std::vector<Point> exits;
    {
        const auto w = state.world->borrow();
        const std::uint32_t elevation = w->dude_elevation();
        for (const util::Handle h : w->objects.handles()) {
            const auto obj = w->objects.get(h);
            // Only exit grids on the player's elevation are candidates.
            if (obj->pos && obj->pos->elevation == elevation && is_exit(*obj)) exits.push_back(obj->pos->point);
        }
    }
    if (exits.empty()) return;
    const auto at = on_screen(state, one_of(exits));
    if (!at) return;
    enter_mode(state, ui, false);
    click_at(ui, *at);
    // A new click would start the walk over.
    wait(90);
}

void Player::talk(game::state::GameState& state, ui::Ui& ui) {
    // A click in object mode talks to whoever can talk.
    enter_mode(state, ui, true);
    click_object(state, ui, false, true);
}

void Player::click_object(game::state::GameState& state, ui::Ui& ui, bool hold, bool talkers_only) {
    std::vector<Point> points;
    {
        const auto w = state.world->borrow();
        const std::uint32_t elevation = w->dude_elevation();
        for (const util::Handle h : w->objects.handles()) {
            const auto obj = w->objects.get(h);
            // Objects off the map, on another elevation, or that are exit grids are never targets.
            if (!obj->pos || obj->pos->elevation != elevation || is_exit(*obj)) continue;
            // When looking for someone to talk to, the player's own object and objects that can't
            // talk are skipped.
            if (talkers_only && (h == w->objects.dude() || !obj->can_talk())) continue;
            const Point centre = hex::center_to_screen(obj->pos->point);
            // A little above the hex, where a standing object's picture is.
            const Point at = offset(w->viewport.origin, centre.x, std::int64_t{centre.y} - between(0, 24));
            // A point is kept only if picking at it returns this same object, so no click lands on
            // whatever covers it.
            if (kMapArea.contains(at) && w->pick_object(at) == h) points.push_back(at);
        }
    }
    if (points.empty()) return;
    begin(ui);
    move_to(one_of(points));
    if (!hold) {
        press(ui::kLeftButton, between(0, 3));
        return;
    }
    // Held until the menu opens; the next gesture releases it over a row.
    push(mouse_down(ui::kLeftButton));
    wait(kLongPressFrames);
}

void Player::long_press_object(game::state::GameState& state, ui::Ui& ui) {
    enter_mode(state, ui, true);
    click_object(state, ui, true, false);
}

void Player::release_capture(ui::Ui& ui) {
    const std::optional<util::Handle> capture = ui.capture();
    if (!capture) return;
    begin(ui);
    const Rect rect = ui.widget_base_mut(*capture)->rect;
    move_to(inside(rect));
    // The release goes in a new frame after the move onto the capturing widget.
    push(mouse_up(ui::kLeftButton), true);
}

void Player::edge_strip(ui::Ui& ui) {
    begin(ui);
    move_to(inside(one_of(kEdges)));
    // The pointer rests on the strip for 1 to 40 frames, then returns to the map area.
    wait(between(1, 40));
    move_to(inside(kMapArea));
}

Rect Player::screen_target(ui::Ui& ui) {
    const util::Handle top = ui.windows().back();
    std::vector<util::Handle> children = ui.widget_ref<ui::Window>(top)->children();
    // Hidden children are dropped so clicks aim only at visible widgets.
    std::erase_if(children, [&](util::Handle h) { return !ui.widget_base_mut(h)->visible; });
    if (children.empty()) return ui.widget_base_mut(top)->rect;
    return ui.widget_base_mut(one_of(children))->rect;
}

void Player::click_screen(ui::Ui& ui) {
    // Does nothing unless a screen is open at or above index screens_from_.
    if (ui.windows().size() <= screens_from_) return;
    click_at(ui, inside(screen_target(ui)));
}

void Player::drag_in_screen(ui::Ui& ui) {
    begin(ui);
    move_to(inside(screen_target(ui)));
    push(mouse_down(ui::kLeftButton));
    // The end point is chosen separately and may lie in a different child than the start.
    const Point to = inside(screen_target(ui));
    // The move is split into 1 to 6 steps using integer division, each in its own frame. For
    // example, from (0,0) to (10,5) in 3 steps gives (3,1), (6,3), (10,5); the last step always
    // lands exactly on the target.
    const int steps = between(1, 6);
    const Point from = pointer_;
    for (int i = 1; i <= steps; ++i) {
        move_to({from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps});
    }
    push(mouse_up(ui::kLeftButton), true);
}

}  // namespace tessarin::test::soak
