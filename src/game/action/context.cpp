/*
 * Gives ActionContext its output and its script test. say pushes one prefixed line to the message
 * panel, say_message passes through format_message first, and overridden runs a procedure and
 * reads its override flag.
 */
#include "game/action/context.hpp"

#include "log/log.hpp"
#include "ui/message_panel.hpp"
#include "util/fatal.hpp"
#include "util/sprintf.hpp"
#include "util/utf8.hpp"

namespace tessarin::game::action {

void ActionContext::say(std::string_view text) const {
    std::string line = "\x95";
    line += text;
    ui.widget_mut<tessarin::ui::MessagePanel>(message_panel)->push(line);
}

void ActionContext::say_message(const asset::Messages& msgs, std::string_view file, std::int32_t id,
                                std::span<const std::string> args) const {
    // Nothing is said when format_message gives none; its warning is the only trace.
    if (const auto text = format_message(msgs, file, id, args)) say(*text);
}

bool ActionContext::overridden(const ScriptRun& run) const {
    const auto result = run_script(run);
    if (!result) return false;
    // Description and LookAt have their own fatal message; every other procedure goes through the
    // result's own suspend check.
    if (run.proc == vm::PredefinedProc::Description || run.proc == vm::PredefinedProc::LookAt) {
        if (result->suspend) util::fatal("can't suspend");
    } else {
        result->assert_no_suspend();
    }
    return result->script_overrides;
}

std::optional<std::string> format_message(const asset::Messages& msgs, std::string_view file, std::int32_t id,
                                          std::span<const std::string> args) {
    const auto text = msgs.text(id);
    if (!text) {
        TLOG_WARN(kLogTarget, "message {} missing from {}", id, file);
        return std::nullopt;
    }
    auto formatted = util::sprintf(*text, args);
    if (!formatted) {
        // The text is logged through lossy_utf8, so message bytes that are not valid UTF-8 can
        // still be printed.
        TLOG_WARN(kLogTarget, "message {} of {} (\"{}\"): {}", id, file, util::lossy_utf8(*text),
                  formatted.error().message);
        return std::nullopt;
    }
    return std::move(*formatted);
}

}  // namespace tessarin::game::action
