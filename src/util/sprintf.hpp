#pragma once

// Fills a message text with arguments the caller has already turned into byte strings: "%d" and
// "%s" take the next argument unchanged, "%%" gives "%". A damaged format is an error value.

#include <expected>
#include <span>
#include <string>
#include <string_view>

namespace tessarin::util {

struct FormatError {
    std::string message;  // "no more args", "too many args", "truncated format spec", ...
    bool operator==(const FormatError&) const = default;
};

std::expected<std::string, FormatError> sprintf(std::string_view format,
                                                std::span<const std::string> args);

}  // namespace tessarin::util
