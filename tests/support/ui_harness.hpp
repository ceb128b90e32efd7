#pragma once

// A 640 x 480 UI over some interface art, driven by hand-built SDL events at an injected time.

#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

#include "support/interface_art.hpp"
#include "support/sdl_events.hpp"
#include "ui/ui.hpp"

namespace tessarin::test {

inline ui::Instant at_ms(int ms) { return ui::Instant{} + std::chrono::milliseconds(ms); }

// The mouse starts at (320, 240); every command the UI emits lands in `out`.
struct UiHarness {
    using ArtSetup = std::function<void(InterfaceArt&)>;

    InterfaceArt art;
    ui::Ui ui;
    std::vector<ui::UiCommand> out;
    ui::Instant now = at_ms(1000);

    explicit UiHarness(const ArtSetup& setup = {}) : ui(prepared(art, setup).db(), 640, 480) {
        ui.set_mouse_pos({320, 240});
    }

    bool input(const SDL_Event& e) { return ui.handle_input(e, now, out); }
    bool move_to(graphics::geometry::Point p) {
        return input(mouse_motion(p.x - ui.mouse_pos().x, p.y - ui.mouse_pos().y));
    }
    bool press(std::uint8_t button = 1) { return input(mouse_down(button)); }
    bool release(std::uint8_t button = 1) { return input(mouse_up(button)); }

private:
    static InterfaceArt& prepared(InterfaceArt& art, const ArtSetup& setup) {
        if (setup) setup(art);
        return art;
    }
};

}  // namespace tessarin::test
