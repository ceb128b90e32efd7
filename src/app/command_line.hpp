#pragma once

// The program's first stretch: process environment, logger, version lines and the command line.

#include <string>
#include <string_view>
#include <variant>

namespace tessarin::app {

// Turns the backtrace switch on, sets the log filter to "tessarin=info" when the variable is
// absent, starts the logger and logs the "Version: " and "Build: " lines.
void start_logging();

struct CommandLine {
    std::string resource_dir;  // as typed
    std::string map;           // as typed; see map_name
};

// The process should end with this status (help or version written: 0; usage error: 2).
struct ExitNow {
    int status;
};

// Parses `tessarin RESOURCE_DIR MAP`. Help goes to standard output, usage errors to standard
// error.
std::variant<CommandLine, ExitNow> parse_command_line(int argc, const char* const* argv);

// The map to load: the argument with one trailing ".map" (lower case) removed.
std::string map_name(std::string_view arg);

}  // namespace tessarin::app
