/*
 * Carries out the Use and UseSkill events that end the player's action chains. handle_use checks
 * adjacency, then sends doors to use_door and other scenery to use_scenery. Each of these first
 * runs the target's Use procedure, and only without an override does a door open, close or report.
 * handle_use_skill checks positions and jams, runs UseSkillOn and falls back to default_use_skill.
 * Opening or closing is itself a chain on the door, whose finalizing SetDoorState event carries
 * the new state.
 */
#include "game/action/events.hpp"

#include "game/action/door.hpp"
#include "game/action/rules.hpp"
#include "game/sequence/frame_anim.hpp"
#include "game/object/proto_parts.hpp"
#include "log/log.hpp"
#include "sequence/emit.hpp"
#include "util/random.hpp"

namespace tessarin::game::action {

namespace {

using asset::SceneryKind;
using asset::Skill;

constexpr std::int32_t kJammed = 2001;
constexpr std::int32_t kHealed = 590;  // to 592, at random
constexpr std::int32_t kTrapsDefault = 551;
constexpr std::int32_t kScienceDefault = 552;
constexpr std::int32_t kRepairDefault = 553;
constexpr std::int32_t kUsed = 480;
constexpr std::int32_t kDoorwayBlocked = 597;
// A use needs the user next to the target: a distance of 1 passes, and 2 does not.
constexpr std::uint32_t kUseReach = 1;

bool is_robot(const object::Object& obj) {
    const auto proto = obj.proto_ref();
    const auto* critter = proto ? object::detail::critter_of(**proto) : nullptr;
    // Only a critter prototype with a robotic body counts; an object without a prototype, or with
    // a non-critter prototype, is no robot.
    return critter && critter->body_kind == asset::BodyKind::Robotic;
}

// The door plays its frames toward open or closed; its state changes once they have played (or
// were cancelled), when the chain's last part reports it.
void start_door_chain(const ActionContext& ctx, util::Handle door, bool open) {
    tessarin::sequence::Chain chain;
    chain.push(game::sequence::FrameAnim(door, std::nullopt, 1, !open, false));
    chain.push_finalizing(tessarin::sequence::Emit(tessarin::sequence::event::SetDoorState{door, open}));
    ctx.sequencer.start(door, std::move(chain));
}

void use_door(const ActionContext& ctx, util::Handle user, util::Handle door) {
    if (ctx.overridden({vm::PredefinedProc::Use, user, door})) return;
    // This is decided after the script ran, on a fresh borrow, so the default sees any change the
    // Use procedure made.
    const DoorUse what = default_door_use(ctx.world->borrow()->objects, door);
    switch (what) {
        case DoorUse::Stay:
            break;
        case DoorUse::Open:
        case DoorUse::Close:
            start_door_chain(ctx, door, what == DoorUse::Open);
            break;
        case DoorUse::Blocked:
            ctx.say_message(ctx.world->borrow()->proto_db->proto_messages(), kProtoFile, kDoorwayBlocked);
            break;
        case DoorUse::Locked:
            // A locked door gives the player no message, only a debug log.
            TLOG_DEBUG(kLogTarget, "door {} is locked and stays closed", door);
            break;
    }
}

void use_scenery(const ActionContext& ctx, SceneryKind kind, util::Handle user, util::Handle target) {
    const bool overrides = ctx.overridden({vm::PredefinedProc::Use, user, target});
    // The script runs for every kind; the warning is logged only for non-Misc scenery whose script
    // did not override.
    if (kind != SceneryKind::Misc && !overrides) TLOG_WARN(kLogTarget, "{} use is not implemented", kind);
    std::optional<std::string> line;
    {
        const auto world = ctx.world->borrow();
        // Only the player gets the used line, and only for a target with a name; the line follows
        // whether or not the script overrode.
        if (user != world->objects.dude()) return;
        const auto name = world->objects.name(target, world->script_names);
        if (!name) return;
        line = format_message(world->proto_db->proto_messages(), kProtoFile, kUsed, std::span(&*name, 1));
    }
    if (line) ctx.say(*line);
}

}  // namespace

void handle_use(const ActionContext& ctx, util::Handle user, util::Handle target) {
    bool in_reach = false;
    std::optional<SceneryKind> kind;
    {
        const auto world = ctx.world->borrow();
        const auto d = world->objects.distance(user, target);
        // A distance that cannot be measured is out of reach.
        in_reach = d && *d <= kUseReach;
        // kind stays empty for an object without a prototype or whose prototype is not scenery.
        if (const auto proto = world->objects.get(target)->proto_ref()) kind = (*proto)->kind().scenery_kind();
    }
    if (!in_reach) {
        ctx.say_message(ctx.misc_msgs, kMiscFile, kOutOfReach);
        return;
    }
    // Using items, critters and walls in the world is not built yet.
    if (!kind) return;
    if (*kind == SceneryKind::Door) {
        use_door(ctx, user, target);
    } else {
        use_scenery(ctx, *kind, user, target);
    }
}

void handle_use_skill(const ActionContext& ctx, Skill skill, util::Handle user, util::Handle target) {
    {
        const auto world = ctx.world->borrow();
        const auto& objects = world->objects;
        if (!objects.get(user)->pos || !objects.get(target)->pos) {
            ctx.say_message(ctx.misc_msgs, kMiscFile, kOutOfReach);
            return;
        }
        // The jam test applies only when the player is the user, and only a true answer stops the
        // use.
        if (user == objects.dude() && objects.get(target)->is_jammed() == true) {
            ctx.say_message(ctx.misc_msgs, kMiscFile, kJammed);
            return;
        }
    }
    if (ctx.overridden({vm::PredefinedProc::UseSkillOn, user, target, skill})) return;
    default_use_skill(ctx, skill, target);
}

void default_use_skill(const ActionContext& ctx, Skill skill, util::Handle target) {
    const asset::Messages& msgs = ctx.rpg.skill_msgs;
    switch (skill) {
        case Skill::FirstAid:
        case Skill::Doctor:
            ctx.say_message(msgs, kSkillFile, kHealed + util::random_range(0, 2));
            break;
        case Skill::Sneak:
        case Skill::Lockpick:
        case Skill::Steal:
            TLOG_DEBUG(kLogTarget, "TODO");
            break;
        case Skill::Traps:
            ctx.say_message(msgs, kSkillFile, kTrapsDefault);
            break;
        case Skill::Science:
            ctx.say_message(msgs, kSkillFile, kScienceDefault);
            break;
        case Skill::Repair:
            // Repair on a robot says nothing by default.
            if (is_robot(*ctx.world->borrow()->objects.get(target))) break;
            ctx.say_message(msgs, kSkillFile, kRepairDefault);
            break;
        default:
            // Any skill not listed is logged as an error and otherwise ignored.
            TLOG_ERROR(kLogTarget, "[default_use_skill_on] invalid skill used: {}", skill);
            break;
    }
}

}  // namespace tessarin::game::action
