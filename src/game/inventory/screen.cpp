// Opening and closing the screen, its layout, the list refill and the commands other than drops.

#include "game/inventory/screen.hpp"

#include <algorithm>
#include <limits>
#include <memory>
#include <utility>

#include "game/action/action_list.hpp"
#include "game/inventory/rotation.hpp"
#include "game/ui/action_menu/menu.hpp"
#include "log/log.hpp"
#include "ui/button.hpp"
#include "ui/panel.hpp"
#include "util/fatal.hpp"

namespace tessarin::game::inventory {

using asset::Flag;
using asset::frame::FrameId;
using graphics::geometry::Rect;
using graphics::sprite::Sprite;
using object::EquipmentSlot;
using tessarin::ui::Button;
using tessarin::ui::ButtonState;
using tessarin::ui::CursorShape;
using tessarin::ui::Panel;
using tessarin::ui::UiCommandData;
using ui::action_menu::Action;
using ui::inventory_list::InventoryList;
using ui::inventory_list::InventoryRow;
using ui::inventory_list::MouseMode;
using ui::inventory_list::MouseModeToggle;
using ui::move_window::MoveWindowCommand;
using util::Handle;

namespace {

// This is the window's left, top, right and bottom in screen pixels. The one-pixel toggle widget
// below takes its top-left corner from it.
constexpr Rect kWindow{80, 0, 579, 377};
// This is the wall-clock time between two direction steps of the turning picture.
constexpr auto kRotationInterval = std::chrono::milliseconds(182);
// Weapons of this prototype have nothing to unload.
constexpr std::uint32_t kNoUnloadWeapon = 0x17F;

constexpr graphics::font::FontKey kFont{1, graphics::font::FontKind::Aaf};
constexpr graphics::color::Rgb15 kTextColor{0, 31, 0};

CursorShape window_cursor(MouseMode mode) {
    return mode == MouseMode::Drag ? CursorShape::InventoryPointer : CursorShape::ActionArrow;
}

// The command is wrapped so that a widget can hand it to the UI as its command data.
template <typename T>
UiCommandData inventory_command(T kind) {
    return {InventoryCommand{std::move(kind)}};
}

Handle add_panel(tessarin::ui::Ui& ui, Handle win, const Rect& rect,
                 std::optional<graphics::font::Overflow> overflow = std::nullopt,
                 graphics::font::HorzAlign align = graphics::font::HorzAlign::Left) {
    auto panel = std::make_unique<Panel>(kFont, kTextColor);
    panel->text = std::string();
    panel->options.horz_align = align;
    panel->options.overflow = overflow;
    return ui.new_widget(win, rect, std::nullopt, std::nullopt, std::move(panel));
}

// The frames are interface frame numbers for the pressed and released looks, plus an optional
// disabled look. The scroll buttons need the disabled look when they cannot scroll.
Handle add_button(tessarin::ui::Ui& ui, Handle win, const Rect& rect, std::optional<std::uint16_t> disabled,
                  std::uint16_t down, std::uint16_t up, InventoryCommand command) {
    auto button = std::make_unique<Button>(FrameId::interface(down), FrameId::interface(up),
                                           UiCommandData{std::move(command)});
    if (disabled) button->look(ButtonState::Disabled).sprite = Sprite{.fid = FrameId::interface(*disabled)};
    return ui.new_widget(win, rect, std::nullopt, std::nullopt, std::move(button));
}

// The item height and spacing are passed to the list, which uses them to lay out its rows.
Handle add_list(tessarin::ui::Ui& ui, Handle win, const Rect& rect, std::uint32_t item_height,
                std::uint32_t spacing) {
    return ui.new_widget(win, rect, std::nullopt, std::nullopt, std::make_unique<InventoryList>(item_height, spacing));
}

// The picture of an item in the lists; items that have none show a blank one.
std::optional<FrameId> inventory_picture(const object::Object& item) {
    if (const auto p = item.proto_ref()) {
        if (const auto* part = std::get_if<asset::proto::Item>(&(*p)->sub); part && part->inventory_fid) {
            return part->inventory_fid;
        }
    }
    TLOG_WARN(kLogTarget, "{} has no inventory picture; showing a blank one", item.handle.value_or(Handle{}));
    return std::nullopt;
}

// The number shown beside a picture: a stack of ammunition boxes shows all its rounds (every box
// full but the top one).
std::uint32_t shown_count(const object::Object& item, std::uint32_t count) {
    const auto* data = item.sub_as<object::Item>();
    const auto p = item.proto_ref();
    const auto* part = p ? std::get_if<asset::proto::Item>(&(*p)->sub) : nullptr;
    const auto* ammo = part ? std::get_if<asset::proto::Ammo>(&part->sub) : nullptr;
    if (!data || !ammo) return count;
    const std::uint64_t rounds =
        std::uint64_t{std::max(count, 1u) - 1} * ammo->max_ammo_count + data->ammo_count;
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(rounds, std::numeric_limits<std::uint32_t>::max()));
}

// Worn wins over the hands, the left hand over the right.
ItemPlace place_by_flags(const asset::Flags& flags) {
    if (flags.contains(Flag::Worn)) return ItemPlace::equipment(EquipmentSlot::Armor);
    if (flags.contains(Flag::LeftHand)) return ItemPlace::equipment(EquipmentSlot::LeftHand);
    if (flags.contains(Flag::RightHand)) return ItemPlace::equipment(EquipmentSlot::RightHand);
    return ItemPlace::inventory();
}

// The item action menu: look, unload for a loaded weapon, use when usable, then the two that
// only close the menu.
std::vector<ui::action_menu::Entry> item_actions(const object::Object& item, Handle handle) {
    std::vector<Action> actions{Action::Look};
    if (const auto p = item.proto_ref()) {
        const asset::proto::Proto& proto = **p;
        const auto* part = std::get_if<asset::proto::Item>(&proto.sub);
        const auto* weapon = part ? std::get_if<asset::proto::Weapon>(&part->sub) : nullptr;
        // Unload is offered only for a weapon that takes ammunition, has a magazine and is loaded.
        // The one excluded prototype id never gets it.
        if (proto.id.value() != kNoUnloadWeapon && weapon && weapon->ammo_proto_id && weapon->max_ammo_count != 0) {
            const auto* data = item.sub_as<object::Item>();
            if (!data) util::fatalf("weapon {} has no Item data", handle);
            if (data->ammo_count != 0) actions.push_back(Action::Unload);
        }
        if (action::is_usable(proto) || proto.can_use()) actions.push_back(Action::Use);
    }
    actions.push_back(Action::Extra1);
    actions.push_back(Action::Cancel);

    std::vector<ui::action_menu::Entry> entries;
    // Each entry carries the action and the item's handle, so the chosen row comes back to
    // action() as an Action command.
    for (Action a : actions) entries.push_back({a, inventory_command(InventoryCommand::Action{a, handle})});
    return entries;
}

}  // namespace

