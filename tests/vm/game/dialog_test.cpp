// The dialogue instructions on a machine whose run reaches a UI, a world with one scripted
// speaker and the script database's message files.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "game/ui/dialog/dialog.hpp"
#include "support/script_files.hpp"
#include "support/text_formats.hpp"
#include "ui/message_panel.hpp"
#include "ui/ui.hpp"
#include "fixture.hpp"

namespace tessarin::vm {
namespace {

using asset::ScriptKind;
using asset::script::ScriptIId;
using tessarin::game::ui::dialog::Dialog;
using Options = std::vector<std::optional<std::uint32_t>>;

// The speaker's script id, which StartGdialog must report as the dialogue's speaker_sid.
const ScriptIId kSid{ScriptKind::Critter, 4};
// A placeholder handle that run() swaps for the real speaker, so cases can name the speaker before
// world() has inserted it.
const Value kWho = Value::from_object({0xFFFF, 0xFFFF});

// Program 1 has a message file with ids 100 and 101, program 2 has no message file, and one
// scripted speaker is inserted lazily.
class DialogInstructions : public GameTest {
protected:
    DialogInstructions() {
        // ProgramId 1 speaks; 2 is listed but has no message file.
        test::write_scripts(data.dir(), {{"talker", 0, std::nullopt}, {"mute", 0, std::nullopt}});
        // Ids 100 and 101 are the only messages, so the cases use 999 as an id the file lacks.
        data.dir().data_file(kTalkerMessages,
                             test::MsgWriter().add(100, "Hello there.").add(101, "Who are you?").build());
    }

    // Opens everything on the first use, with a scripted speaker; messages of "game/proto.msg"
    // must come before.
    game::world::World& world() {
        // Inserting only on the first call keeps a single speaker however often world() runs;
        // proto messages must be added before this call, because GameTest::world opens the game.
        if (!speaker) {
            speaker = objects().insert(game::object::Object{
                .pos = EPoint{0, {10, 10}}, .fid = asset::frame::FrameId::interface(1),
                .script = game::object::ObjectScript{kSid, asset::script::ProgramId{1}}});
        }
        return GameTest::world();
    }
    // The comma expression calls world() first, so the speaker exists before the UI is returned.
    tessarin::ui::Ui& ui() { return world(), game().ui; }
    // Opens a dialogue directly, without StartGdialog, for tests of instructions that need one
    // already open.
    void open_dialog() { dialog.emplace(Dialog::show(ui(), world(), *speaker)); }

    // Runs `op` over the values pushed, kWho standing for the speaker.
    Ran run(Opcode op, std::vector<Value> pushed) {
        // Calling world() first makes sure *speaker is set before the substitution below.
        world();
        for (Value& v : pushed) {
            // Whole values are compared, so only the exact kWho handle is replaced.
            if (v == kWho) v = Value::from_object(*speaker);
        }
        return GameTest::run(op, pushed);
    }
    // Reads the lines of the message panel at index child of the open dialogue's window; index 1
    // holds the reply and index 2 the options.
    std::vector<std::string> panel_messages(std::size_t child) {
        const auto children = ui().widget_ref<tessarin::ui::Window>(dialog->window())->children();
        auto panel = ui().widget_ref<tessarin::ui::MessagePanel>(children[child]);
        std::vector<std::string> out;
        for (std::size_t i = 0; i < panel->message_count(); ++i) out.emplace_back(panel->message(i));
        return out;
    }
    std::vector<std::string> reply() { return panel_messages(1); }
    std::vector<std::string> option_lines() { return panel_messages(2); }

