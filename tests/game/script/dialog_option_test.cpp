// A scripted conversation from the talk procedure to its end, with the player's choices handed
// to the game state's handling of dialogue options.

#include "game/script/dialog_option.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/ui/dialog/dialog.hpp"
#include "run_fixture.hpp"
#include "ui/message_panel.hpp"

namespace tessarin::game::script {
namespace {

using graphics::geometry::EPoint;
using graphics::geometry::Point;
using vm::PredefinedProc;
using vm::instruction::Opcode;
using Options = std::vector<std::optional<std::uint32_t>>;

const ScriptIId kSid{ScriptKind::Critter, 1};
// Message list number pushed by reply, option and start before their message numbers. The texts
// come from the talker's dialogue file written in talk_to.
constexpr std::int32_t kList = 1;

// Procedure indexes of the talker.
constexpr std::int32_t kMore = 1, kBye = 2, kSilent = 3;

// Shows message `message` as the speaker's reply; reply_text reads it back from the dialogue
// window's panel 1.
void reply(test::ScriptAsm& a, std::int32_t message) { a.push_int(kList).push_int(message).op(Opcode::GsayReply); }
// Adds message `message` as an option that runs procedure `procedure` when chosen.
// dialog->options() lists these procedure indexes in the order they were added.
void option(test::ScriptAsm& a, std::int32_t message, std::int32_t procedure) {
    a.push_int(0).push_int(kList).push_int(message).push_int(procedure).push_int(50).op(Opcode::GiqOption);
}
// Opens the dialogue on the running object and starts the reply and options that the code up to
// GsayEnd adds.
void start(test::ScriptAsm& a) {
    a.push_int(kList).op(Opcode::SelfObj).push_int(4).push_int(-1).push_int(-1).op(Opcode::StartGdialog);
    a.op(Opcode::GsayStart);
}

// Greets with two options: one leads to a second exchange, the other ends the talk at once.
// With `closes`, the resumed talk closes the window itself.
std::vector<std::uint8_t> talker(bool closes) {
    test::ScriptAsm a;
    const test::Label talk = a.label(), more = a.label(), bye = a.label(), silent = a.label(), update = a.label();
    // Procedures are numbered in declaration order: talk_p_proc is 0, and more, bye and silent get
    // the indexes in kMore, kBye and kSilent. Reordering these lines changes what each option
    // runs.
    a.proc("talk_p_proc", talk);
    a.proc("more", more);
    a.proc("bye", bye);
    a.proc("silent", silent);
    a.proc("map_update_p_proc", update);
    a.bind(talk);
    start(a);
    reply(a, 100);
    option(a, 101, kMore);
    option(a, 102, kSilent);
    // GsayEnd suspends talk_p_proc with the window open. "resumed" is logged only once a choice
    // ends the conversation, and the tests read it from the log.
    a.op(Opcode::GsayEnd).push_string("resumed").op(Opcode::DebugMsg);
    // Without EndDialogue the resumed run returns with the dialogue still open, and the game state
    // closes it and logs a warning.
    if (closes) a.op(Opcode::EndDialogue);
    a.op(Opcode::PopReturn);
    a.bind(more);
    reply(a, 103);
    option(a, 104, kBye);
    a.op(Opcode::PopReturn);
    // A message rather than a reply: the options become one entry with no procedure, and choosing
    // that entry ends the talk.
    a.bind(bye).push_int(kList).push_int(105).push_int(0).op(Opcode::GsayMessage).op(Opcode::PopReturn);
    a.bind(silent);
    reply(a, 103);
    a.op(Opcode::PopReturn);
    // Logs "map update" so the tests can see that ending the conversation runs the map update
    // after the resumed talk.
    a.bind(update).push_string("map update").op(Opcode::DebugMsg).op(Opcode::PopReturn);
    return a.build();
}

class DialogOptionTest : public ScriptRunTest {
protected:
    // Writes the program (id 1) and its messages, places a scripted speaker and runs its talk
    // procedure, which must suspend with the dialogue open.
    void talk_to(bool closes = true) {
        programs({{"talker", 0, talker(closes)}});
        data.dir().data_file("text/english/dialog/talker.msg", test::MsgWriter()
                                                                    .add(100, "Hello.")
                                                                    .add(101, "Tell me more.")
                                                                    .add(102, "Never mind.")
                                                                    .add(103, "There is little more.")
                                                                    .add(104, "Farewell.")
                                                                    .add(105, "Safe travels.")
                                                                    .build());
        data.protos().proto_message(650, "[Done]");
        speaker = world().objects.insert(object::Object{.pos = EPoint{0, {20, 20}},
                                                        .fid = asset::frame::FrameId::interface(1),
                                                        .script = object::ObjectScript{kSid, ProgramId{1}}});
        ASSERT_TRUE(scripts().instantiate(kSid, ProgramId{1}));
        ASSERT_TRUE(scripts().bind_object(kSid, speaker));
        // Set before talking, so each test can check that the viewport origin is back at kOrigin
        // once the dialogue closes.
        world().viewport.origin = kOrigin;
        GameContext c = ctx();
        const auto r = scripts().execute_predefined_proc(kSid, PredefinedProc::Talk, c);
        ASSERT_TRUE(r && r->suspend);
        ASSERT_TRUE(dialog.has_value());
    }
    // Child `child` of the dialogue window: 1 is the reply panel read by reply_text, and 2 is the
    // options panel that choices come from.
    util::Handle panel(std::size_t child) {
        return ui().widget_ref<tessarin::ui::Window>(dialog->window())->children()[child];
    }
    util::Handle options_panel() { return panel(2); }
    // Without `source`, the choice comes from the current options panel. A stale or different
    // handle tests how choose_dialog_option checks its source.
    void choose(std::uint32_t index, std::optional<util::Handle> source = std::nullopt) {
        choose_dialog_option(scripts(), ctx(), source ? *source : options_panel(), index);
    }
    std::string reply_text() {
        auto p = ui().widget_ref<tessarin::ui::MessagePanel>(panel(1));
        // Anything but exactly one message reads as empty, so a reply left beside the next one
        // fails the comparison.
        return p->message_count() == 1 ? std::string(p->message(0)) : "";
    }

