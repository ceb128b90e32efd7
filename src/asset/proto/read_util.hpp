#pragma once

// Small field readers shared by the prototype readers.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "io/byte_reader.hpp"
#include "io/error.hpp"
#include "util/enum_table.hpp"

namespace tessarin::asset::proto {

// A big-endian word that must be the code of a variant of E; else invalid data with `error`.
template <util::TableEnum E>
io::Result<E> read_enum(io::ByteReader& r, std::string_view error) {
    const auto value = util::enum_from_u32<E>(TRY(r.u32_be()));
    if (!value) return std::unexpected(io::Error::invalid_data(std::string(error)));
    return *value;
}

// A signed word: negative is none, anything else must be the code of a variant of E; else
// invalid data with `error`.
template <util::TableEnum E>
io::Result<std::optional<E>> optional_code(std::int32_t word, std::string_view error) {
    if (word < 0) return std::nullopt;
    const auto value = util::enum_from_u32<E>(static_cast<std::uint32_t>(word));
    if (!value) return std::unexpected(io::Error::invalid_data(std::string(error)));
    return value;
}

// A signed word that must not be negative; else invalid data with `error`.
inline io::Result<std::uint32_t> read_non_negative(io::ByteReader& r, std::string_view error) {
    const std::int32_t word = TRY(r.i32_be());
    if (word < 0) return std::unexpected(io::Error::invalid_data(std::string(error)));
    return static_cast<std::uint32_t>(word);
}

}  // namespace tessarin::asset::proto
