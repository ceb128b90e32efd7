// Drag and drop between the screen's lists: a drop becomes a short list of steps (moves between
// places, a reload, an armour change), run in order; then the picture and the lists follow.

#include <algorithm>
#include <limits>

#include "game/inventory/screen.hpp"
#include "log/log.hpp"
#include "util/fatal.hpp"

namespace tessarin::game::inventory {

using asset::Flag;
using object::EquipmentSlot;
using util::Handle;

namespace {

// These are all the flags that say where an item sits, and they are cleared together before a move
// sets at most one again.
constexpr asset::Flags kPlaceFlags{Flag::LeftHand, Flag::RightHand, Flag::Worn};

// This is true only for an item whose prototype has Item data of the Armor kind. An object without
// a prototype never counts as armour.
bool is_armor(const object::Object& item) {
    const auto p = item.proto_ref();
    const auto* part = p ? std::get_if<asset::proto::Item>(&(*p)->sub) : nullptr;
    return part && std::holds_alternative<asset::proto::Armor>(part->sub);
}

}  // namespace

void InventoryScreen::drop(Handle source, const InventoryCommand::Drop& d, const rpg::Rpg& rpg,
                           tessarin::ui::Ui& ui) {
    const auto from = place_of(source);
    if (!from) {
        TLOG_WARN(kLogTarget, "ignoring a drop from {}, which is not a list of the open inventory", source);
        return;
    }
    // A drop outside any widget, or back onto the list it came from, does nothing. The same
    // applies to a drop onto a widget that is not one of the four lists.
    const auto at = ui.widget_at(d.pos);
    if (!at || at->widget == source) return;
    const auto to = place_of(at->widget);
    if (!to) return;
    // Each of the four lists has its own place, so two different lists always mean two different
    // places.
    TASSERT(*from != *to);

    // The steps are computed under a shared borrow of the world that ends before any step borrows
    // it mutably.
    const std::vector<InventoryStep> steps = drop_steps(*from, *to, d.item);
    if (steps.empty()) return;
    for (const InventoryStep& step : steps) run_step(step, d.item, rpg, ui);
    {
        // This borrow is limited to the block, so it has ended before sync_lists borrows the world
        // again. The picture's frame follows the armour worn after the steps.
        auto world = world_->borrow_mut();
        const auto fid = world->objects.get(open_->critter)->update_armor_fid(world->objects, rpg);
        world->objects.get_mut(open_->critter)->fid = fid;
    }
    sync_lists(rpg, ui);
}

std::vector<InventoryStep> InventoryScreen::drop_steps(ItemPlace source, ItemPlace target, Handle item) const {
    using Move = InventoryStep::Move;
    std::vector<InventoryStep> steps;
    const auto world = world_->borrow();
    const auto& objects = world->objects;
    // A drop onto the main list is always a single move back to the carried items.
    if (!target.slot) {
        steps.push_back({Move{ItemPlace::inventory(), item}});
    } else {
        const auto critter = objects.get(open_->critter);
        const auto current = object::Object::equipped_item(critter->inventory, *target.slot, objects);
        if (*target.slot == EquipmentSlot::Armor) {
            // A non-armour item dropped on the armour slot gives no steps, so the drop is ignored.
            if (!is_armor(*objects.get(item))) return {};
            steps.push_back({InventoryStep::ChangeArmor{current, item}});
        }
        // Dropping ammunition on an equipped weapon that takes it becomes a reload, not a swap.
        // Otherwise the dragged item takes the slot and the item that held it goes back to the
        // carried items. For example, a pistol dropped on a left hand holding a knife gives: move
        // the pistol to the left hand, then move the knife to the inventory.
        const auto rounds = current ? objects.get(*current)->can_reload_with(*objects.get(item)) : std::nullopt;
        if (rounds) {
            steps.push_back({InventoryStep::Reload{*rounds, *current}});
        } else {
            steps.push_back({Move{target, item}});
            if (current) steps.push_back({Move{ItemPlace::inventory(), *current}});
        }
    }
    // Taking armour off the armour slot removes it, with no new armour in its place. This step
    // runs after any target steps.
    if (source.slot == EquipmentSlot::Armor) steps.push_back({InventoryStep::ChangeArmor{item, std::nullopt}});
    return steps;
}

void InventoryScreen::run_step(const InventoryStep& step, Handle dragged, const rpg::Rpg& rpg,
                               tessarin::ui::Ui& ui) {
    Open& o = *open_;
    auto world = world_->borrow_mut();
    auto& objects = world->objects;
    if (const auto* move = std::get_if<InventoryStep::Move>(&step.kind)) {
        {
            auto item = objects.get_mut(move->item);
            // Clearing every place flag first keeps the item in at most one place.
            item->flags.remove(kPlaceFlags);
            if (move->place.slot) item->flags.insert(object::equipment_flag(*move->place.slot));
        }
        if (move->place.slot) return;
        // Put away: the item goes to the front of the carried items.
        auto critter = objects.get_mut(o.critter);
        auto& items = critter->inventory.items;
        const auto entry = critter->inventory.find(move->item);
        if (!entry) util::fatalf("{} is not in the inventory of {}", move->item, o.critter);
        // The rotate moves the entry to index 0 and shifts the entries before it back by one. For
        // example, with entry 2 of [a, b, c, d], the list becomes [c, a, b, d].
        std::rotate(items.begin(), items.begin() + static_cast<std::ptrdiff_t>(*entry),
                    items.begin() + static_cast<std::ptrdiff_t>(*entry) + 1);
    } else if (const auto* reload = std::get_if<InventoryStep::Reload>(&step.kind)) {
        if (reload->rounds >= 2) {
            // Only one reload window may be open at a time. The reload is then finished later by
            // quantity, when the window reports Done.
            if (o.move_window) {
                TLOG_WARN(kLogTarget, "a reload is already waiting; ignoring the reload of {}", reload->weapon);
                return;
            }
            std::optional<asset::frame::FrameId> picture;
            if (const auto p = objects.get(dragged)->proto_ref()) {
                if (const auto* part = std::get_if<asset::proto::Item>(&(*p)->sub)) picture = part->inventory_fid;
            }
            // The window shows the dragged ammunition's picture, or no picture when its prototype
            // lacks Item data.
            auto window = ui::move_window::MoveWindow::show(picture, reload->rounds, msgs_, ui);
            o.move_window = PendingReload{reload->weapon, dragged, window};
            return;
        }
        // At most one round: no question asked. The weapon then holds the dragged ammunition.
        if (reload->rounds == 0) return;
        auto weapon = objects.get_mut(reload->weapon);
        auto ammo = objects.get_mut(dragged);
        // The reload test passed, so both hold Item data.
        auto& loaded = std::get<object::Item>(weapon->sub);
        auto& box = std::get<object::Item>(ammo->sub);
        // One round moves from the box to the weapon. The weapon's count saturates at the uint32
        // maximum, and the box's count never goes below zero.
        loaded.ammo_count = static_cast<std::uint32_t>(std::min<std::uint64_t>(
            std::uint64_t{loaded.ammo_count} + reload->rounds, std::numeric_limits<std::uint32_t>::max()));
        box.ammo_count -= std::min(box.ammo_count, reload->rounds);
        loaded.ammo_proto = ammo->proto;
    } else {
        const auto& change = std::get<InventoryStep::ChangeArmor>(step.kind);
        const auto critter = objects.get(o.critter);
        std::optional<object::Objects::Ref> old_armor, new_armor;
        if (change.old_armor) old_armor.emplace(objects.get(*change.old_armor));
        if (change.new_armor) new_armor.emplace(objects.get(*change.new_armor));
        // The critter's stats change: the new armour is applied and the old armour is removed.
        // Either may be absent, and then it is passed as null.
        rpg.apply_armor(*critter, new_armor ? &**new_armor : nullptr, old_armor ? &**old_armor : nullptr, objects);
    }
}

}  // namespace tessarin::game::inventory
