#pragma once

// Script values: what the stacks, frames, variables and instruction operands hold.

#include <bit>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include <fmt/format.h>

#include "io/error.hpp"  // TRY
#include "util/slot_map.hpp"
#include "vm/bytes.hpp"
#include "vm/error.hpp"

namespace tessarin::vm {

// A name or string table of a program: the key of a text (its offset from the table's start) to
// the shared text.
using StringTable = std::unordered_map<std::size_t, SharedBytes>;

// The payload of a String value: an offset into a table of the running program (which table is
// the consuming instruction's choice), or a byte string made at run time.
class StringValue {
public:
    static StringValue indirect(std::size_t offset) { return StringValue(offset, {}, false); }
    static StringValue direct(SharedBytes bytes) { return StringValue(0, std::move(bytes), true); }

    bool is_direct() const { return direct_; }
    std::size_t offset() const { return offset_; }       // of an Indirect string
    const SharedBytes& bytes() const { return bytes_; }  // of a Direct string

    // A Direct string as it is; an Indirect one looked up in `table` without copying bytes.
    // An offset that the table lacks: BadValue(Content).
    Result<SharedBytes> resolve(const StringTable& table) const;

    // "Indirect(12)", "Direct(\"abc\")".
    std::string debug() const;

    bool operator==(const StringValue&) const = default;

private:
    StringValue(std::size_t offset, SharedBytes bytes, bool direct)
        : offset_(offset), bytes_(std::move(bytes)), direct_(direct) {}

    std::size_t offset_;
    SharedBytes bytes_;
    bool direct_;
};

// Int, Float, String or Object. Sixteen bytes, copied by value: a payload word and a tag, so
// that every kind but a Direct string copies and moves as two plain words; a Direct string is
// shared by reference count, so copies never copy string bytes.
class Value {
public:
    enum class Kind : std::uint8_t { Int, Float, String, Object };

    Value() noexcept : bits_(0), tag_(Tag::Int) {}
    static Value from_int(std::int32_t v) { return Value(Tag::Int, static_cast<std::uint32_t>(v)); }
    static Value from_float(float v) { return Value(Tag::Float, std::bit_cast<std::uint32_t>(v)); }
    static Value indirect(std::size_t offset) { return Value(Tag::Indirect, offset); }
    static Value direct(SharedBytes bytes) { return Value(Tag::Direct, SharedBytes::into_word(std::move(bytes))); }
    static Value direct(std::string_view bytes) { return direct(SharedBytes(bytes)); }
    static Value from_string(const StringValue& s) { return s.is_direct() ? direct(s.bytes()) : indirect(s.offset()); }
    // A null handle (version 0) is the null object.
    static Value from_object(util::Handle h) {
        return Value(Tag::Object, h.is_null() ? 0 : (std::uint64_t{h.version} << 32 | h.index));
    }
    static Value null_object() { return from_object({}); }

    Value(const Value& other) noexcept : bits_(other.bits_), tag_(other.tag_) {
        if (tag_ == Tag::Direct) bits_ = SharedBytes::into_word(SharedBytes::share_word(bits_));
    }
    // The moved-from value is an Int.
    Value(Value&& other) noexcept : bits_(other.bits_), tag_(other.tag_) { other.tag_ = Tag::Int; }
    Value& operator=(const Value& other) noexcept {
        Value copy(other);
        swap(copy);
        return *this;
    }
    Value& operator=(Value&& other) noexcept {
        Value taken(std::move(other));
        swap(taken);
        return *this;
    }
    ~Value() {
        if (tag_ == Tag::Direct) (void)SharedBytes::from_word(bits_);
    }

    Kind kind() const {
        switch (tag_) {
            case Tag::Int: return Kind::Int;
            case Tag::Float: return Kind::Float;
            case Tag::Object: return Kind::Object;
            default: return Kind::String;
        }
    }
    bool is_int() const { return tag_ == Tag::Int; }
    bool is_float() const { return tag_ == Tag::Float; }
    bool is_string() const { return tag_ == Tag::Indirect || tag_ == Tag::Direct; }
    bool is_object() const { return tag_ == Tag::Object; }
    bool is_indirect() const { return tag_ == Tag::Indirect; }
    bool is_direct() const { return tag_ == Tag::Direct; }

