/*
 * Starts the program in a fixed order. The prototype database and the palette are read and SDL's
 * drivers logged before SDL is initialised. Then the window, the texture registry, the frame
 * database, the fonts and the renderer are made, and last the UI and the game. Every failure is
 * fatal, through or_fatal or an SDL error check. SdlContext owns SDL's initialisation and is moved
 * into the returned System. One texture registry is shared by the frame database, the fonts, the
 * renderer and the System.
 */
#include "app/system.hpp"

#include <cstdlib>
#include <string_view>
#include <utility>

#include <SDL.h>

#include "app/sdl_info.hpp"
#include "asset/font/font.hpp"
#include "asset/frame/id.hpp"
#include "asset/message.hpp"
#include "asset/proto/db.hpp"
#include "graphics/color/palette.hpp"
#include "graphics/color/palette/overlay.hpp"
#include "graphics/render/sdl_sink.hpp"
#include "log/log.hpp"
#include "util/fatal.hpp"

namespace tessarin::app {
namespace {

constexpr const char* kLogTarget = "tessarin";

template <typename T>
T or_fatal(io::Result<T> result) {
    // An error ends the program with the error's message; on success the value is moved out.
    if (!result) util::fatal(result.error().message);
    return std::move(*result);
}

graphics::color::Palette read_palette(const fs::FileSystem& files) {
    // The whole file is read and then parsed; a missing file and a malformed one are both fatal.
    const auto bytes = or_fatal(files.read_all("color.pal"));
    return or_fatal(graphics::color::Palette::read(bytes));
}

// Without a display SDL falls back to a driver that shows nothing, and the program would run
// unseen until killed. Such a driver asked for by name is meant, tests and benchmarks among them.
void require_display() {
    if (std::getenv("SDL_VIDEODRIVER")) return;
    const std::string_view driver = SDL_GetCurrentVideoDriver();
    if (driver == "offscreen" || driver == "dummy")
        util::fatalf("no display found (SDL chose its {} video driver); "
                     "set SDL_VIDEODRIVER=dummy to run without a window",
                     driver);
}

struct Window {
    SDL_Window* window;
    SDL_Renderer* canvas;
};

Window open_window() {
    SDL_Window* window = SDL_CreateWindow("Tessarin", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kScreenWidth,
                                          kScreenHeight, SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) util::fatal(SDL_GetError());
    // Some drivers (the dummy one among them) have no relative mode; the mouse still works.
    if (SDL_SetRelativeMouseMode(SDL_TRUE) != 0)
        TLOG_WARN(kLogTarget, "couldn't switch relative mouse mode on: {}", SDL_GetError());
    // Index -1 lets SDL pick the first driver that fits, and flags 0 ask for no particular
    // capability.
    SDL_Renderer* canvas = SDL_CreateRenderer(window, -1, 0);
    if (!canvas) util::fatal(SDL_GetError());
    // The renderer's info is queried only when info logging is on, and a failed query is then
    // fatal.
    if (TLOG_ENABLED(log::Level::Info, kLogTarget)) {
        SDL_RendererInfo info;
        if (SDL_GetRendererInfo(canvas, &info) != 0) util::fatal(SDL_GetError());
        TLOG_INFO(kLogTarget, "Using render driver: {}", info.name);
    }
    return {window, canvas};
}

}  // namespace

SdlContext::SdlContext() {
    // SDL_Init(0) starts no subsystem. Events and video are then started one at a time, each
    // failure ending the program with SDL's error.
    if (SDL_Init(0) != 0) util::fatal(SDL_GetError());
    if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0) util::fatal(SDL_GetError());
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) util::fatal(SDL_GetError());
}

SdlContext::~SdlContext() {
    // A moved-from context has handed its owner_ flag to the new one and shuts nothing down.
    if (!owner_) return;
    // Shuts down in reverse order of start-up: video, then events, then SDL itself.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
    SDL_Quit();
}

// The exchange clears the source's flag, so SDL is shut down only once, by whichever context holds
// ownership last.
SdlContext::SdlContext(SdlContext&& other) noexcept : owner_(std::exchange(other.owner_, false)) {}

void preload_interface_art(const asset::frame::FrameDb& frame_db) {
    // Walks the interface indexes from 0 up to 0xFFF and stops at the first one with no file name.
    // A frame set that fails to load only logs a warning.
    for (std::uint16_t idx = 0; idx <= 0xFFF; ++idx) {
        const auto fid = asset::frame::FrameId::interface(idx);
        if (!frame_db.file_name(fid)) return;
        if (auto set = frame_db.get(fid); !set)
            TLOG_WARN(kLogTarget, "couldn't load interface frame set {}: {}", fid, set.error());
    }
}

System start_up(fs::SharedFileSystem files, std::string_view map, Clock& clock, const GameFactory& make_game) {
    auto proto_db = or_fatal(asset::proto::ProtoDb::open(files, kLanguage));
    auto palette = read_palette(*files);
    log_sdl_info();

    // SDL is initialised only after the data files have been read, so a missing file fails before
    // any window opens.
    SdlContext sdl;
    TLOG_INFO(kLogTarget, "Using video driver: {}", SDL_GetCurrentVideoDriver());
    // The display check reads the current video driver, so it must follow the context that started
    // the video subsystem.
    require_display();
    const Window window = open_window();

    auto overlay = graphics::color::palette::PaletteOverlay::standard();
    auto textures = util::make_shared_cell<graphics::render::TextureRegistry>();
    auto frame_db = or_fatal(asset::frame::FrameDb::create(files, kLanguage, textures));
    preload_interface_art(*frame_db);
    auto fonts = std::make_shared<const graphics::font::Fonts>(asset::font::load_fonts(*files, textures));
    auto renderer = std::make_unique<graphics::render::SoftwareRenderer>(
        std::make_unique<graphics::render::SdlSink>(window.window, window.canvas), palette, std::move(overlay),
        textures, fonts);

    // A single reading gives the start time, which is passed to the game and stored in System.
    const Instant start = clock.now();
    auto ui = std::make_unique<ui::Ui>(frame_db, kScreenWidth, kScreenHeight);
    ui->set_mouse_pos({kScreenWidth / 2, kScreenHeight / 2});
    auto misc_messages =
        std::make_shared<const asset::Messages>(or_fatal(asset::Messages::read_file(*files, kLanguage, "game/misc.msg")));
    // proto_db, frame_db, fonts and the messages move into the parts. textures is still held here,
    // because System takes the same registry below.
    auto game = make_game(GameParts{files, std::move(proto_db), std::move(frame_db), std::move(fonts),
                                    std::move(misc_messages), start, *ui, map});

    // The raw canvas goes into System next to the renderer, whose sink was built on the same
    // window and canvas.
    return System{std::move(sdl),  std::move(textures), std::move(renderer), window.canvas,
                  start,           std::move(ui),       std::move(game)};
}

}  // namespace tessarin::app
