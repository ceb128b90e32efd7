#pragma once

// Enters an implementation in the instruction table. An implementation returns Result<void>
// (success goes on with the next instruction) or Result<std::optional<Suspend>> (success may
// suspend the program); an error stops the run and is passed on unchanged.

#include <optional>
#include <type_traits>

#include "log/log.hpp"
#include "vm/instruction/table.hpp"

namespace tessarin::vm::instruction {

template <auto F>
[[gnu::always_inline]] inline InstructionResult enter(Context& ctx) {
    auto r = F(ctx);
    if (!r) [[unlikely]]
        return InstructionResult::stop(ctx, std::move(r).error());
    if constexpr (std::is_same_v<decltype(r), Result<void>>) {
        return {};
    } else {
        static_assert(std::is_same_v<decltype(r), Result<std::optional<Suspend>>>);
        return *r;
    }
}

// Out of line, for the runs that may write debug or trace lines.
template <auto F>
[[gnu::noinline, gnu::flatten]] InstructionResult enter_logging(Context& ctx) {
    return enter<F>(ctx);
}

// Flattened: the implementation and its helpers become one function per table entry. While no
// debug line can be written, the compiler drops the implementation's logging from this copy.
template <auto F>
[[gnu::flatten]] InstructionResult instruction_adapter(Context& ctx) {
    if (::tessarin::log::level_possible(::tessarin::log::Level::Debug)) [[unlikely]]
        return enter_logging<F>(ctx);
    return enter<F>(ctx);
}

}  // namespace tessarin::vm::instruction