    static constexpr std::string_view kTalkerMessages = "text/english/dialog/talker.msg";
    std::optional<Handle> speaker;
};

// Int 1 as a message list means ProgramId 1, the program with the message file.
const Value kList = i32(1);
using Lines = std::vector<std::string>;

// Turns a run's outcome into an optional error, so one comparison covers both success and each
// failure kind.
std::optional<Error> error_of(const Ran& r) { return r.ok() ? std::nullopt : std::optional(r.result.error()); }

TEST_F(DialogInstructions, StartGdialogOpensTheWindowOnTheSpeakerAndEndDialogueClosesIt) {
    // A nonzero origin makes it visible that StartGdialog moves the view and that EndDialogue
    // later restores this value.
    world().viewport.origin = {5, 6};
    Ran r = run(Opcode::StartGdialog, {kList, kWho, i32(4), i32(-1), i32(-2)});
    ASSERT_TRUE(r.ok());
    EXPECT_TRUE(r.stack.empty());
    ASSERT_TRUE(dialog.has_value());
    EXPECT_EQ(ui().windows().back(), dialog->window());
    EXPECT_EQ(dialog->speaker(), *speaker);
    EXPECT_EQ(dialog->speaker_sid(), kSid);
    EXPECT_EQ(world().viewport.origin, (Point{304 - 400, 109 - 60}));
    EXPECT_EQ(r.lines, Lines{fmt::format("debug: [@] StartGdialog (ProgramId(1), {}, 4, -1, -2)", *speaker)});

    world().viewport.origin.y += 24;  // scrolled while the window was open
    r = run(Opcode::EndDialogue, {});
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.lines, Lines{"debug: [@] EndDialogue"});
    EXPECT_FALSE(dialog.has_value());
    // The origin saved when the dialogue opened comes back even though the view scrolled in
    // between, so EndDialogue restores the value and does not just reverse its own move.
    EXPECT_EQ(world().viewport.origin, (Point{5, 6}));
}

TEST_F(DialogInstructions, GsayReplyTakesAMessageIdOrAStringAndClearsTheOptions) {
    open_dialog();
    // A leftover option shows that a reply clears both the option list and the panel's option
    // lines.
    dialog->add_option(ui(), "stale", 3);
    Ran r = run(Opcode::GsayReply, {kList, i32(100)});
    ASSERT_TRUE(r.ok());
    // Reply lines are shown indented by two spaces.
    EXPECT_EQ(reply(), Lines{"  Hello there."});
    EXPECT_TRUE(dialog->options().empty());
    EXPECT_TRUE(option_lines().empty());
    EXPECT_EQ(r.lines, Lines{"debug: [@] GsayReply (\"Hello there.\", ProgramId(1))"});

    // A string argument is shown as it is, with no lookup in the message file.
    ASSERT_TRUE(run(Opcode::GsayReply, {kList, bytes("Made up.")}).ok());
    EXPECT_EQ(reply(), Lines{"  Made up."});
}

TEST_F(DialogInstructions, GsayMessageLeavesOnlyTheEndOption) {
    // Proto message 650 is the end option's text, and it must be added before world() opens the
    // game.
    data.protos().proto_message(650, "[Done]");
    open_dialog();
    dialog->add_option(ui(), "stale", 3);
    // Reply message 101 with a reaction argument of 50.
    ASSERT_TRUE(run(Opcode::GsayMessage, {kList, i32(101), i32(50)}).ok());
    EXPECT_EQ(reply(), Lines{"  Who are you?"});
    // The end option has no procedure, which is why its entry is nullopt.
    EXPECT_EQ(dialog->options(), Options{std::nullopt});
    EXPECT_EQ(option_lines(), Lines{"  \x95 [Done]"});
}

TEST_F(DialogInstructions, AMissingEndOptionTextLeavesItEmpty) {
    open_dialog();
    // Without proto message 650 the end option is still added, with empty text and a warning.
    const Ran r = run(Opcode::GsayMessage, {kList, i32(100), i32(0)});
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(option_lines(), Lines{"  \x95 "});
    EXPECT_EQ(r.lines, (Lines{"warn: [GsayMessage] no message 650 in \"game/proto.msg\": the end option has no text",
                              "debug: [@] GsayMessage (ProgramId(1), \"Hello there.\", 0)"}));
}

TEST_F(DialogInstructions, GiqOptionKeepsWhatAnIntelligenceOfFiveAllows) {
    open_dialog();
    // Each option's procedure is its row, so the options show which tests passed.
    const std::int32_t tests[] = {-100, -5, 0, 3, 5, -4, -1, 6, 10};
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(std::size(tests)); ++i) {
        // The arguments are pushed in the order iq test, list, message, procedure (the row) and
        // reaction.
        const Ran r = run(Opcode::GiqOption, {i32(tests[i]), kList, i32(100), i32(i), i32(0)});
        ASSERT_TRUE(r.ok()) << tests[i];
        EXPECT_EQ(r.lines, Lines{fmt::format("debug: [@] GiqOption ({}, ProgramId(1), \"Hello there.\", {}, 0)", tests[i], i)});
    }
    // Rows 0 to 4 passed: 0 always passes, 3 and 5 need an intelligence of at least that value,
    // and -100 and -5 need one of at most that size; -4, -1, 6 and 10 fail against 5.
    EXPECT_EQ(dialog->options(), (Options{0, 1, 2, 3, 4}));
    EXPECT_EQ(option_lines().size(), 5u);
}

