/*
 * Prepares the process environment and the logger, then parses the two required positional
 * arguments with CLI11. A parse that must end the program returns an ExitNow instead of a
 * CommandLine.
 */
#include "app/command_line.hpp"

#include <cstdlib>

#include <CLI/CLI.hpp>

#include "log/log.hpp"
#include "util/fatal.hpp"
#include "util/version.hpp"

namespace tessarin::app {
namespace {

constexpr int kUsageExitStatus = 2;

}  // namespace

void start_logging() {
    // The final argument 1 overwrites any value the variable already had.
    setenv(util::kBacktraceEnv, "1", 1);
    // A filter the user already set is kept; the default is used only when the variable is unset.
    if (std::getenv(log::kFilterEnv) == nullptr) setenv(log::kFilterEnv, "tessarin=info", 1);
    log::init_from_env();
    TLOG_INFO("tessarin", "Version: {}", util::long_version());
    TLOG_INFO("tessarin", "Build: {}", util::build_info().target);
}

std::variant<CommandLine, ExitNow> parse_command_line(int argc, const char* const* argv) {
    CommandLine out;
    CLI::App cli("", "Tessarin");
    cli.set_version_flag("-V,--version", util::short_version());
    cli.add_option("RESOURCE_DIR", out.resource_dir,
                   "Resource directory where master.dat, critter.dat and patchXXX.dat can be found")
        ->required();
    cli.add_option("MAP", out.map, "Map name to load. For example: ruinkeep")->required();
    cli.footer("EXAMPLE:\n    tessarin /path/to/orvane2 ruinkeep");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // Help and version report success; every usage error of the parser ends with 2.
        const int status = cli.exit(e);
        // cli.exit prints the help, version or error message and returns a status; any nonzero
        // status becomes 2.
        return ExitNow{status == 0 ? 0 : kUsageExitStatus};
    }
    return out;
}

std::string map_name(std::string_view arg) {
    // Only one lower-case suffix is removed, so "ruinkeep.map.map" becomes "ruinkeep.map" and
    // "ruinkeep.MAP" is kept as it is.
    if (arg.ends_with(".map")) arg.remove_suffix(4);
    return std::string(arg);
}

}  // namespace tessarin::app
