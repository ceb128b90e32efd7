#pragma once

// Runs one game instruction on values pushed before it and reports what it left: the run's
// result, the data stack and the lines of the game-instruction target, each as
// "<level>: <message>" with the instruction's own position in its trace line shown as "[@]".

#include <string>
#include <vector>

#include <fmt/format.h>

#include "support/log_capture.hpp"
#include "vm/instruction/impls/game/args.hpp"
#include "vm/machine.hpp"

namespace tessarin::vm {

struct Ran {
    Result<InvocationResult> result;
    std::vector<Value> stack;
    std::vector<std::string> lines;

    bool ok() const { return result.has_value(); }
};

inline const char* shown_level(log::Level level) {
    switch (level) {
        case log::Level::Error: return "error";
        case log::Level::Warn: return "warn";
        case log::Level::Info: return "info";
        case log::Level::Debug: return "debug";
        case log::Level::Trace: return "trace";
    }
    return "?";
}

// `op` then ExitProg, on a fresh instance of `m` with `pushed` on the data stack.
inline Ran run_op(Machine& m, Opcode op, const std::vector<Value>& pushed,
                  std::string_view filter = "tessarin::vm::instruction::impls::game=debug") {
    const ProgramHandle h = m.prepare_single(op);
    m.push(h, pushed);
    const std::size_t pos = m.state(h).code_pos;
    test::LogCapture capture(filter);
    Ran out{m.run(h), m.data(h), {}};
    const std::string at = fmt::format("[0x{:06x}]", pos);
    for (const test::LogLine& line : capture.lines()) {
        if (line.target != instruction::impls::game::kTarget) continue;
        std::string text = line.message;
        if (text.starts_with(at)) text = "[@]" + text.substr(at.size());
        out.lines.push_back(fmt::format("{}: {}", shown_level(line.level), text));
    }
    return out;
}

}  // namespace tessarin::vm