TEST_F(DialogInstructions, ArgumentsFailInPopOrder) {
    const struct {
        Opcode op;
        std::vector<Value> pushed;
        bool open;
        Error error;
        std::size_t left;  // values still on the stack
    } cases[] = {
        // All five are popped before the iq test converts.
        {Opcode::GiqOption, {f32(3.0f), kList, i32(100), i32(7), i32(0)}, true, Error::bad_type(), 0},
        {Opcode::GiqOption, {i32(3), i32(0), i32(100), i32(7), i32(0)}, true, Error::bad_content(), 1},
        {Opcode::GiqOption, {i32(3), kList, i32(100), f32(7.0f), i32(0)}, true, Error::bad_type(), 0},
        {Opcode::GiqOption, {i32(3), kList, i32(100), i32(7), f32(0.0f)}, true, Error::bad_type(), 4},
        // Messages: an id the file lacks, a list without program, values that are no message.
        {Opcode::GsayReply, {kList, i32(999)}, true, Error::bad_content(), 0},
        {Opcode::GsayReply, {i32(9), i32(100)}, true, Error::bad_content(), 0},
        {Opcode::GsayReply, {kList, f32(1.0f)}, true, Error::bad_content(), 0},
        {Opcode::GsayReply, {kList, Value::null_object()}, true, Error::bad_content(), 0},
        {Opcode::GsayReply, {kList, Value::indirect(999)}, true, Error::bad_content(), 0},
        // who: the null object is rejected, leaving the list; the list is checked after who.
        {Opcode::StartGdialog, {kList, Value::null_object(), i32(4), i32(-1), i32(-1)}, false, Error::bad_content(), 1},
        {Opcode::StartGdialog, {kList, i32(0), i32(4), i32(-1), i32(-1)}, false, Error::bad_content(), 1},
        {Opcode::StartGdialog, {kList, i32(1), i32(4), i32(-1), i32(-1)}, false, Error::bad_type(), 1},
        {Opcode::StartGdialog, {i32(0), kWho, i32(4), i32(-1), i32(-1)}, false, Error::bad_content(), 0},
        {Opcode::StartGdialog, {kList, kWho, f32(4.0f), i32(-1), i32(-1)}, false, Error::bad_type(), 2},
        {Opcode::MessageStr, {i32(-1), i32(100)}, false, Error::bad_content(), 0},
        {Opcode::MessageStr, {kList, bytes("100")}, false, Error::bad_type(), 1},
    };
    // Each case starts from a closed dialogue and opens one only where the instruction needs it,
    // so no state carries over from earlier cases.
    for (const auto& c : cases) {
        dialog.reset();
        if (c.open) open_dialog();
        const Ran r = run(c.op, c.pushed);
        const std::string what = fmt::format("{} {}", opcode_name(c.op), testing::PrintToString(c.pushed));
        EXPECT_EQ(error_of(r), c.error) << what;
        // left shows how far popping got before the failure: GiqOption with a float reaction fails
        // on the first pop and leaves the other 4.
        EXPECT_EQ(r.stack.size(), c.left) << what;
        // A failure leaves the dialogue as it was, so a StartGdialog with a bad argument never
        // opens one.
        EXPECT_EQ(dialog.has_value(), c.open) << what;
    }
}

// A speaker must have a script, have a map position and still be in the object table.
TEST_F(DialogInstructions, StartGdialogWantsASpeakerOnTheMapWithAScript) {
    const util::Handle unscripted = world().objects.insert(
        game::object::Object{.pos = EPoint{0, {3, 3}}, .fid = asset::frame::FrameId::interface(1)});
    // This object has a script but no .pos, so it has no map position.
    const util::Handle carried = world().objects.insert(game::object::Object{
        .fid = asset::frame::FrameId::interface(1),
        .script = game::object::ObjectScript{kSid, asset::script::ProgramId{1}}});
    // removed() gives a handle whose object has left the table.
    for (const util::Handle who : {unscripted, carried, removed()}) {
        const std::size_t windows = ui().windows().size();
        const Ran r = run(Opcode::StartGdialog, {kList, Value::from_object(who), i32(4), i32(-1), i32(-1)});
        EXPECT_EQ(error_of(r), Error::bad_content());
        EXPECT_FALSE(dialog.has_value());
        // A failed start opens no window.
        EXPECT_EQ(ui().windows().size(), windows);
    }
}

