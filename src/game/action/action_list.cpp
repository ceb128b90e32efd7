/*
 * Builds the context-menu actions for one object from its entity kind and prototype. Items,
 * critters, scenery and walls each get their own list, any other kind gets none, and every
 * non-empty list ends with Cancel. menu_entries then wraps each action as an action-menu UI
 * command, keeping the order.
 */
#include "game/action/action_list.hpp"

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "asset/entity_kind.hpp"
#include "asset/flags.hpp"
#include "game/object/proto_parts.hpp"

namespace tessarin::game::action {

namespace {

using asset::EntityKind;
using asset::proto::Proto;

// A container item prototype that offers no skill use.
constexpr std::uint32_t kNoSkillContainer = 383;

bool is_container(const Proto& proto) { return object::detail::is_item<asset::proto::Container>(proto); }

// Item prototypes that are never offered for use.
constexpr std::uint32_t kNeverUsed[] = {205, 206, 209};

bool has_usable_proto(const object::Object& obj) {
    const auto proto = obj.proto_ref();
    // An object without a prototype reference is never usable.
    return proto && is_usable(**proto);
}

bool no_steal(const object::Object& obj) {
    const auto proto = obj.proto_ref();
    // Without a prototype no NoSteal flag is seen, so Use is still offered.
    if (!proto) return false;
    const auto* critter = object::detail::critter_of(**proto);
    return critter && critter->flags.contains(asset::CritterFlag::NoSteal);
}

std::vector<Action> item_actions(const object::Object& obj) {
    const auto proto = obj.proto_ref();
    // A container other than prototype 383 gets Use, Look, UseSkill and Extra2; prototype 383 or
    // any other item gets only Use and Look.
    if (proto && is_container(**proto) && (*proto)->id.value() != kNoSkillContainer) {
        return {Action::Use, Action::Look, Action::UseSkill, Action::Extra2};
    }
    return {Action::Use, Action::Look};
}

std::vector<Action> critter_actions(const object::Objects& objects, util::Handle h, const script::Scripts& scripts) {
    const auto dude = objects.dude();
    // The player's own critter gets Rotate and never Talk, Use or Push.
    if (h == dude) return {Action::Rotate, Action::Look, Action::Extra2, Action::UseSkill};
    std::vector<Action> out;
    {
        const auto obj = objects.get(h);
        // Talk takes precedence: Use is offered only to a critter that cannot talk and whose
        // prototype lacks NoSteal.
        if (obj->can_talk()) {
            out.push_back(Action::Talk);
        } else if (!no_steal(*obj)) {
            out.push_back(Action::Use);
        }
    }
    // Push is checked only when there is a dude to push with. A talking, pushable critter gets
    // Talk, Push, Look, Extra2, UseSkill, then Cancel.
    if (dude && objects.can_push(*dude, h, scripts)) out.push_back(Action::Push);
    out.insert(out.end(), {Action::Look, Action::Extra2, Action::UseSkill});
    return out;
}

}  // namespace

bool is_usable(const Proto& proto) {
    // Prototypes 205, 206 and 209 are refused before the flags are read, so CanUse does not make
    // them usable.
    if (std::ranges::find(kNeverUsed, proto.id.value()) != std::end(kNeverUsed)) return false;
    return proto.flags_ext.contains(asset::FlagExt::CanUse) || is_container(proto);
}

std::vector<Action> action_list(const object::Objects& objects, util::Handle h, const script::Scripts& scripts) {
    std::vector<Action> out;
    const EntityKind kind = objects.get(h)->fid.kind();
    switch (kind) {
        case EntityKind::Item:
            out = item_actions(*objects.get(h));
            break;
        case EntityKind::Critter:
            out = critter_actions(objects, h, scripts);
            break;
        case EntityKind::Scenery:
            if (has_usable_proto(*objects.get(h))) out.push_back(Action::Use);
            out.insert(out.end(), {Action::Look, Action::Extra2, Action::UseSkill});
            break;
        case EntityKind::Wall:
            out.push_back(Action::Look);
            // Walls list Look before Use, the reverse of scenery.
            if (has_usable_proto(*objects.get(h))) out.push_back(Action::Use);
            break;
        default:
            break;
    }
    // A kind with no actions gets an empty list, not a lone Cancel.
    if (!out.empty()) out.push_back(Action::Cancel);
    return out;
}

std::vector<ui::action_menu::Entry> menu_entries(std::span<const Action> actions) {
    std::vector<ui::action_menu::Entry> entries;
    entries.reserve(actions.size());
    for (const Action action : actions) {
        entries.push_back({action, tessarin::ui::UiCommandData{tessarin::ui::UiCommandData::ActionMenu{action}}});
    }
    return entries;
}

}  // namespace tessarin::game::action
