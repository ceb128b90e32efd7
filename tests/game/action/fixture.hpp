#pragma once

// The object actions over a real world, rules and UI: prototypes, art, messages and script
// programs are added first, then the first use of `world()` or `ctx()` opens everything. Scripts
// are stood in for by a recorder that answers per target and checks that the world is free
// while a script runs.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/action/context.hpp"
#include "game/knackbook/knackbook.hpp"
#include "game/object/fixture.hpp"
#include "game/rpg/rpg.hpp"
#include "game/script/scripts.hpp"
#include "game/world/fixture.hpp"
#include "graphics/geometry/hex.hpp"
#include "support/script_files.hpp"
#include "support/text_formats.hpp"
#include "support/ui_harness.hpp"
#include "ui/message_panel.hpp"
#include "util/fatal.hpp"

namespace tessarin::game::action {

using asset::EntityKind;
using asset::Skill;
using asset::frame::FrameId;
using asset::proto::ProtoId;
using graphics::geometry::EPoint;
using graphics::geometry::Point;
using object::Object;
using util::Handle;
using vm::InvocationResult;
using vm::PredefinedProc;

// Death tests of this program fork a child that stops with the fatal status.
#define EXPECT_FATAL(statement, message) EXPECT_EXIT(statement, testing::ExitedWithCode(101), message)

inline bool operator==(const ScriptRun& a, const ScriptRun& b) {
    return a.proc == b.proc && a.source == b.source && a.target == b.target && a.skill == b.skill;
}

inline void PrintTo(const ScriptRun& run, std::ostream* os) {
    *os << fmt::format("{} on {} from {}", static_cast<int>(run.proc), run.target, run.source);
}

// Where the tests put the player, and the hexes east of it.
inline constexpr EPoint kDudeAt{0, {40, 40}};
inline EPoint east(int steps) {
    Point p = kDudeAt.point;
    for (int i = 0; i < steps; ++i) p = graphics::geometry::hex::neighbour(p, graphics::geometry::Direction::E);
    return {0, p};
}

// What a script run answers.
inline const InvocationResult kOverrides{true, std::nullopt};
inline const InvocationResult kNoOverride{false, std::nullopt};
inline const InvocationResult kSuspends{false, vm::Suspend::GsayEnd};

class ActionTest : public testing::Test {
protected:
    ActionTest() {
        misc.add(2000, "too far").add(2001, "jammed");
        skill.add(551, "traps").add(552, "science").add(553, "repair");
        skill.add(590, "healed 0").add(591, "healed 1").add(592, "healed 2");
    }

    // ---- Setup, before the first use ----

    test::GameData data;
    test::MsgWriter misc;
    test::MsgWriter skill;
    test::MsgWriter script_names;
    std::vector<test::ScriptFile> programs;

    // ---- After ----

    util::RefCell<world::World>::RefMut world() {
        open();
        return shared_->borrow_mut();
    }
    const ActionContext& ctx() {
        open();
        return *ctx_;
    }
    script::Scripts& scripts() {
        open();
        return *scripts_;
    }
    tessarin::ui::Ui& ui() { return harness_.ui; }
    // The world's cell and the full-screen window that holds the message panel.
    const world::SharedWorld& shared_world() {
        open();
        return shared_;
    }
    Handle window() {
        open();
        return window_;
    }

    // Critter art of one frame per direction standing, walking, running and with both hand
    // animations, and with weapon code `kArmed` also putting away and taking out.
    static constexpr std::uint8_t kArmed = 4;
    FrameId critter_art() {
        const FrameId stand = data.art(EntityKind::Critter, object::shifted_frames({{0, 0}}));
        using asset::CritterAnim;
        for (const CritterAnim anim : {CritterAnim::Walk, CritterAnim::Running, CritterAnim::MagicHandsMiddle,
                                       CritterAnim::MagicHandsGround}) {
            data.critter_anim(stand, anim, 0, object::shifted_frames({{0, 0}}));
            data.critter_anim(stand, anim, kArmed, object::shifted_frames({{0, 0}}));
        }
        for (const CritterAnim anim : {CritterAnim::Stand, CritterAnim::PutAway, CritterAnim::TakeOut}) {
            data.critter_anim(stand, anim, kArmed, object::shifted_frames({{0, 0}}));
        }
        return stand;
    }

    // The player on a hex, with the player's prototype and the given art (none: no art).
    Handle place_dude(EPoint at, std::optional<FrameId> art = std::nullopt) {
        return world()->objects.insert(Object{.pos = at,
                                              .fid = art.value_or(object::fid(EntityKind::Critter, 99)),
                                              .proto = data.proto_db()->dude(),
                                              .sub = object::Critter{.dude = object::Dude{}}});
    }
    // An object made from a prototype added before.
    Handle make(ProtoId id, std::optional<EPoint> at) {
        auto proto = data.load(id);
        open();
        auto w = shared_->borrow_mut();
        return w->objects.create(std::nullopt, proto, at, &*rpg_)->handle.value();
    }

