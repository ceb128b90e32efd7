#pragma once

// The one way ids are read from data files: a big-endian word, none for a negative word where
// the id is optional, and "malformed <what>: " with the word in hex when `validate` rejects it.

#include <cstdint>
#include <optional>
#include <string_view>

#include <fmt/format.h>

#include "io/byte_reader.hpp"
#include "io/error.hpp"

namespace tessarin::asset {

// "malformed <what>: " with the word in hex.
inline io::Error malformed_id(std::string_view what, std::uint32_t raw) {
    return io::Error::invalid_data(fmt::format("malformed {}: {:x}", what, raw));
}

// `validate`: raw word -> optional id.
template <typename Validate>
auto read_id(io::ByteReader& r, bool optional, std::string_view what, Validate validate)
    -> io::Result<decltype(validate(std::uint32_t{}))> {
    const std::uint32_t raw = TRY(r.u32_be());
    if (optional && (raw & 0x80000000) != 0) return std::nullopt;
    auto id = validate(raw);
    if (!id) return std::unexpected(malformed_id(what, raw));
    return id;
}

}  // namespace tessarin::asset