TEST_F(DialogInstructions, OneDialogueAtATime) {
    const struct {
        Opcode op;
        std::vector<Value> pushed;
        bool open, running;
        std::string line;
    } cases[] = {
        {Opcode::StartGdialog, {kList, kWho, i32(4), i32(-1), i32(-1)}, true, false,
         "error: [StartGdialog] a dialogue is already open"},
        {Opcode::GsayStart, {}, false, false, "error: [GsayStart] no dialogue is open"},
        {Opcode::GsayReply, {kList, i32(100)}, false, false, "error: [GsayReply] no dialogue is open"},
        {Opcode::GiqOption, {i32(0), kList, i32(100), i32(1), i32(0)}, false, false, "error: [GiqOption] no dialogue is open"},
        {Opcode::GsayEnd, {}, false, false, "error: [GsayEnd] no dialogue is open"},
        {Opcode::GsayEnd, {}, true, true, "error: [GsayEnd] the dialogue already waits for a choice"},
    };
    for (const auto& c : cases) {
        dialog.reset();
        if (c.open) open_dialog();
        // A running dialogue is one that a GsayEnd has already suspended to wait for a choice.
        if (c.running) dialog->set_running();
        const std::size_t windows = ui().windows().size();
        const Ran r = run(c.op, c.pushed);
        // Each state error is bad content, with one error line and no trace line.
        EXPECT_EQ(error_of(r), Error::bad_content()) << c.line;
        EXPECT_EQ(r.lines, Lines{c.line});
        EXPECT_EQ(ui().windows().size(), windows) << c.line;
    }

    // An option procedure may have closed the dialogue already.
    dialog.reset();
    // EndDialogue only warns when nothing is open and still succeeds.
    const Ran r = run(Opcode::EndDialogue, {});
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(r.lines, (Lines{"warn: [EndDialogue] no dialogue is open", "debug: [@] EndDialogue"}));
}

TEST_F(DialogInstructions, GsayEndSuspendsAndNeverWaitsWithNothingToChoose) {
    data.protos().proto_message(650, "[Done]");
    open_dialog();
    dialog->add_option(ui(), "Yes", 2);
    // GsayEnd suspends the run with Suspend::GsayEnd and marks the dialogue running, leaving the
    // existing options as they are.
    Ran r = run(Opcode::GsayEnd, {});
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.result->suspend, Suspend::GsayEnd);
    EXPECT_TRUE(dialog->running());
    EXPECT_EQ(dialog->options(), Options{2});
    EXPECT_EQ(r.lines, Lines{"debug: [@] GsayEnd"});

    dialog.reset();
    open_dialog();
    // With no options at all, GsayEnd adds the end option from proto message 650, so there is
    // always something to pick.
    r = run(Opcode::GsayEnd, {});
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.result->suspend, Suspend::GsayEnd);
    EXPECT_EQ(dialog->options(), Options{std::nullopt});
    EXPECT_EQ(option_lines(), Lines{"  \x95 [Done]"});
    EXPECT_EQ(r.lines, (Lines{"warn: [GsayEnd] no options to choose from: adding the end option", "debug: [@] GsayEnd"}));
}

// Messages are kept after the first read: with the file deleted, the second MessageStr still finds
// message 101.
TEST_F(DialogInstructions, MessageStrReadsTheFileOnce) {
    Ran r = run(Opcode::MessageStr, {kList, i32(101)});
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.stack, std::vector<Value>{bytes("Who are you?")});
    EXPECT_EQ(r.lines, Lines{"debug: [@] MessageStr (ProgramId(1), 101) -> (String(Direct(\"Who are you?\")))"});
    std::filesystem::remove(data.dir().path() / "data" / kTalkerMessages);
    r = run(Opcode::MessageStr, {kList, i32(101)});
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.stack, std::vector<Value>{bytes("Who are you?")});
}

TEST_F(DialogInstructions, AnUnreadableMessageFileIsLogged) {
    // Program 2 has no message file, so the read fails; only the start of the logged line is
    // checked.
    const Ran r = run(Opcode::MessageStr, {i32(2), i32(100)});
    EXPECT_EQ(error_of(r), Error::bad_content());
    ASSERT_EQ(r.lines.size(), 1u);
    EXPECT_TRUE(r.lines[0].starts_with("error: [MessageStr] can't read the messages of ProgramId(2): ")) << r.lines[0];
}

}  // namespace
}  // namespace tessarin::vm