std::optional<InventoryScreen::Widgets> InventoryScreen::widgets() const {
    if (!open_) return std::nullopt;
    return open_->w;
}

std::optional<MouseMode> InventoryScreen::mouse_mode() const {
    if (!open_) return std::nullopt;
    return open_->mouse_mode;
}

// The static empty value lets callers hold a reference even while the screen is closed.
const std::optional<PendingReload>& InventoryScreen::pending_reload() const {
    static const std::optional<PendingReload> kNone;
    return open_ ? open_->move_window : kNone;
}

void InventoryScreen::handle(const tessarin::ui::UiCommand& command, const rpg::Rpg& rpg, tessarin::ui::Ui& ui,
                             tessarin::sequence::Sequencer& ui_sequencer) {
    if (const auto* c = std::get_if<InventoryCommand>(&command.data.kind)) {
        // Hide and Show are passed on even while the screen is closed; hide and show then warn
        // about the wrong state themselves. Every other command is dropped while the screen is
        // closed.
        if (std::holds_alternative<InventoryCommand::Hide>(c->kind)) return hide(ui);
        if (std::holds_alternative<InventoryCommand::Show>(c->kind)) return show(rpg, ui, ui_sequencer);
        if (!open_) return;
        if (const auto* menu = std::get_if<InventoryCommand::ActionMenu>(&c->kind)) open_action_menu(menu->item, ui);
        if (const auto* a = std::get_if<InventoryCommand::Action>(&c->kind)) action(*a, rpg, ui);
        if (const auto* s = std::get_if<InventoryCommand::Scroll>(&c->kind)) scroll(s->up, ui);
        if (const auto* d = std::get_if<InventoryCommand::Drop>(&c->kind)) drop(command.source, *d, rpg, ui);
        if (std::holds_alternative<InventoryCommand::ToggleMouseMode>(c->kind)) toggle_mouse_mode(rpg, ui);
    } else if (const auto* m = std::get_if<MoveWindowCommand>(&command.data.kind)) {
        if (open_) quantity(*m, rpg, ui);
    }
}

