/*
 * Implements the conversions, comparisons, equality and text forms of script values. Indirect
 * strings are looked up in a StringTable, while Direct strings carry their own bytes. `coerce`
 * brings two operands to one kind, and `partial_cmp` orders that pair. A Type failure in `coerce`
 * becomes unordered rather than an error. `int_text` and `float_text` give the text scripts see,
 * and `float_debug` gives the shortest round-trip form that `Value::debug` prints.
 */
#include "vm/value.hpp"

#include <cmath>
#include <limits>

#include "util/numeric.hpp"

namespace tessarin::vm {

namespace {

std::string handle_debug(util::Handle h) {
    return h.is_null() ? std::string("None") : fmt::format("Some({})", h);
}

}  // namespace

Result<SharedBytes> StringValue::resolve(const StringTable& table) const {
    if (direct_) return bytes_;
    const auto it = table.find(offset_);
    // A missing offset is a Content error, which `partial_cmp` passes on instead of treating the
    // pair as unordered.
    if (it == table.end()) return fail(Error::bad_content());
    return it->second;
}

std::string StringValue::debug() const {
    return direct_ ? fmt::format("Direct({})", quote_bytes(bytes_.view())) : fmt::format("Indirect({})", offset_);
}

Result<std::int32_t> Value::into_int() const {
    if (tag_ == Tag::Int) return as_int();
    if (tag_ == Tag::Float) return util::saturating_trunc_i32(as_float());
    return fail(Error::bad_type());
}

Result<std::int32_t> Value::into_int_strict() const {
    if (tag_ == Tag::Int) return as_int();
    return fail(Error::bad_type());
}

Result<util::Handle> Value::into_object() const {
    if (tag_ == Tag::Object) return as_object();
    // Int 0 stands for the null object, so coercing Object h with Int 0 gives two Objects, the
    // second of them the null handle.
    if (tag_ == Tag::Int && as_int() == 0) return util::Handle{};
    return fail(Error::bad_type());
}

Result<SharedBytes> Value::into_string(const StringTable& table) const {
    if (!is_string()) return fail(Error::bad_type());
    return as_string().resolve(table);
}

Result<SharedBytes> Value::coerce_into_string(const StringTable& table) const {
    switch (tag_) {
        case Tag::Int: return int_text(as_int());
        case Tag::Float: return float_text(as_float());
        case Tag::Object: return fail(Error::bad_type());
        default: return as_string().resolve(table);
    }
}

Result<std::pair<Value, Value>> Value::coerce(Value left, Value right, const StringTable& strings) {
    // An Indirect and a Direct string are both Kind::String, so they pass through unchanged and
    // are only resolved when compared.
    if (left.kind() == right.kind()) return std::pair{std::move(left), std::move(right)};
    // Each operand goes to text, so Int 7 against a String compares "7" with the string's bytes,
    // and Float 1.5 becomes "1.50000".
    if (left.is_string() || right.is_string()) {
        SharedBytes l = TRY(left.coerce_into_string(strings));
        SharedBytes r = TRY(right.coerce_into_string(strings));
        return std::pair{direct(std::move(l)), direct(std::move(r))};
    }
    // Only Int 0 converts to an object, so Object against Float, or against Int 5, fails with
    // Type.
    if (left.is_object() || right.is_object()) {
        const util::Handle l = TRY(left.into_object());
        const util::Handle r = TRY(right.into_object());
        return std::pair{from_object(l), from_object(r)};
    }
    // One Int and one Float: the Int becomes the nearest Float.
    return std::pair{from_float(left.number_as_float()), from_float(right.number_as_float())};
}

Result<std::partial_ordering> Value::partial_cmp(const Value& left, const Value& right, const StringTable& strings) {
    auto pair = coerce(left, right, strings);
    if (!pair) {
        // Type means the kinds cannot meet, which makes the pair unordered; any other error, such
        // as Content from an unresolvable offset, still fails.
        if (pair.error().is_bad_value(BadValue::Type)) return std::partial_ordering::unordered;
        return fail(std::move(pair).error());
    }
    const auto& [l, r] = *pair;
    switch (l.tag_) {
        case Tag::Int: return l.as_int() <=> r.as_int();
        // A NaN on either side gives unordered through the float `<=>`.
        case Tag::Float: return l.as_float() <=> r.as_float();
        case Tag::Object: return l.as_object() <=> r.as_object();  // the null object is {0, 0}: before every handle
        default: {
            const SharedBytes ls = TRY(l.as_string().resolve(strings));
            const SharedBytes rs = TRY(r.as_string().resolve(strings));
            return ls.view() <=> rs.view();  // char_traits<char> compares as unsigned bytes
        }
    }
}

std::string Value::debug() const {
    switch (tag_) {
        case Tag::Int: return fmt::format("Int({})", as_int());
        case Tag::Float: return fmt::format("Float({})", float_debug(as_float()));
        case Tag::Object: return fmt::format("Object({})", handle_debug(as_object()));
        default: return fmt::format("String({})", as_string().debug());
    }
}

bool Value::operator==(const Value& other) const {
    if (tag_ != other.tag_) return false;
    // Indirect strings compare by offset alone, and differing tags are unequal, so an Indirect and
    // a Direct string with the same text compare false.
    return tag_ == Tag::Direct ? SharedBytes::share_word(bits_) == SharedBytes::share_word(other.bits_)
                               : bits_ == other.bits_;
}

SharedBytes int_text(std::int32_t v) {
    const auto buf = fmt::format_int(v);
    return SharedBytes(std::string_view(buf.data(), buf.size()));
}

SharedBytes float_text(float v) {
    if (std::isnan(v)) return SharedBytes("NaN");
    if (std::isinf(v)) return SharedBytes(v < 0 ? "-inf" : "inf");
    // A float widens to double exactly, and fmt rounds the exact value.
    return SharedBytes(fmt::format("{:.5f}", static_cast<double>(v)));
}

std::string float_debug(float v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v < 0 ? "-inf" : "inf";
    const bool negative = std::signbit(v);
    if (v == 0) return negative ? "-0.0" : "0.0";

    // The shortest round-trip digits and their decimal exponent, from fmt's shortest form
    // ("123.45", "1e+16", "1.5e-05"), so the layout below does not depend on fmt's choice.
    const std::string shortest = fmt::format("{}", std::fabs(v));
    std::string mantissa = shortest;
    int exponent = 0;
    if (const auto e = shortest.find('e'); e != std::string::npos) {
        mantissa = shortest.substr(0, e);
        exponent = std::stoi(shortest.substr(e + 1));
    }
    std::string digits;
    int before_point = 0;
    bool seen_point = false;
    for (const char c : mantissa) {
        if (c == '.') {
            seen_point = true;
            continue;
        }
        digits += c;
        if (!seen_point) ++before_point;
    }
    // The value is non-zero, so some digit is non-zero and `first` is never npos. For 0.00015 fmt
    // gives "0.00015": the digits are "000015" with 1 before the point, which become "15" with -3
    // before it.
    const auto first = digits.find_first_not_of('0');
    before_point -= static_cast<int>(first);
    digits.erase(0, first);
    // Stripping trailing zeros lets `point` alone place the decimal point, so fmt's "1200" becomes
    // the digits "12" with point 4.
    digits.erase(digits.find_last_not_of('0') + 1);
    // v = 0.d1d2d3... * 10^point, i.e. d1.d2d3... * 10^(point - 1)
    const int point = before_point + exponent;
    const int exp10 = point - 1;

    std::string out = negative ? "-" : "";
    // For 1e16 fmt gives "1e+16": the digits are "1", point is 17 and exp10 is 16, which prints
    // "1e16".
    if (exp10 < -4 || exp10 >= 16) {
        out += digits[0];
        if (digits.size() > 1) {
            out += '.';
            out.append(digits, 1);
        }
        out += fmt::format("e{}", exp10);
    } else if (point <= 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-point), '0');
        out += digits;
    } else {
        const auto whole = static_cast<std::size_t>(point);
        // For 2.0 the digits are "2" with point 1, giving "2.0"; for 1200 the digits "12" are
        // padded to "1200.0".
        if (digits.size() <= whole) {
            out += digits;
            out.append(whole - digits.size(), '0');
            out += ".0";
        } else {
            // For 123.45 the digits are "12345" with point 3, split as "123" and "45".
            out.append(digits, 0, whole);
            out += '.';
            out.append(digits, whole);
        }
    }
    return out;
}

}  // namespace tessarin::vm
