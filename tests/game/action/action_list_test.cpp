/*
 * Tests action_list, which computes the ordered actions a world object offers, along with
 * first_action, is_usable and menu_entries built on it. The ActionTest fixture supplies the world,
 * proto data and scripts. Each case writes protos with test::ProWriter, places the player with
 * place_dude and the target two hexes east, then compares the whole list, so order matters as much
 * as membership. The object's kind and flags, a critter's damage flags and whether its script has
 * a push procedure all change the list, so the fixture registers a program with such a procedure.
 */
#include "game/action/action_list.hpp"

#include "fixture.hpp"
#include "support/script_asm.hpp"

namespace tessarin::game::action {
namespace {

using A = Action;
using asset::FlagExt;

const EPoint kNear = east(2);
constexpr script::ProgramId kPushable{1};

class ActionListTest : public ActionTest {
protected:
    // Assembles a program whose only body is ExitProg and names that body push_p_proc; the Push
    // test expects kPushable to load this program.
    ActionListTest() {
        test::ScriptAsm a;
        const test::Label body = a.here();
        a.op(vm::instruction::Opcode::ExitProg);
        a.proc("push_p_proc", body);
        programs.push_back({"pushable", 0, a.build()});
    }

    // Reads the list from the live objects and scripts, so script changes made in a test show up
    // in the result.
    std::vector<Action> list(Handle h) { return action_list(world()->objects, h, scripts()); }