void InventoryScreen::show(const rpg::Rpg& rpg, tessarin::ui::Ui& ui, tessarin::sequence::Sequencer& ui_sequencer) {
    if (open_) {
        TLOG_WARN(kLogTarget, "the inventory is already open; ignoring Show");
        return;
    }
    const auto dude = world_->borrow()->objects.dude();
    if (!dude) util::fatal("no player object to show the inventory of");

    Widgets w{};
    w.win = ui.new_window(kWindow, Sprite{.fid = FrameId::interface(0x030)});
    // Being modal keeps input away from everything else while the inventory is open.
    ui.widget_base_mut(w.win)->set_modal(true);

    // The picture starts with a placeholder frame and is given the critter's frame by sync_lists
    // at the end of show.
    w.picture = ui.new_widget(
        w.win, {175, 35, 235, 135}, std::nullopt,
        Sprite{.fid = FrameId::interface(0), .anchor = graphics::sprite::SpriteAnchor::Center},
        std::make_unique<Panel>(kFont, kTextColor));
    // Hide sets this flag, which ends the rotation sequence on its next update on the UI
    // sequencer.
    auto stop_rotation = util::make_shared_cell<bool>(false);
    ui_sequencer.push(std::make_unique<CancellableSeq>(
        stop_rotation, std::make_unique<RotateImage>(w.picture, kRotationInterval)));

    w.scroll_up = add_button(ui, w.win, {128, 39, 150, 62}, 0x035, 0x032, 0x031, {InventoryCommand::Scroll{true}});
    w.scroll_down = add_button(ui, w.win, {128, 62, 150, 85}, 0x036, 0x034, 0x033, {InventoryCommand::Scroll{false}});

    using graphics::font::Overflow;
    using graphics::font::OverflowMode;
    w.desc_panel = add_panel(ui, w.win, {297, 54, 455, 247}, Overflow{0, true, OverflowMode::Wrap});
    w.name_panel = add_panel(ui, w.win, {297, 44, 447, 45}, Overflow{150, true, OverflowMode::Truncate});
    w.stat_names_panel = add_panel(ui, w.win, {297, 62, 298, 63});
    w.stat_values_panel = add_panel(ui, w.win, {321, 62, 322, 63});
    w.derived_names_panel = add_panel(ui, w.win, {337, 62, 338, 63});
    w.derived_values_panel = add_panel(ui, w.win, {402, 62, 403, 63});
    w.weight_panel = add_panel(ui, w.win, {297, 222, 447, 223}, std::nullopt, graphics::font::HorzAlign::Center);
    add_button(ui, w.win, {437, 329, 452, 345}, std::nullopt, 0x009, 0x008, {InventoryCommand::Hide{}});

    // These are the carried-items list and the three equipment lists. Each equipment list has one
    // row of 61 pixels.
    w.main_list = add_list(ui, w.win, {48, 40, 104, 340}, 40, 10);
    w.wearing = add_list(ui, w.win, {154, 183, 244, 244}, 61, 0);
    w.right_hand = add_list(ui, w.win, {245, 289, 335, 350}, 61, 0);
    w.left_hand = add_list(ui, w.win, {154, 289, 244, 350}, 61, 0);

    // Hidden and one pixel large: it only listens to the window's presses.
    tessarin::ui::Base toggle;
    toggle.rect = {kWindow.left, kWindow.top, kWindow.left + 1, kWindow.top + 1};
    toggle.visible = false;
    // As a listener, the widget receives the window's presses even though it is hidden and tiny.
    toggle.set_listener(true);
    ui.insert_widget(w.win, std::move(toggle), std::make_unique<MouseModeToggle>());

    // The screen starts in drag mode, with no action menu and no reload waiting. It must be marked
    // open before reset_lists and sync_lists, which both read the open state.
    open_.emplace(Open{*dude, w, std::move(stop_rotation), std::nullopt, std::nullopt, MouseMode::Drag});
    reset_lists(ui);
    ui.widget_base_mut(w.win)->cursor = window_cursor(MouseMode::Drag);
    sync_lists(rpg, ui);
}

