#pragma once

// The bounded value stacks of a program instance: the data stack ("data": operands, results and
// frames) and the return stack ("return": return addresses and saved bases). Every push, pop
// and truncation writes a trace line on "tessarin::vm::stack".

#include <cstddef>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "log/log.hpp"
#include "vm/error.hpp"
#include "vm/value.hpp"

namespace tessarin::vm {

inline constexpr std::string_view kStackTarget = "tessarin::vm::stack";

// The storage for max_len values is taken once, when the stack is made, so that a push costs
// one comparison and never reallocates.
class Stack {
public:
    // `name` names the stack in its log lines and must outlive it (a literal).
    Stack(std::string_view name, std::size_t max_len);
    Stack(Stack&& other) noexcept;
    Stack& operator=(Stack&& other) noexcept;
    ~Stack();

    // StackOverflow when the stack already holds max_len values; the value is then dropped.
    // (The trace lines are written from the stack's slots or from copies, so that the values
    // passed in and out need no address of their own and can stay in registers.)
    [[gnu::always_inline]] Result<void> push(Value value) {
        if (top_ == limit_) [[unlikely]] {
            if (TLOG_ENABLED(log::Level::Trace, kStackTarget)) trace_push(Value(value));
            return fail(Error::stack_overflow());
        }
        std::construct_at(top_++, std::move(value));
        if (TLOG_ENABLED(log::Level::Trace, kStackTarget)) [[unlikely]]
            trace_push(top_[-1]);
        return {};
    }

    // StackUnderflow, logging nothing, when the stack is empty.
    [[gnu::always_inline]] Result<Value> pop() {
        if (top_ == bottom_) [[unlikely]]
            return fail(Error::stack_underflow());
        --top_;
        if (TLOG_ENABLED(log::Level::Trace, kStackTarget)) [[unlikely]]
            trace_pop(*top_);
        Result<Value> out(std::in_place, std::move(*top_));  // straight into the caller's result
        std::destroy_at(top_);
        return out;
    }

    // Keeps the bottom `new_len` values; StackUnderflow, changing nothing, when fewer are held.
    Result<void> truncate(std::size_t new_len);

    std::size_t len() const { return static_cast<std::size_t>(top_ - bottom_); }
    bool empty() const { return top_ == bottom_; }
    bool full() const { return top_ == limit_; }
    // How many more values the stack can take.
    std::size_t room() const { return static_cast<std::size_t>(limit_ - top_); }
    std::size_t max_len() const { return max_len_; }
    std::string_view name() const { return name_; }

    // Access by slot, counted from the bottom; the callers check the slot first.
    const Value& at(std::size_t slot) const { return bottom_[slot]; }
    const Value& top() const { return top_[-1]; }
    void set(std::size_t slot, Value value) { bottom_[slot] = std::move(value); }
    // The top `n` values where they are, the topmost last, for instructions that work on them in
    // place; empty when fewer are held.
    std::span<Value> top_slots(std::size_t n) {
        return len() >= n ? std::span<Value>(top_ - n, n) : std::span<Value>();
    }
    // Drops the top `n` values, logging nothing; requires that many.
    void drop(std::size_t n) {
        for (; n > 0; --n) std::destroy_at(--top_);
    }
    // Pushes, logging nothing; requires room.
    void put(Value value) { std::construct_at(top_++, std::move(value)); }
    // The top `n` values give way to `value`, logging nothing; requires n >= 1 of them.
    void replace_top(std::size_t n, Value value) {
        drop(n);
        put(std::move(value));
    }
    // A copy of the values, bottom first.
    std::vector<Value> values() const { return {bottom_, top_}; }

private:
    [[gnu::cold]] void trace_push(const Value& value) const;
    [[gnu::cold]] void trace_pop(const Value& value) const;

    std::string_view name_;
    std::size_t max_len_;
    Value* bottom_;  // storage for max_len values, of which [bottom_, top_) are held
    Value* top_;
    Value* limit_;  // bottom_ + max_len
};

}  // namespace tessarin::vm
