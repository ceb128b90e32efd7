// The program entry: start-up, frame loop and shutdown.

#include <variant>

#include "app/command_line.hpp"
#include "fs/discovery.hpp"
#include "log/log.hpp"
#include "util/fatal.hpp"

using namespace tessarin;

int main(int argc, char** argv) {
    app::start_logging();

    const auto parsed = app::parse_command_line(argc, argv);
    if (const auto* exit = std::get_if<app::ExitNow>(&parsed)) return exit->status;
    const auto& args = std::get<app::CommandLine>(parsed);

    TLOG_INFO("tessarin", "Using resources dir: {}", args.resource_dir);
    auto file_system = fs::build_file_system(args.resource_dir);
    if (!file_system) util::fatal(file_system.error().message);
    const std::string map = app::map_name(args.map);

    // Start-up continues here with the file system and the map name.
    (void)map;
    return 0;
}
