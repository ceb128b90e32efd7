#pragma once

// fmt, with its formatting core taken from the fmt library. fmt 9 builds `vformat_to<char>` into
// the library, but its header declares no extern template for it, so every file that calls
// `fmt::format_to` (every formatter of the project's types) would compile the whole core again:
// half the compile time of a small file under the sanitizers. The headers that nearly every file
// reads (the log, the error type, the slot map) take fmt through this one. clang mangles the
// function's parameter types otherwise than the g++ that built the library, so it compiles its own.

#include <fmt/format.h>

#if FMT_VERSION < 100000 && !defined(FMT_HEADER_ONLY) && !defined(__clang__)
FMT_BEGIN_NAMESPACE
namespace detail {
extern template FMT_API void vformat_to<char>(buffer<char>&, string_view, basic_format_args<FMT_BUFFER_CONTEXT(char)>,
                                              locale_ref);
}  // namespace detail
FMT_END_NAMESPACE
#endif
