// The program entry: start-up, frame loop and shutdown.

#include <memory>
#include <variant>

#include "app/clock.hpp"
#include "app/command_line.hpp"
#include "app/frame_loop.hpp"
#include "app/system.hpp"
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

    app::SystemClock clock;
    app::SdlEventSource events;
    {
        // No game state is wired in yet: the loop runs the UI without a map.
        const app::GameFactory make_game = [](const app::GameParts&) { return std::make_unique<app::NoGame>(); };
        app::System system = app::start_up(*file_system, map, clock, make_game);
        app::FrameLoop(system, clock, events).run();
    }  // shutdown: the loop's queues, then the system in reverse order of start-up
    return 0;
}