void InventoryScreen::hide(tessarin::ui::Ui& ui) {
    if (!open_) {
        TLOG_WARN(kLogTarget, "the inventory is not open; ignoring Hide");
        return;
    }
    // Marking the screen closed first means commands arriving afterwards are ignored.
    Open closing = std::move(*open_);
    open_.reset();
    // The window takes its children with it: the lists, an open action menu.
    ui.remove(closing.w.win);
    // The reload window was not created inside the inventory window, so it is removed on its own.
    if (closing.move_window) ui.remove(closing.move_window->window.window);
    *closing.stop_rotation->borrow_mut() = true;
}

void InventoryScreen::open_action_menu(Handle item, tessarin::ui::Ui& ui) {
    Open& o = *open_;
    auto entries = item_actions(*world_->borrow()->objects.get(item), item);
    // Opening a second action menu while one is open stops the program.
    if (o.action_menu) {
        util::fatal(
            "assertion failed: self.action_menu.replace(action_menu::show(actions, self.win, ui)).is_none()");
    }
    o.action_menu = ui::action_menu::show(std::move(entries), o.w.win, ui);
}

void InventoryScreen::action(const InventoryCommand::Action& a, const rpg::Rpg& rpg, tessarin::ui::Ui& ui) {
    Open& o = *open_;
    // Any chosen row, and a plain click, close the open menu. Only Unload changes anything beyond
    // that.
    if (o.action_menu) ui::action_menu::hide(*std::exchange(o.action_menu, std::nullopt), ui);
    if (a.action != Action::Unload) return;
    {
        auto world = world_->borrow_mut();
        const auto rounds = world->objects.unload_weapon(a.item);
        if (!rounds) return;
        // The rounds taken out become an object that goes into the critter's inventory as one
        // entry. A weapon that yields nothing leaves the lists as they are.
        world->objects.inventory_insert(o.critter, *rounds, 1);
    }
    sync_lists(rpg, ui);
}

void InventoryScreen::scroll(bool up, tessarin::ui::Ui& ui) {
    {
        auto list = ui.widget_mut<InventoryList>(open_->w.main_list);
        const std::size_t limit = last_scroll(list->items.size(), list->visible());
        // Scrolling up stops at 0, and scrolling down stops at the last position. For example, 12
        // rows with 6 visible allow positions 0 to 6.
        const std::size_t next = up ? (list->scroll > 0 ? list->scroll - 1 : 0) : list->scroll + 1;
        list->scroll = std::min(next, limit);
    }
    update_scroll_buttons(ui);
}

void InventoryScreen::update_scroll_buttons(tessarin::ui::Ui& ui) {
    bool can_up = false;
    bool can_down = false;
    {
        auto list = ui.widget_ref<InventoryList>(open_->w.main_list);
        const std::size_t limit = last_scroll(list->items.size(), list->visible());
        can_up = list->scroll > 0;
        can_down = list->scroll < limit;
    }
    ui.widget_mut<Button>(open_->w.scroll_up)->set_enabled(can_up);
    ui.widget_mut<Button>(open_->w.scroll_down)->set_enabled(can_down);
}

void InventoryScreen::toggle_mouse_mode(const rpg::Rpg& rpg, tessarin::ui::Ui& ui) {
    Open& o = *open_;
    o.mouse_mode = o.mouse_mode == MouseMode::Drag ? MouseMode::Action : MouseMode::Drag;
    reset_lists(ui);
    ui.widget_base_mut(o.w.win)->cursor = window_cursor(o.mouse_mode);
    // Rebuilding the info text also brings the stats view back in place of an item description.
    update_info_text(rpg, ui);
}

void InventoryScreen::reset_lists(tessarin::ui::Ui& ui) {
    const Open& o = *open_;
    for (const auto& [place, list] : lists()) {
        // The reset returns false when the list has nothing that needs clearing, and that list is
        // then skipped.
        if (!ui.widget_mut<InventoryList>(list)->reset(o.mouse_mode)) continue;
        // An abandoned drag must not keep the mouse or the item cursor.
        ui.widget_base_mut(list)->cursor.reset();
        if (ui.capture() == list) ui.set_capture(std::nullopt);
    }
}

