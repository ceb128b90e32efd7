/*
 * Writes the message, and a stack trace when the environment switch is on, to standard error, then
 * ends the process with std::_Exit, which runs no exit handlers or destructors.
 */
#include "util/fatal.hpp"

#include <execinfo.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace tessarin::util {
namespace {

bool backtrace_enabled() {
    const char* value = std::getenv(kBacktraceEnv);
    // Any value other than "0" turns the trace on.
    return value != nullptr && std::string_view(value) != "0";
}

void write_backtrace() {
    void* frames[128];
    const int count = backtrace(frames, 128);
    std::fputs("stack backtrace:\n", stderr);
    std::fflush(stderr);
    backtrace_symbols_fd(frames, count, STDERR_FILENO);
}

}  // namespace

void fatal(std::string_view message) {
    // Flushed first so pending output appears before the message.
    std::fflush(stdout);
    std::string line(message);
    line.push_back('\n');
    std::fwrite(line.data(), 1, line.size(), stderr);
    if (backtrace_enabled()) write_backtrace();
    std::fflush(stderr);
    std::_Exit(kFatalExitStatus);
}

}  // namespace tessarin::util
