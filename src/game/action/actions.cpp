/*
 * Turns the player's menu choices on a world object into work. Use and use_skill_on build a chain
 * for the player and start it on the sequencer: a move to the target, hand animations, an event
 * for the game update, and a finalizing step. talk_to talks at once when in reach and otherwise
 * runs up first. talk tests the reach again, clears every chain and runs the target's Talk
 * procedure. The world is borrowed only inside short blocks, and each borrow ends before a script
 * runs or a chain starts.
 */
#include "game/action/actions.hpp"

#include <array>
#include <memory>

#include "game/action/look.hpp"
#include "game/action/rules.hpp"
#include "game/sequence/finalize_object.hpp"
#include "game/sequence/frame_anim.hpp"
#include "game/sequence/move_seq.hpp"
#include "log/log.hpp"
#include "sequence/emit.hpp"
#include "util/fatal.hpp"

namespace tessarin::game::action {

namespace {

using asset::CritterAnim;
using asset::EntityKind;
using asset::SceneryKind;
using asset::Skill;
using game::sequence::FinalizeObject;
using game::sequence::FrameAnim;
using game::sequence::MoveSeq;
using tessarin::sequence::Chain;
using tessarin::sequence::Emit;
namespace event = tessarin::sequence::event;

// Distances are in hexes: talking reaches up to 8 hexes with a clear line, and walk_or_run walks
// at 4 or fewer.
constexpr std::uint32_t kTalkReach = 8;
constexpr std::uint32_t kWalkReach = 4;

// Walking up to four hexes, running beyond; a distance that cannot be measured counts as far.
CritterAnim walk_or_run(const object::Objects& objects, util::Handle player, util::Handle obj) {
    const auto d = objects.distance(player, obj);
    // For example, a distance of 4 walks and 5 runs; an empty distance fails the first test and
    // runs.
    return d && *d <= kWalkReach ? CritterAnim::Walk : CritterAnim::Running;
}

FrameAnim play_once(util::Handle obj, CritterAnim anim) { return FrameAnim(obj, anim, 0, false, false); }

std::optional<SceneryKind> scenery_kind(const object::Object& obj) {
    const auto proto = obj.proto_ref();
    if (!proto) return std::nullopt;
    return (*proto)->kind().scenery_kind();
}

bool is_prone_scenery(const object::Object& obj) {
    const auto proto = obj.proto_ref();
    // The scenery test comes first and is only true when a prototype exists, so proto is
    // dereferenced only in that case.
    return scenery_kind(obj) && (*proto)->flags_ext.contains(asset::FlagExt::Prone);
}

void use(const ActionContext& ctx, util::Handle obj) {
    Chain chain;
    util::Handle player;
    {
        const auto world = ctx.world->borrow();
        const auto& objects = world->objects;
        player = player_of(objects);
        const auto target = objects.get(obj);
        const auto kind = scenery_kind(*target);
        // Nothing is built for going down a ladder yet.
        if (kind == SceneryKind::LadderDown) return;
        // A nonzero sub id of the player's frame id counts as armed: the chain then adds PutAway
        // before the hands animation and TakeOut after the Use event.
        const bool armed = objects.get(player)->fid.sub_id() != 0;
        chain.push(MoveSeq(player, object::PathTarget{obj}, walk_or_run(objects, player, obj)));
        if (armed) chain.push(play_once(player, CritterAnim::PutAway));
        // Stairs get no hands animation. Anything lying on the ground, or prone scenery, gets the
        // ground animation, and everything else gets the middle one.
        if (kind != SceneryKind::Stairs) {
            const bool ground = is_lying(*target) || is_prone_scenery(*target);
            chain.push(play_once(player, ground ? CritterAnim::MagicHandsGround : CritterAnim::MagicHandsMiddle));
        }
        chain.push(Emit(event::Use{player, obj}));
        if (armed) chain.push(play_once(player, CritterAnim::TakeOut));
        // This is pushed as finalizing, as in talk_to, so it still runs when the chain is
        // cancelled early.
        chain.push_finalizing(FinalizeObject(player));
    }
    ctx.sequencer.start(player, std::move(chain));
}

bool within_talk_reach(const object::Objects& objects, util::Handle talker, util::Handle target) {
    const auto d = objects.distance(talker, target);
    return d && *d <= kTalkReach && !objects.is_line_blocked(talker, target);
}

void talk_to(const ActionContext& ctx, util::Handle obj) {
    util::Handle player;
    bool at_once = false;
    {
        const auto world = ctx.world->borrow();
        player = player_of(world->objects);
        // The reach is decided under a borrow that ends with the block, because talk borrows again
        // and runs the Talk script, which must not happen while the world is borrowed.
        at_once = within_talk_reach(world->objects, player, obj);
    }
    if (at_once) {
        talk(ctx, player, obj);
        return;
    }
    Chain chain;
    chain.push(MoveSeq(player, object::PathTarget{obj}, CritterAnim::Running));
    // Finalizing, so that a cancelled run still ends in the talk (which then tests the reach).
    chain.push_finalizing(FinalizeObject(player));
    chain.push_finalizing(Emit(event::Talk{player, obj}));
    ctx.sequencer.start(player, std::move(chain));
}

void rotate(const ActionContext& ctx, util::Handle obj) {
    // The object's own chain is cancelled first; then the object is turned under a mutable borrow.
    ctx.sequencer.cancel(obj);
    auto world = ctx.world->borrow_mut();
    auto object = world->objects.get_mut(obj);
    // Turns one step through the six directions, wrapping: index 2 becomes 3, and index 5 becomes
    // 0.
    object->direction = static_cast<graphics::geometry::Direction>((util::enum_index(object->direction) + 1) % 6);
}

}  // namespace

void execute_object_action(const ActionContext& ctx, util::Handle obj, Action action) {
    switch (action) {
        case Action::Look: {
            // The borrow is a temporary that ends with this statement, before describe_object runs
            // the Description script.
            const util::Handle player = player_of(ctx.world->borrow()->objects);
            for (const std::string& line : describe_object(ctx, player, obj)) ctx.say(line);
            break;
        }
        case Action::Rotate:
            rotate(ctx, obj);
            break;
        case Action::Talk:
            talk_to(ctx, obj);
            break;
        case Action::Use:
            use(ctx, obj);
            break;
        case Action::UseSkill:
            show_knackbook(ctx, obj);
            break;
        case Action::Cancel:
        case Action::Extra2:
        case Action::Push:
            break;
        case Action::Extra1:
        case Action::Unload:
            util::fatalf("{} is no action on a world object", action);
    }
}

void show_knackbook(const ActionContext& ctx, std::optional<util::Handle> target) {
    // Holds one value per entry of knackbook::kSkills, in that order. The array starts zero-filled
    // and is fully written while the world is borrowed; the screen is shown after the borrow ends.
    std::array<std::int32_t, knackbook::kSkills.size()> values{};
    {
        const auto world = ctx.world->borrow();
        const auto& objects = world->objects;
        const auto player = objects.get(player_of(objects));
        for (std::size_t i = 0; i < values.size(); ++i) values[i] = ctx.rpg.skill(knackbook::kSkills[i], *player, objects);
    }
    ctx.knackbook.show(ctx.ui, values, target);
}

void use_skill_on(const ActionContext& ctx, Skill skill, util::Handle target) {
    Chain chain;
    util::Handle player;
    {
        const auto world = ctx.world->borrow();
        const auto& objects = world->objects;
        player = player_of(objects);
        // Only the screen's skills pass. Lockpick also needs an item or scenery target. Sneak and
        // a refused Lockpick return before any chain is built, so the sequencer is not touched.
        switch (skill) {
            case Skill::FirstAid:
            case Skill::Doctor:
            case Skill::Steal:
            case Skill::Traps:
            case Skill::Science:
            case Skill::Repair:
                break;
            case Skill::Lockpick: {
                const EntityKind kind = objects.get(target)->fid.kind();
                if (kind == EntityKind::Item || kind == EntityKind::Scenery) break;
                TLOG_DEBUG(kLogTarget, "{} can't use Lockpick on non-item/non-scenery {}", player, target);
                return;
            }
            case Skill::Sneak:
                // Sneaking up on someone is not built yet.
                return;
            default:
                util::fatalf("{} is not a skill of the skill-use screen", skill);
        }
        // Unlike use, only is_lying picks the ground animation here, and there is no PutAway or
        // TakeOut step.
        const bool ground = is_lying(*objects.get(target));
        chain.push(MoveSeq(player, object::PathTarget{target}, walk_or_run(objects, player, target)));
        chain.push(play_once(player, ground ? CritterAnim::MagicHandsGround : CritterAnim::MagicHandsMiddle));
        chain.push(Emit(event::UseSkill{skill, player, target}));
        chain.push_finalizing(FinalizeObject(player));
    }
    ctx.sequencer.start(player, std::move(chain));
}

void talk(const ActionContext& ctx, util::Handle talker, util::Handle target) {
    // The reach is tested again here because a run started by talk_to can end short of the reach,
    // cancelled or not. The temporary borrow ends before the script runs.
    if (!within_talk_reach(ctx.world->borrow()->objects, talker, target)) {
        ctx.say_message(ctx.misc_msgs, kMiscFile, kOutOfReach);
        return;
    }
    // A conversation stops the world: nothing moves on, nothing finishes (with every chain
    // dropped, there is nothing left to settle).
    ctx.sequencer.clear();
    // A talk procedure that opens a dialogue suspends: the waiting script freezes the game.
    ctx.run_script({vm::PredefinedProc::Talk, talker, target});
}

}  // namespace tessarin::game::action
