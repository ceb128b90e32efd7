/*
 * Sets up and tears down a Stack's fixed storage, whose raw memory holds live values only in
 * [bottom_, top_), and truncates the stack from the top.
 */
#include "vm/stack.hpp"

#include <utility>

namespace tessarin::vm {

// Allocates uninitialised memory for max_len values; nothing is constructed until a push.
Stack::Stack(std::string_view name, std::size_t max_len)
    : name_(name), max_len_(max_len), bottom_(std::allocator<Value>().allocate(max_len)), top_(bottom_),
      limit_(bottom_ + max_len) {}

Stack::Stack(Stack&& other) noexcept
    : name_(other.name_), max_len_(other.max_len_), bottom_(std::exchange(other.bottom_, nullptr)),
      top_(std::exchange(other.top_, nullptr)), limit_(std::exchange(other.limit_, nullptr)) {
    // Leaves the moved-from stack with a null bottom, so its destructor frees nothing.
    other.max_len_ = 0;
}

Stack& Stack::operator=(Stack&& other) noexcept {
    // Moves `other` into a local first and swaps it in, so the old storage is destroyed and freed
    // by that local's destructor.
    Stack taken(std::move(other));
    std::swap(name_, taken.name_);
    std::swap(max_len_, taken.max_len_);
    std::swap(bottom_, taken.bottom_);
    std::swap(top_, taken.top_);
    std::swap(limit_, taken.limit_);
    return *this;
}

Stack::~Stack() {
    if (bottom_ == nullptr) return;
    std::destroy(bottom_, top_);
    std::allocator<Value>().deallocate(bottom_, max_len_);
}

Result<void> Stack::truncate(std::size_t new_len) {
    const std::size_t old_len = len();
    if (new_len > old_len) return fail(Error::stack_underflow());
    // From the top down, as the values were pushed the other way.
    while (len() > new_len) std::destroy_at(--top_);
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
