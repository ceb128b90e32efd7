#pragma once

// Start-up and shutdown: everything the frame loop works with, created in a fixed order from the
// resource file system and the map name, and released in the opposite order. Every failure on
// the way is fatal.

#include <memory>
#include <string_view>

#include "app/clock.hpp"
#include "app/game.hpp"
#include "asset/frame/db.hpp"
#include "fs/file_system.hpp"
#include "graphics/render/software.hpp"
#include "graphics/render/texture.hpp"
#include "ui/ui.hpp"
#include "util/ref_cell.hpp"

struct SDL_Renderer;

namespace tessarin::app {

inline constexpr std::int32_t kScreenWidth = 640;
inline constexpr std::int32_t kScreenHeight = 480;

// SDL with its events and video subsystems, shut down in the opposite order when the last
// owner goes.
class SdlContext {
public:
    // Fatal with SDL's error text when a part cannot be initialised.
    SdlContext();
    ~SdlContext();
    SdlContext(SdlContext&& other) noexcept;
    SdlContext& operator=(SdlContext&&) = delete;

private:
    bool owner_ = true;
};

// Loads every interface frame set from index 0 up to the first index that the interface art
// list has no line for; a set that fails to load is skipped with a warning.
void preload_interface_art(const asset::frame::FrameDb& frame_db);

// What start-up made. Members are destroyed in reverse order of declaration, which is the order
// of shutdown: the game state, the UI, the renderer (with the window), the registry handle, then
// SDL.
struct System {
    SdlContext sdl;
    util::Shared<graphics::render::TextureRegistry> textures;
    std::unique_ptr<graphics::render::SoftwareRenderer> renderer;
    // The window's 2D renderer, owned by the software renderer; frames can be read back from it.
    SDL_Renderer* canvas = nullptr;
    // The one clock reading of start-up: the game's start time and the first pass's time.
    Instant start;
    std::unique_ptr<ui::Ui> ui;
    std::unique_ptr<Game> game;
};

// Runs start-up from the prototype database to the game state, which `make_game` creates with
// the first map loaded. When SDL_VIDEODRIVER is unset and SDL finds no display (it falls back to
// its offscreen or dummy driver), it stops before the window is created.
System start_up(fs::SharedFileSystem files, std::string_view map, Clock& clock, const GameFactory& make_game);

}  // namespace tessarin::app