    static constexpr Point kOrigin{-7, 9};
    util::Handle speaker;
};

TEST_F(DialogOptionTest, TheConversationWaitsForEachChoiceAndEndsWithTheEndOption) {
    talk_to();
    EXPECT_TRUE(dialog->running());
    EXPECT_EQ(dialog->options(), (Options{kMore, kSilent}));
    // Shown replies carry two leading spaces.
    EXPECT_EQ(reply_text(), "  Hello.");
    EXPECT_TRUE(scripts().can_resume());

    test::LogCapture log("tessarin::vm::debug=info");
    // Option 0 runs `more`, which replaces the reply and leaves only the Farewell option.
    choose(0);
    EXPECT_EQ(reply_text(), "  There is little more.");
    EXPECT_EQ(dialog->options(), (Options{kBye}));
    // Farewell runs `bye`, whose message leaves the single end entry.
    choose(0);
    EXPECT_EQ(reply_text(), "  Safe travels.");
    EXPECT_EQ(dialog->options(), (Options{std::nullopt}));
    EXPECT_TRUE(scripts().can_resume());
    // No "resumed" yet: the talk stays suspended through every option procedure.
    EXPECT_TRUE(said(log).empty());

    const util::Handle window = dialog->window();
    // Choosing the end entry closes the window, empties the dialogue slot and resumes talk_p_proc,
    // which logs before the map update runs.
    choose(0);
    EXPECT_FALSE(dialog.has_value());
    EXPECT_FALSE(ui().remove(window));
    EXPECT_EQ(world().viewport.origin, kOrigin);
    EXPECT_FALSE(scripts().can_resume());
    EXPECT_EQ(said(log), (std::vector<std::string>{"resumed", "map update"}));
}

TEST_F(DialogOptionTest, AnOptionThatAddsNoOptionsResumesAtOnce) {
    talk_to();
    test::LogCapture log("tessarin::vm::debug=info");
    // Option 1 runs `silent`, which sets a reply but adds no option, so there is no choice left to
    // wait for.
    choose(1);
    EXPECT_FALSE(dialog.has_value());
    EXPECT_FALSE(scripts().can_resume());
    EXPECT_EQ(said(log), (std::vector<std::string>{"resumed", "map update"}));
}

TEST_F(DialogOptionTest, ADialogueLeftOpenByTheResumedScriptIsClosed) {
    talk_to(false);
    test::LogCapture log;
    choose(1);
    EXPECT_FALSE(dialog.has_value());
    EXPECT_EQ(world().viewport.origin, kOrigin);
    EXPECT_TRUE(log.contains("the dialogue script ended without closing the dialogue: closing it"));
}

TEST_F(DialogOptionTest, AChoiceThatNoLongerFitsIsIgnored) {
    talk_to();
    const util::Handle old_panel = options_panel();
    test::LogCapture log;
    // Index 2 is past the two options, so it is logged and the options stay as they were.
    choose(2);
    EXPECT_EQ(dialog->options(), (Options{kMore, kSilent}));
    EXPECT_TRUE(log.contains("ignoring dialogue option 2: the dialogue has 2 options"));

    choose(1);  // the end of the talk
    // The talk has ended, so the old panel's choice finds no dialogue.
    choose(1, old_panel);
    EXPECT_TRUE(log.contains("ignoring dialogue option 1: no dialogue is open"));
}

TEST_F(DialogOptionTest, AChoiceFromAnotherWidgetIsFatal) {
    talk_to();
    // Panel 1 is the reply panel, not the options panel, so the source check fails.
    EXPECT_FATAL(choose(0, panel(1)), "assertion failed: dialog->is\\(source\\)");
}

}  // namespace
}  // namespace tessarin::game::script