void InventoryScreen::quantity(MoveWindowCommand command, const rpg::Rpg& rpg, tessarin::ui::Ui& ui) {
    Open& o = *open_;
    if (!o.move_window) {
        TLOG_WARN(kLogTarget, "no reload is waiting; ignoring {}", command);
        return;
    }
    // Any command other than Done and Cancel only changes the amount shown in the reload window.
    if (command != MoveWindowCommand::Done && command != MoveWindowCommand::Cancel) {
        o.move_window->window.apply(command, ui);
        return;
    }
    // The pending reload is taken out first, so that Done and Cancel both leave no reload waiting.
    // The window is removed in either case, and only Done reloads with the chosen amount.
    const PendingReload pending = *std::exchange(o.move_window, std::nullopt);
    if (command == MoveWindowCommand::Done) {
        world_->borrow_mut()->objects.reload_weapon(o.critter, pending.weapon, pending.ammo, pending.window.value);
        sync_lists(rpg, ui);
    }
    ui.remove(pending.window.window);
}

void InventoryScreen::sync_lists(const rpg::Rpg& rpg, tessarin::ui::Ui& ui) {
    const Open& o = *open_;
    std::array<std::vector<InventoryRow>, 4> rows;
    std::optional<FrameId> critter_fid;
    {
        const auto world = world_->borrow();
        const auto& objects = world->objects;
        const auto critter = objects.get(o.critter);
        critter_fid = critter->fid;
        for (const object::InventoryItem& entry : critter->inventory.items) {
            const auto item = objects.get(entry.object);
            ItemPlace place = place_by_flags(item->flags);
            // Each slot lists at most one item. A later item flagged for a slot that is already
            // filled goes to the carried list instead.
            if (place.slot && !rows[list_index(place)].empty()) {
                TLOG_WARN(kLogTarget, "{} is equipped in a slot that already holds an item; listing it as carried",
                          entry.object);
                place = ItemPlace::inventory();
            }
            rows[list_index(place)].push_back({inventory_picture(*item), entry.object, shown_count(*item, entry.count)});
        }
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        auto list = ui.widget_mut<InventoryList>(lists()[i].second);
        const std::size_t remembered = list->scroll;
        const std::size_t limit = last_scroll(rows[i].size(), list->visible());
        list->items = std::move(rows[i]);
        // Only the main list keeps its scroll position, clamped to the new length. For example, a
        // position of 5 with 8 rows and 6 visible becomes 2. The equipment lists always return to
        // 0.
        list->scroll = i == 0 ? std::min(remembered, limit) : 0;
    }
    update_scroll_buttons(ui);
    update_info_text(rpg, ui);
    // The picture follows the critter's current frame, for example after an armour change. A
    // picture without a background sprite is left alone.
    if (auto& picture = ui.widget_base_mut(o.w.picture)->background) {
        picture->fid = *critter_fid;
        picture->object = o.critter;
    }
}

std::array<std::pair<ItemPlace, Handle>, 4> InventoryScreen::lists() const {
    const Widgets& w = open_->w;
    // The order must match list_index: main list 0, armour 1, left hand 2, right hand 3.
    // sync_lists fills the lists by that index.
    return {{{ItemPlace::inventory(), w.main_list},
             {ItemPlace::equipment(EquipmentSlot::Armor), w.wearing},
             {ItemPlace::equipment(EquipmentSlot::LeftHand), w.left_hand},
             {ItemPlace::equipment(EquipmentSlot::RightHand), w.right_hand}}};
}

// For example, 10 rows with 6 visible give 4, and any row count up to the visible count gives 0.
std::size_t InventoryScreen::last_scroll(std::size_t rows, std::size_t visible) {
    return rows > visible ? rows - visible : 0;
}

std::size_t InventoryScreen::list_index(ItemPlace place) {
    if (!place.slot) return 0;
    switch (*place.slot) {
        case EquipmentSlot::Armor: return 1;
        case EquipmentSlot::LeftHand: return 2;
        case EquipmentSlot::RightHand: return 3;
    }
    // This is reached only by an equipment slot value outside the three handled cases.
    util::fatal("unknown equipment slot");
}

// Widgets other than the four lists have no place, so a drop coming from or landing on them is
// ignored.
std::optional<ItemPlace> InventoryScreen::place_of(Handle list) const {
    for (const auto& [place, handle] : lists()) {
        if (handle == list) return place;
    }
    return std::nullopt;
}

}  // namespace tessarin::game::inventory
