#pragma once

// What the frame loop and start-up need of the game state: the loop hands it map exits, input,
// the widgets' commands and the frame's time, and the debug overlay reads it. Start-up creates
// it through a factory, which starts the new game and loads the first map.

#include <chrono>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "app/clock.hpp"
#include "app/debug_overlay.hpp"
#include "asset/frame/db.hpp"
#include "asset/map/exit.hpp"
#include "asset/message.hpp"
#include "asset/proto/db.hpp"
#include "fs/file_system.hpp"
#include "graphics/font/font.hpp"
#include "ui/command.hpp"
#include "ui/ui.hpp"

namespace tessarin::app {

// The language whose texts the start-up and the game read.
inline constexpr const char* kLanguage = "english";

// One frame of the game: exits reached during it are appended to `map_exits` and handed back at
// the start of the next frame.
struct UpdateContext {
    ui::Ui& ui;
    std::vector<asset::map::MapExit>& map_exits;
    Instant now;
    std::chrono::nanoseconds delta;
};

class Game {
public:
    virtual ~Game() = default;
    virtual void handle_map_exit(const asset::map::MapExit& exit, ui::Ui& ui) = 0;
    // Whether the game took the event.
    virtual bool handle_input(const SDL_Event& event, ui::Ui& ui) = 0;
    virtual void handle_ui_command(const ui::UiCommand& command, ui::Ui& ui) = 0;
    virtual void update(const UpdateContext& ctx) = 0;
    // The overlay's view of the game, whose widgets live in `ui`; the mouse position is the UI's,
    // filled in by the caller.
    virtual DebugInfo debug_info(const ui::Ui& ui) const = 0;
};

// What start-up has made by the time the game state is created.
struct GameParts {
    fs::SharedFileSystem files;
    asset::proto::SharedProtoDb proto_db;
    asset::frame::SharedFrameDb frame_db;
    graphics::font::SharedFonts fonts;
    std::shared_ptr<const asset::Messages> misc_messages;
    Instant start;
    ui::Ui& ui;
    std::string_view map;
};

// Creates the game state, starts a new game and loads `parts.map`; failures are fatal.
using GameFactory = std::function<std::unique_ptr<Game>(const GameParts& parts)>;

}  // namespace tessarin::app