    // Runs the object sequencer for `updates` frames of 100 ms, from kT0 on. Gives what happened,
    // frame by frame: the events emitted (they also stay in `events`), then "<handle>
    // <animation>" when the player's critter animation changed.
    std::vector<std::string> play(int updates) {
        std::vector<std::string> trace;
        const auto dude_anim = [&]() -> std::optional<std::uint8_t> {
            auto w = world();
            const auto dude = w->objects.dude();
            if (!dude) return std::nullopt;
            return w->objects.get(*dude)->fid.anim();
        };
        auto anim = dude_anim();
        const auto note_anims = [&] {
            const auto now = dude_anim();
            if (now && now != anim) {
                trace.push_back(fmt::format("{} {}", *world()->objects.dude(), static_cast<asset::CritterAnim>(*now)));
            }
            anim = now;
        };
        for (int i = 0; i < updates; ++i) {
            clock += std::chrono::milliseconds(100);
            std::vector<tessarin::sequence::SeqEvent> out;
            {
                auto w = world();
                tessarin::sequence::SequenceContext sc{*w, ui(), out, clock};
                sequencer.update(sc);
                sequencer.drain_finished();
            }
            for (const auto& e : out) trace.push_back(describe(e));
            note_anims();
            events.insert(events.end(), out.begin(), out.end());
        }
        return trace;
    }
    static std::string describe(const tessarin::sequence::SeqEvent& e) {
        namespace event = tessarin::sequence::event;
        struct {
            std::string operator()(const event::ObjectMoved& m) const { return fmt::format("moved {}", m.obj); }
            std::string operator()(const event::SetDoorState& d) const {
                return fmt::format("door {} {}", d.door, d.open ? "open" : "closed");
            }
            std::string operator()(const event::Talk& t) const { return fmt::format("talk {} {}", t.talker, t.target); }
            std::string operator()(const event::Use& u) const { return fmt::format("use {} {}", u.user, u.target); }
            std::string operator()(const event::UseSkill& u) const {
                return fmt::format("skill {} {} {}", u.skill, u.user, u.target);
            }
        } visitor;
        return std::visit(visitor, e);
    }

    // The message panel's texts, oldest first.
    std::vector<std::string> said() {
        open();
        const auto panel = harness_.ui.widget_ref<tessarin::ui::MessagePanel>(panel_);
        std::vector<std::string> out;
        for (std::size_t i = 0; i < panel->message_count(); ++i) out.emplace_back(panel->message(i));
        return out;
    }

    // Every script run asked for, and what the runs on a target answer (no entry: no script).
    std::vector<ScriptRun> runs;
    std::map<Handle, InvocationResult> answers;
    // Called during a run, with the world free.
    std::function<void(const ScriptRun&)> during_run;

    knackbook::Knackbook knackbook{asset::Messages{}, std::nullopt};
    sequence::ObjectSequencer sequencer{world::kT0};
    world::Instant clock = world::kT0;
    std::vector<tessarin::sequence::SeqEvent> events;

private:
    static asset::Messages read_messages(const test::MsgWriter& msgs) {
        auto reader = test::memory_reader(msgs.build());
        auto read = asset::Messages::read(reader);
        if (!read) util::fatal(read.error().message);
        return std::move(*read);
    }

    void open() {
        if (ctx_) return;
        for (const char* name : {"stat", "perk"}) {
            data.dir().data_file(fmt::format("text/english/game/{}.msg", name), test::MsgWriter().build());
        }
        data.dir().data_file("text/english/game/skill.msg", skill.build());
        test::write_scripts(data.dir(), programs);
        auto rpg = rpg::Rpg::create(*data.dir().file_system(), "english");
        if (!rpg) util::fatal(rpg.error().message);
        rpg_.emplace(std::move(*rpg));
        auto script_db = asset::script::ScriptDb::open(data.dir().file_system(), "english");
        if (!script_db) util::fatal(script_db.error().message);
        scripts_.emplace(std::move(*script_db), data.proto_db(), vm::Vm());
        misc_msgs_ = read_messages(misc);
        fonts_ = world::block_fonts(data.textures());
        shared_ = util::make_shared_cell<world::World>(data.proto_db(), data.frame_db(), read_messages(script_names),
                                                       fonts_, world::kT0);
        window_ = harness_.ui.new_window({0, 0, 640, 480}, std::nullopt);
        panel_ = harness_.ui.new_widget(
            window_, {0, 0, 640, 100}, std::nullopt, std::nullopt,
            std::make_unique<tessarin::ui::MessagePanel>(fonts_, world::kFont, tessarin::ui::Anchor::Top));
        ctx_.emplace(ActionContext{harness_.ui, shared_, sequencer, panel_, misc_msgs_, *rpg_, knackbook,
                                   [this](const ScriptRun& run) { return run_script(run); }});
    }

    std::optional<InvocationResult> run_script(const ScriptRun& run) {
        runs.push_back(run);
        // A borrow held across the run is a fault of the caller: this one is then fatal.
        (void)shared_->borrow_mut();
        if (during_run) during_run(run);
        const auto it = answers.find(run.target);
        if (it == answers.end()) return std::nullopt;
        return it->second;
    }

    test::UiHarness harness_;
    std::optional<rpg::Rpg> rpg_;
    std::optional<script::Scripts> scripts_;
    asset::Messages misc_msgs_;
    graphics::font::SharedFonts fonts_;
    world::SharedWorld shared_;
    Handle window_;
    Handle panel_;
    std::optional<ActionContext> ctx_;
};

}  // namespace tessarin::game::action
