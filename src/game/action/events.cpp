#include "game/action/events.hpp"

#include "game/action/rules.hpp"
#include "game/object/proto_parts.hpp"
#include "log/log.hpp"
#include "util/random.hpp"

namespace tessarin::game::action {

namespace {

using asset::Skill;

constexpr std::int32_t kOutOfReach = 2000;
constexpr std::int32_t kJammed = 2001;
constexpr std::int32_t kHealed = 590;  // to 592, at random
constexpr std::int32_t kTrapsDefault = 551;
constexpr std::int32_t kScienceDefault = 552;
constexpr std::int32_t kRepairDefault = 553;

bool is_robot(const object::Object& obj) {
    const auto proto = obj.proto_ref();
    const auto* critter = proto ? object::detail::critter_of(**proto) : nullptr;
    return critter && critter->body_kind == asset::BodyKind::Robotic;
}

}  // namespace

void handle_use_skill(const ActionContext& ctx, Skill skill, util::Handle user, util::Handle target) {
    {
        const auto world = ctx.world->borrow();
        const auto& objects = world->objects;
        if (!objects.get(user)->pos || !objects.get(target)->pos) {
            ctx.say_message(ctx.misc_msgs, kMiscFile, kOutOfReach);
            return;
        }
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
            if (is_robot(*ctx.world->borrow()->objects.get(target))) break;
            ctx.say_message(msgs, kSkillFile, kRepairDefault);
            break;
        default:
            TLOG_ERROR(kLogTarget, "[default_use_skill_on] invalid skill used: {}", skill);
            break;
    }
}

}  // namespace tessarin::game::action
