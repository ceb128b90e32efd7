#include "vm/stack.hpp"

namespace tessarin::vm {

Result<void> Stack::truncate(std::size_t new_len) {
    const std::size_t old_len = values_.size();
    if (new_len > old_len) return fail(Error::stack_underflow());
    // From the top down, as the values were pushed the other way.
    while (values_.size() > new_len) values_.pop_back();
    TLOG_TRACE(kStackTarget, "{} stack: truncated from {} to {}", name_, old_len, new_len);
    return {};
}

void Stack::trace_push(const Value& value) const {
    log::emit(log::Level::Trace, kStackTarget, fmt::format("{}: pushing {}", name_, value));
}

void Stack::trace_pop(const Value& value) const {
    log::emit(log::Level::Trace, kStackTarget, fmt::format("{}: popped {}", name_, value));
}

}  // namespace tessarin::vm