    ProtoId critter_proto(std::uint32_t index, std::uint32_t critter_flags = 0) {
        auto pro = test::ProWriter::of_critter(index);
        pro.critter.flags = critter_flags;
        return data.proto(pro);
    }
    // Damage flags are set on the placed object's Critter part after creation, since the proto
    // does not hold them.
    Handle critter(ProtoId id, object::DamageFlags damage = {}) {
        const Handle h = make(id, kNear);
        world()->objects.get_mut(h)->sub_as<object::Critter>()->combat.damage_flags = damage;
        return h;
    }
};

TEST_F(ActionListTest, ByKindOfObject) {
    auto container = test::ProWriter::of_item(asset::ItemKind::Container, 1);
    auto no_skill_container = test::ProWriter::of_item(asset::ItemKind::Container, 383);
    auto plain_item = test::ProWriter::of_item(asset::ItemKind::Misc, 2);
    auto usable = test::ProWriter::of_scenery(asset::SceneryKind::Misc, 1);
    usable.flags_ext = static_cast<std::uint32_t>(FlagExt::CanUse);
    auto scenery = test::ProWriter::of_scenery(asset::SceneryKind::Misc, 2);
    auto usable_wall = test::ProWriter::of_wall(1);
    usable_wall.flags_ext = usable.flags_ext;
    auto wall = test::ProWriter::of_wall(2);
    // One proto per row of expected, in the same order; the last, a misc object, expects no
    // actions at all.
    const ProtoId ids[] = {data.proto(container), data.proto(no_skill_container), data.proto(plain_item),
                           data.proto(usable),    data.proto(scenery),            data.proto(usable_wall),
                           data.proto(wall),      data.proto(test::ProWriter::of_misc())};
    place_dude(kDudeAt);
    // Items and usable scenery lead with Use, walls lead with Look, and plain scenery has no Use;
    // the container at index 383 lacks the UseSkill and Extra2 entries the first container has.
    const std::vector<Action> expected[] = {
        {A::Use, A::Look, A::UseSkill, A::Extra2, A::Cancel},
        {A::Use, A::Look, A::Cancel},
        {A::Use, A::Look, A::Cancel},
        {A::Use, A::Look, A::Extra2, A::UseSkill, A::Cancel},
        {A::Look, A::Extra2, A::UseSkill, A::Cancel},
        {A::Look, A::Use, A::Cancel},
        {A::Look, A::Cancel},
        {},
    };
    for (std::size_t i = 0; i < std::size(ids); ++i) {
        SCOPED_TRACE(i);
        const Handle h = make(ids[i], kNear);
        const std::vector<Action> actions = list(h);
        EXPECT_EQ(actions, expected[i]);
        // first_action yields the front of the list, or nullopt for an empty one.
        EXPECT_EQ(first_action(actions), expected[i].empty() ? std::nullopt : std::optional(expected[i].front()));
    }
}

TEST_F(ActionListTest, PlayerRotatesAndOthersTalkOrAreUsed) {
    const ProtoId stealable = critter_proto(1);
    const ProtoId no_steal = critter_proto(2, static_cast<std::uint32_t>(asset::CritterFlag::NoSteal));
    const Handle dude = place_dude(kDudeAt);
    // The player's own list leads with Rotate, where other critters get Talk or Use.
    EXPECT_EQ(list(dude), (std::vector{A::Rotate, A::Look, A::Extra2, A::UseSkill, A::Cancel}));

    using object::DamageFlag;
    const struct {
        object::DamageFlags damage;
        ProtoId proto;
        std::vector<Action> expected;
    } cases[] = {
        {{}, stealable, {A::Talk, A::Look, A::Extra2, A::UseSkill, A::Cancel}},
        {{}, no_steal, {A::Talk, A::Look, A::Extra2, A::UseSkill, A::Cancel}},
        {DamageFlag::Dead, stealable, {A::Use, A::Look, A::Extra2, A::UseSkill, A::Cancel}},
        {DamageFlag::KnockedOut, no_steal, {A::Look, A::Extra2, A::UseSkill, A::Cancel}},
        {DamageFlag::LoseTurn, stealable, {A::Use, A::Look, A::Extra2, A::UseSkill, A::Cancel}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.damage.bits());
        EXPECT_EQ(list(critter(c.proto, c.damage)), c.expected);
    }
}

TEST_F(ActionListTest, PushOnlyForAScriptWithAPushProcedure) {
    const ProtoId villager = critter_proto(1);
    place_dude(kDudeAt);
    const Handle plain = critter(villager);
    const Handle pushable = critter(villager);
    const script::ScriptIId sid(script::ScriptKind::Critter, 1);
    ASSERT_TRUE(scripts().instantiate(sid, kPushable));
    // Both critters share a proto and only this one gets the script, so any difference between the
    // lists comes from the script.
    world()->objects.get_mut(pushable)->script = object::ObjectScript{sid, kPushable};

    EXPECT_EQ(list(plain), (std::vector{A::Talk, A::Look, A::Extra2, A::UseSkill, A::Cancel}));
    // Push goes right after Talk.
    EXPECT_EQ(list(pushable), (std::vector{A::Talk, A::Push, A::Look, A::Extra2, A::UseSkill, A::Cancel}));
}

TEST_F(ActionListTest, UsableByFlagOrAsAContainerExceptThreeItems) {
    // CanUse or the container kind makes an item usable in these rows, except for item indexes
    // 205, 206 and 209; index 210 and the scenery at 205 with CanUse stay usable.
    const auto can_use = static_cast<std::uint32_t>(FlagExt::CanUse);
    const auto with_flags = [](test::ProWriter pro, std::uint32_t flags_ext) {
        pro.flags_ext = flags_ext;
        return pro;
    };
    const struct {
        test::ProWriter pro;
        bool usable;
    } cases[] = {
        {with_flags(test::ProWriter::of_item(asset::ItemKind::Misc, 1), can_use), true},
        {test::ProWriter::of_item(asset::ItemKind::Misc, 2), false},
        {test::ProWriter::of_item(asset::ItemKind::Container, 3), true},
        {with_flags(test::ProWriter::of_item(asset::ItemKind::Misc, 205), can_use), false},
        {test::ProWriter::of_item(asset::ItemKind::Container, 206), false},
        {with_flags(test::ProWriter::of_item(asset::ItemKind::Misc, 209), can_use), false},
        {with_flags(test::ProWriter::of_item(asset::ItemKind::Misc, 210), can_use), true},
        {with_flags(test::ProWriter::of_scenery(asset::SceneryKind::Misc, 205), can_use), true},
        {test::ProWriter::of_scenery(asset::SceneryKind::Misc, 206), false},
    };
    std::vector<ProtoId> ids;
    for (const auto& c : cases) ids.push_back(data.proto(c.pro));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(is_usable(*data.load(ids[i])->borrow()), cases[i].usable);
    }
}

TEST(ActionMenuEntries, EachRowEmitsItsAction) {
    const std::vector<Action> actions{A::Look, A::Cancel};
    const auto entries = menu_entries(actions);
    ASSERT_EQ(entries.size(), 2u);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].action, actions[i]);
        // Each entry wraps its own action in an ActionMenu command, so choosing a row sends that
        // action back to the menu handler.
        EXPECT_EQ(entries[i].command, (tessarin::ui::UiCommandData{tessarin::ui::UiCommandData::ActionMenu{actions[i]}}));
    }
}

}  // namespace
}  // namespace tessarin::game::action
