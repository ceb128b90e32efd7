#pragma once

// Shared pieces of the line-based text formats: UTF-8 lines and decimal integers.

#include <concepts>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <type_traits>

#include "fs/reader.hpp"
#include "io/error.hpp"

namespace tessarin::asset {

// Reads the next line into `line` (replacing it): the line feed and a carriage return right
// before it are removed, a last line without a line feed still counts, and a line that is not
// valid UTF-8 is invalid data, "stream did not contain valid UTF-8". False at the end of the
// stream.
io::Result<bool> read_line(fs::Reader& reader, std::string& line);

enum class ParseIntError { Empty, InvalidDigit, PosOverflow, NegOverflow };

// "cannot parse integer from empty string", "invalid digit found in string", "number too large
// to fit in target type", "number too small to fit in target type".
std::string_view describe(ParseIntError error);

// A decimal number: an optional "+" (or "-" for signed types) and one or more ASCII digits,
// nothing else.
template <std::integral T>
std::expected<T, ParseIntError> parse_int(std::string_view text) {
    if (text.empty()) return std::unexpected(ParseIntError::Empty);
    bool negative = false;
    if (text.front() == '+' || (std::is_signed_v<T> && text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
        if (text.empty()) return std::unexpected(ParseIntError::InvalidDigit);
    }
    for (char c : text)
        if (c < '0' || c > '9') return std::unexpected(ParseIntError::InvalidDigit);
    // Accumulate toward the sign so the most negative value parses too.
    T value = 0;
    for (char c : text) {
        const int digit = c - '0';
        if (__builtin_mul_overflow(value, T{10}, &value) ||
            (negative ? __builtin_sub_overflow(value, static_cast<T>(digit), &value)
                      : __builtin_add_overflow(value, static_cast<T>(digit), &value)))
            return std::unexpected(negative ? ParseIntError::NegOverflow : ParseIntError::PosOverflow);
    }
    return value;
}

}  // namespace tessarin::asset