    // Payload accessors; each requires the matching kind.
    std::int32_t as_int() const { return static_cast<std::int32_t>(static_cast<std::uint32_t>(bits_)); }
    float as_float() const { return std::bit_cast<float>(static_cast<std::uint32_t>(bits_)); }
    util::Handle as_object() const {
        return {static_cast<std::uint32_t>(bits_), static_cast<std::uint32_t>(bits_ >> 32)};
    }
    // An Int as the nearest Float, a Float as it is; requires one of the two.
    float number_as_float() const { return is_int() ? static_cast<float>(as_int()) : as_float(); }
    StringValue as_string() const {
        return tag_ == Tag::Direct ? StringValue::direct(SharedBytes::share_word(bits_))
                                   : StringValue::indirect(static_cast<std::size_t>(bits_));
    }

    // A Direct string's bytes without taking a reference to them, valid while the value lives.
    std::string_view direct_view() const { return SharedBytes::word_view(bits_); }
    // An Indirect string's offset.
    std::size_t offset() const { return static_cast<std::size_t>(bits_); }

    // False for Int 0, Float +0.0 and -0.0, and the null object; true for everything else,
    // NaN and every String included (an Indirect offset is not looked up).
    bool truthy() const {
        switch (tag_) {
            case Tag::Int: [[likely]] return as_int() != 0;
            case Tag::Float: return (bits_ & 0x7fffffffu) != 0;
            case Tag::Object: return (bits_ >> 32) != 0;  // a handle's version
            default: return true;
        }
    }

    // Int as it is; Float truncated toward zero, saturating, NaN giving 0; else BadValue(Type).
    Result<std::int32_t> into_int() const;
    // Int only; else BadValue(Type).
    Result<std::int32_t> into_int_strict() const;
    // An Object's handle, or the null object for Int 0; else BadValue(Type).
    Result<util::Handle> into_object() const;
    // A String resolved in `table`; else BadValue(Type).
    Result<SharedBytes> into_string(const StringTable& table) const;
    // As into_string, and numbers as text: decimal for Int, five decimals for Float.
    Result<SharedBytes> coerce_into_string(const StringTable& table) const;

    // Brings two operands to one kind: unchanged when they share one; else both to Direct
    // strings when either is a String; else both to Objects when either is an Object; else both
    // to Floats. The left operand is converted first and its failure wins.
    static Result<std::pair<Value, Value>> coerce(Value left, Value right, const StringTable& strings);
    // The order of the coerced pair; unordered for pairs whose coercion fails with Type and for
    // NaN. An unresolvable string offset is the error BadValue(Content).
    static Result<std::partial_ordering> partial_cmp(const Value& left, const Value& right, const StringTable& strings);

    // "Int(-5)", "Float(1.5)", "String(Indirect(12))", "Object(Some(Handle(3:1)))".
    std::string debug() const;

    // Same variant and payload (floats by bit pattern, strings by content); not the scripts'
    // comparison, which is partial_cmp.
    bool operator==(const Value& other) const;

    friend void swap(Value& a, Value& b) noexcept { a.swap(b); }

private:
    // Not a character type: a store of a character type may change any object as far as the
    // compiler knows, which would make it reload the stack's pointers after every tag written.
    enum class Tag : std::uint32_t { Int, Float, Indirect, Direct, Object };
    Value(Tag tag, std::uint64_t bits) : bits_(bits), tag_(tag) {}

    void swap(Value& other) noexcept {
        std::swap(bits_, other.bits_);
        std::swap(tag_, other.tag_);
    }

    // An Int or a Float's bits in the low half, an offset, a handle as version << 32 | index, or
    // a Direct string's reference (SharedBytes::into_word).
    std::uint64_t bits_;
    Tag tag_;
};

static_assert(sizeof(Value) == 16);

// Decimal text of an Int, as scripts see it ("-7").
SharedBytes int_text(std::int32_t v);
// Fixed-point text with five decimals, rounded to nearest with ties to even from the exact
// value; "NaN", "inf" and "-inf" for the special values ("1.50000", "-0.00000").
SharedBytes float_text(float v);
// The shortest text that reads back as the same float, with at least one decimal, in exponent
// form from 1e16 up and below 1e-4 ("1.5", "2.0", "1e16", "1.5e-5", "NaN", "-inf").
std::string float_debug(float v);

}  // namespace tessarin::vm

template <>
struct fmt::formatter<tessarin::vm::Value> : fmt::formatter<std::string_view> {
    auto format(const tessarin::vm::Value& v, fmt::format_context& ctx) const {
        return fmt::formatter<std::string_view>::format(v.debug(), ctx);
    }
};
