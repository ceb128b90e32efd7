// The program entry: start-up, frame loop and shutdown.

#include <variant>

#include "app/clock.hpp"
#include "app/command_line.hpp"
#include "app/frame_loop.hpp"
#include "app/state_game.hpp"
#include "app/system.hpp"
#include "fs/discovery.hpp"
#include "log/log.hpp"
#include "util/fatal.hpp"

using namespace tessarin;

int main(int argc, char** argv) {
    app::start_logging();

    const auto parsed = app::parse_command_line(argc, argv);
    // Parsing may ask to end the program at once, and its status is returned before anything
    // starts.
    if (const auto* exit = std::get_if<app::ExitNow>(&parsed)) return exit->status;
    const auto& args = std::get<app::CommandLine>(parsed);

    TLOG_INFO("tessarin", "Using resources dir: {}", args.resource_dir);
    auto file_system = fs::build_file_system(args.resource_dir);
    // A file system that cannot be built ends the program with its error message.
    if (!file_system) util::fatal(file_system.error().message);
    const std::string map = app::map_name(args.map);

    // These outlive the block below, so they are destroyed after the system.
    app::SystemClock clock;
    app::SdlEventSource events;
    {
        app::System system = app::start_up(*file_system, map, clock, app::make_state_game);
        // The loop is a temporary, destroyed at the end of this statement, before the system.
        app::FrameLoop(system, clock, events).run();
    }  // shutdown: the loop's queues, then the system in reverse order of start-up
    return 0;
}
