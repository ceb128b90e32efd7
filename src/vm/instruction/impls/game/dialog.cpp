// The dialogue instructions: they open the dialogue window for a speaker, set its reply and
// options, make the script wait for the player's choice and close the window again. All of them
// work on the game state's dialogue slot, which holds at most one open dialogue.
//
// Breaking the one-dialogue rule (a second StartGdialog, a dialogue instruction without an open
// dialogue, a second GsayEnd on a waiting dialogue) is BadValue(Content) with an error line
// naming the instruction; only EndDialogue without a dialogue warns and goes on, since an option
// procedure may already have closed it.

#include <array>
#include <optional>
#include <string>

#include <fmt/format.h>

#include "game/script/context.hpp"
#include "game/ui/dialog/dialog.hpp"
#include "log/log.hpp"
#include "vm/instruction/adapter.hpp"
#include "vm/instruction/impls/game/args.hpp"
#include "vm/instruction/impls/game/entries.hpp"
#include "vm/instruction/impls/game/world_access.hpp"

namespace tessarin::vm::instruction::impls::game {

namespace {

using ::tessarin::asset::script::ProgramId;
using ::tessarin::game::ui::dialog::Dialog;

// The text of the option that ends the player's part, in "game/proto.msg".
constexpr std::int32_t kEndOptionMessage = 650;

// A script program whose message file holds the texts: an Int above 0.
Result<ProgramId> pop_message_list(Context& ctx) {
    const std::int32_t v = TRY(pop_int(ctx));
    if (v <= 0) return fail(Error::bad_content());
    return ProgramId{static_cast<std::uint32_t>(v)};
}

// Message `id` of the program's "dialog/" file, read once and kept by the script database.
Result<SharedBytes> message_text(Context& ctx, ProgramId list, std::int32_t id) {
    asset::script::ScriptDb& db = game_of(ctx).script_db;
    if (db.info(list) == nullptr) return fail(Error::bad_content());
    const auto file = db.messages(list);
    if (!file) {
        error_line(ctx, fmt::format("can't read the messages of {}: {}", list, file.error()));
        return fail(Error::bad_content());
    }
    const std::optional<std::string_view> text = (*file)->text(id);
    if (!text) return fail(Error::bad_content());
    return SharedBytes(*text);
}

// A message argument that is not yet a text: an id in the list's file, or a string.
Result<SharedBytes> resolve_msg(Context& ctx, const Value& message, ProgramId list) {
    if (message.is_int()) return message_text(ctx, list, message.as_int());
    if (message.is_string()) return message.as_string().resolve(ctx.prg.program->strings());
    return fail(Error::bad_content());
}

// The end option's text; empty, with a warning, when the prototype messages lack it.
SharedBytes end_option_text(const Context& ctx) {
    if (auto text = game_of(ctx).proto_db->proto_messages().text(kEndOptionMessage)) return SharedBytes(*text);
    TLOG_WARN(kTarget, "[{}] no message {} in \"game/proto.msg\": the end option has no text", current_name(ctx.prg),
              kEndOptionMessage);
    return SharedBytes();
}

Result<Dialog*> open_dialog(const Context& ctx) {
    std::optional<Dialog>& slot = game_of(ctx).dialog;
    if (!slot) {
        error_line(ctx, "no dialogue is open");
        return fail(Error::bad_content());
    }
    return &*slot;
}

// The intelligence the player is taken to have: a positive test asks for at least that much, a
// negative one for at most its magnitude.
constexpr std::int32_t kPlayerIq = 5;
bool iq_test_passes(std::int32_t test) { return test >= 0 ? test <= kPlayerIq : test <= -kPlayerIq; }

Result<void> start_gdialog(Context& ctx) {
    const std::int32_t background = TRY(pop_int(ctx));
    const std::int32_t head = TRY(pop_int(ctx));
    const std::int32_t mood = TRY(pop_int(ctx));
    const Handle who = TRY(pop_live_object(ctx));
    const ProgramId list = TRY(pop_message_list(ctx));
    GameExt& game = game_of(ctx);
    if (game.dialog) {
        error_line(ctx, "a dialogue is already open");
        return fail(Error::bad_content());
    }
    TRY(check_present(ctx, who));
    {
        auto obj = game.world.objects.get(who);
        if (!obj->pos || !obj->script) return fail(Error::bad_content());
    }
    game.dialog.emplace(Dialog::show(game.ui, game.world, who));
    GAME_TRACE(ctx, fmt::format("{}, {}, {}, {}, {}", list, who, mood, head, background), "");
    return {};
}

Result<void> gsay_start(Context& ctx) {
    TRY(open_dialog(ctx));
    GAME_TRACE(ctx, "", "");
    return {};
}

Result<void> gsay_reply(Context& ctx) {
    const Value message = TRY(pop_value(ctx));
    const ProgramId list = TRY(pop_message_list(ctx));
    const SharedBytes text = TRY(resolve_msg(ctx, message, list));
    Dialog* dialog = TRY(open_dialog(ctx));
    tessarin::ui::Ui& ui = game_of(ctx).ui;
    dialog->set_reply(ui, text.view());
    dialog->clear_options(ui);
    GAME_TRACE(ctx, fmt::format("{}, {}", text, list), "");
    return {};
}

Result<void> gsay_message(Context& ctx) {
    const std::int32_t reaction = TRY(pop_int(ctx));
    const Value message = TRY(pop_value(ctx));
    const ProgramId list = TRY(pop_message_list(ctx));
    const SharedBytes text = TRY(resolve_msg(ctx, message, list));
    const SharedBytes end_text = end_option_text(ctx);
    Dialog* dialog = TRY(open_dialog(ctx));
    tessarin::ui::Ui& ui = game_of(ctx).ui;
    dialog->set_reply(ui, text.view());
    dialog->clear_options(ui);
    dialog->add_option(ui, end_text.view(), std::nullopt);
    GAME_TRACE(ctx, fmt::format("{}, {}, {}", list, text, reaction), "");
    return {};
}

Result<void> giq_option(Context& ctx) {
    const std::int32_t reaction = TRY(pop_int(ctx));
    const Value procedure_arg = TRY(pop_value(ctx));
    const Value message = TRY(pop_value(ctx));
    const ProgramId list = TRY(pop_message_list(ctx));
    const Value iq_arg = TRY(pop_value(ctx));
    const std::int32_t iq_test = TRY(iq_arg.into_int_strict());
    const SharedBytes text = TRY(resolve_msg(ctx, message, list));
    const std::int32_t procedure = TRY(procedure_arg.into_int_strict());
    Dialog* dialog = TRY(open_dialog(ctx));
    if (iq_test_passes(iq_test)) dialog->add_option(game_of(ctx).ui, text.view(), static_cast<std::uint32_t>(procedure));
    GAME_TRACE(ctx, fmt::format("{}, {}, {}, {}, {}", iq_test, list, text, procedure, reaction), "");
    return {};
}

Result<void> end_dialogue(Context& ctx) {
    GameExt& game = game_of(ctx);
    if (!game.dialog) {
        TLOG_WARN(kTarget, "[{}] no dialogue is open", current_name(ctx.prg));
    } else {
        ::tessarin::game::ui::dialog::close(game.dialog, game.ui, game.world);
    }
    GAME_TRACE(ctx, "", "");
    return {};
}

Result<void> message_str(Context& ctx) {
    const std::int32_t id = TRY(pop_int(ctx));
    const ProgramId list = TRY(pop_message_list(ctx));
    const SharedBytes text = TRY(message_text(ctx, list, id));
    TRY(push(ctx, Value::direct(text)));
    GAME_TRACE(ctx, fmt::format("{}, {}", list, id), ctx.prg.data_stack.top().debug());
    return {};
}

// The one suspending instruction, entered in the table as it is: the run ends here and resumes
// after the player's choice.
InstructionResult gsay_end(Context& ctx) {
    auto dialog = open_dialog(ctx);
    if (!dialog) return InstructionResult::stop(ctx, std::move(dialog).error());
    if ((*dialog)->running()) {
        error_line(ctx, "the dialogue already waits for a choice");
        return InstructionResult::stop(ctx, Error::bad_content());
    }
    // Waiting with nothing to choose would freeze the game for good.
    if ((*dialog)->options().empty()) {
        TLOG_WARN(kTarget, "[{}] no options to choose from: adding the end option", current_name(ctx.prg));
        (*dialog)->add_option(game_of(ctx).ui, end_option_text(ctx).view(), std::nullopt);
    }
    (*dialog)->set_running();
    TESSARIN_VM_TRACE(kTarget, ctx.prg, "", "");
    return InstructionResult(Suspend::GsayEnd);
}

constexpr std::array kDialogEntries = {
    Instruction{instruction_adapter<start_gdialog>, Opcode::StartGdialog},
    Instruction{instruction_adapter<gsay_start>, Opcode::GsayStart},
    Instruction{instruction_adapter<gsay_reply>, Opcode::GsayReply},
    Instruction{instruction_adapter<gsay_message>, Opcode::GsayMessage},
    Instruction{instruction_adapter<giq_option>, Opcode::GiqOption},
    Instruction{gsay_end, Opcode::GsayEnd},
    Instruction{instruction_adapter<end_dialogue>, Opcode::EndDialogue},
    Instruction{instruction_adapter<message_str>, Opcode::MessageStr},
};

}  // namespace

std::span<const Instruction> dialog_entries() { return kDialogEntries; }

}  // namespace tessarin::vm::instruction::impls::game
