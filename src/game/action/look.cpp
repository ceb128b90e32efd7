/*
 * Builds the look texts of an object: describe_object gives the Look action's description lines,
 * and look_at_object writes the hover line naming the object. Both skip a dead viewer and floor
 * tiles, let the target's script override first, and read the world again after the script has
 * run.
 */
#include "game/action/look.hpp"

#include "asset/entity_kind.hpp"
#include "game/action/rules.hpp"
#include "util/random.hpp"

namespace tessarin::game::action {

namespace {

constexpr std::int32_t kPlaceholderDescription = 10;
constexpr std::int32_t kNoDescription = 493;
constexpr std::int32_t kLookAt = 490;
constexpr std::int32_t kLookAtDead = 491;  // or the one after, at random

bool is_floor_tile(const object::Object& obj) { return obj.fid.kind() == asset::EntityKind::SqrTile; }

// The prototype's description unless it is missing or the placeholder message.
std::optional<std::string> own_description(const object::Object& obj, const asset::Messages& proto_msgs) {
    const auto proto = obj.proto_ref();
    if (!proto || !(*proto)->description) return std::nullopt;
    const std::string& text = *(*proto)->description;
    // If the placeholder message is itself missing, the comparison with the empty optional fails
    // and the description is kept.
    if (text == proto_msgs.text(kPlaceholderDescription)) return std::nullopt;
    return text;
}

}  // namespace

std::vector<std::string> describe_object(const ActionContext& ctx, util::Handle viewer, util::Handle obj) {
    {
        const auto world = ctx.world->borrow();
        if (is_dead(*world->objects.get(viewer)) || is_floor_tile(*world->objects.get(obj))) return {};
    }
    if (ctx.overridden({vm::PredefinedProc::Description, viewer, obj})) return {};
    const auto world = ctx.world->borrow();
    const auto object = world->objects.get(obj);
    // This is tested after the Description procedure, on a fresh borrow; a dead object gets no
    // description.
    if (is_dead(*object)) return {};
    const asset::Messages& proto_msgs = world->proto_db->proto_messages();
    if (auto text = own_description(*object, proto_msgs)) return {std::move(*text)};
    if (auto text = format_message(proto_msgs, kProtoFile, kNoDescription, {})) return {std::move(*text)};
    return {};
}

void look_at_object(const ActionContext& ctx, util::Handle obj) {
    util::Handle player;
    {
        const auto world = ctx.world->borrow();
        player = player_of(world->objects);
        const auto object = world->objects.get(obj);
        // Objects without a prototype get no hover line and never reach the LookAt script.
        if (is_dead(*world->objects.get(player)) || is_floor_tile(*object) || !object->proto) return;
    }
    if (ctx.overridden({vm::PredefinedProc::LookAt, player, obj})) return;
    std::optional<std::string> line;
    {
        const auto world = ctx.world->borrow();
        // A dead object gets 491 or 492, picked at random; anything else gets 490.
        const std::int32_t id = is_dead(*world->objects.get(obj)) ? kLookAtDead + util::random_range(0, 1) : kLookAt;
        const asset::Messages& proto_msgs = world->proto_db->proto_messages();
        const auto name = world->objects.name(obj, world->script_names);
        // A look text that cannot be made is no fault of the data: the object just has none.
        if (!name || !proto_msgs.text(id)) return;
        line = format_message(proto_msgs, kProtoFile, id, std::span(&*name, 1));
    }
    if (line) ctx.say(*line);
}

}  // namespace tessarin::game::action
