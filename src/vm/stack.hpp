#pragma once

// The bounded value stacks of a program instance: the data stack ("data": operands, results and
// frames) and the return stack ("return": return addresses and saved bases). Every push, pop
// and truncation writes a trace line on "tessarin::vm::stack".

#include <cstddef>
#include <string_view>
#include <vector>

#include "log/log.hpp"
#include "vm/error.hpp"
#include "vm/value.hpp"

namespace tessarin::vm {

inline constexpr std::string_view kStackTarget = "tessarin::vm::stack";

class Stack {
public:
    // `name` names the stack in its log lines and must outlive it (a literal).
    Stack(std::string_view name, std::size_t max_len) : name_(name), max_len_(max_len) {}

    // StackOverflow when the stack already holds max_len values; the value is then dropped.
    [[gnu::always_inline]] Result<void> push(Value value) {
        if (TLOG_ENABLED(log::Level::Trace, kStackTarget)) [[unlikely]]
            trace_push(value);
        if (values_.size() >= max_len_) return fail(Error::stack_overflow());
        values_.push_back(std::move(value));
        return {};
    }

    // StackUnderflow, logging nothing, when the stack is empty.
    [[gnu::always_inline]] Result<Value> pop() {
        if (values_.empty()) return fail(Error::stack_underflow());
        Result<Value> out(std::in_place, std::move(values_.back()));  // straight into the caller's result
        values_.pop_back();
        if (TLOG_ENABLED(log::Level::Trace, kStackTarget)) [[unlikely]]
            trace_pop(*out);
        return out;
    }

    // Keeps the bottom `new_len` values; StackUnderflow, changing nothing, when fewer are held.
    Result<void> truncate(std::size_t new_len);

    std::size_t len() const { return values_.size(); }
    bool empty() const { return values_.empty(); }
    std::size_t max_len() const { return max_len_; }
    std::string_view name() const { return name_; }

    // Access by slot, counted from the bottom; the callers check the slot first.
    const Value& at(std::size_t slot) const { return values_[slot]; }
    const Value& top() const { return values_.back(); }
    void set(std::size_t slot, Value value) { values_[slot] = std::move(value); }
    const std::vector<Value>& values() const { return values_; }

private:
    void trace_push(const Value& value) const;
    void trace_pop(const Value& value) const;

    std::string_view name_;
    std::size_t max_len_;
    std::vector<Value> values_;
};

}  // namespace tessarin::vm
