#pragma once

// The error model of every reader and loader: a kind and the exact text shown to the user.

#include <expected>
#include <string>
#include <utility>

#include "util/fmt.hpp"

namespace tessarin::io {

enum class ErrorKind { NotFound, InvalidData, InvalidInput, UnexpectedEof, Os };

struct Error {
    ErrorKind kind;
    std::string message;

    static Error not_found(std::string message) { return {ErrorKind::NotFound, std::move(message)}; }
    static Error invalid_data(std::string message) { return {ErrorKind::InvalidData, std::move(message)}; }
    static Error invalid_input(std::string message) { return {ErrorKind::InvalidInput, std::move(message)}; }
    static Error unexpected_eof(std::string message = "unexpected end of file") {
        return {ErrorKind::UnexpectedEof, std::move(message)};
    }
    static Error os(std::string message) { return {ErrorKind::Os, std::move(message)}; }

    bool operator==(const Error&) const = default;
};

template <typename T>
using Result = std::expected<T, Error>;

inline std::unexpected<Error> fail(ErrorKind kind, std::string message) {
    return std::unexpected(Error{kind, std::move(message)});
}

std::string_view kind_name(ErrorKind kind);

}  // namespace tessarin::io

template <>
struct fmt::formatter<tessarin::io::Error> : fmt::formatter<std::string_view> {
    auto format(const tessarin::io::Error& e, fmt::format_context& ctx) const {
        return fmt::formatter<std::string_view>::format(e.message, ctx);
    }
};

template <>
struct fmt::formatter<tessarin::io::ErrorKind> : fmt::formatter<std::string_view> {
    auto format(tessarin::io::ErrorKind k, fmt::format_context& ctx) const {
        return fmt::formatter<std::string_view>::format(tessarin::io::kind_name(k), ctx);
    }
};

// Evaluates an expression of a std::expected type; on error returns that error from the
// enclosing function, otherwise yields the value. Works for any error type.
#define TRY(...)                                                          \
    ({                                                                    \
        auto&& tessarin_try_result_ = (__VA_ARGS__);                      \
        if (!tessarin_try_result_)                                        \
            return ::std::unexpected(std::move(tessarin_try_result_).error()); \
        std::move(tessarin_try_result_).value();                          \
    })
