#pragma once

// What every fuzz target shares: the log turned fully on into a sink that drops every line,
// so the formatting of what a reader logs about broken input runs too, and the entry point of
// the targets whose reader takes a stream.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "fs/reader.hpp"
#include "log/log.hpp"
#include "support/memory_reader.hpp"

namespace tessarin::fuzz {

inline void quiet_full_log() {
    log::set_filter("trace");
    log::set_sink([](log::Level, std::string_view, std::string_view) {});
}

inline std::span<const std::uint8_t> bytes(const std::uint8_t* data, std::size_t size) { return {data, size}; }

inline std::string_view text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

}  // namespace tessarin::fuzz

#define TESSARIN_FUZZ_QUIET_LOG()                          \
    extern "C" int LLVMFuzzerInitialize(int*, char***) {   \
        ::tessarin::fuzz::quiet_full_log();                \
        return 0;                                          \
    }

// A whole target whose reader takes the input as a stream: `read(fs::Reader&)`, its result
// dropped.
#define TESSARIN_FUZZ_STREAM_TARGET(...)                                                      \
    TESSARIN_FUZZ_QUIET_LOG()                                                                 \
    extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {       \
        ::tessarin::fs::Reader reader = ::tessarin::test::memory_reader(::tessarin::fuzz::text(data, size)); \
        (void)(__VA_ARGS__)(reader);                                                          \
        return 0;                                                                             \
    }
