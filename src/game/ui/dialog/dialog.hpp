#pragma once

// The dialogue window: a full-screen window over the world view with a reply panel for the
// speaker's line and a selectable options panel for the player's answers; while it is open the
// camera rests on the speaker. One `Dialog` stands for one open conversation; it lives in the
// game state's dialogue slot, and the dialogue instructions fill it and close it.
//
// Invariant: `options()` holds one entry per message of the options panel, in line order; only
// `add_option` and `clear_options` change either, and always both.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "asset/script/id.hpp"
#include "game/world/world.hpp"
#include "graphics/geometry/point.hpp"
#include "ui/ui.hpp"
#include "util/slot_map.hpp"

namespace tessarin::game::ui::dialog {

class Dialog {
public:
    // Opens the window for `speaker` and puts the speaker's hex centre at screen (320, 117).
    // The caller has checked that the speaker is live, on the map and scripted (fatal
    // otherwise).
    static Dialog show(tessarin::ui::Ui& ui, game::world::World& world, util::Handle speaker);

    // The reply panel then holds this one line.
    void set_reply(tessarin::ui::Ui& ui, std::string_view text) const;
    // A new option line; `procedure` is run when it is chosen, none ends the player's part.
    void add_option(tessarin::ui::Ui& ui, std::string_view text, std::optional<std::uint32_t> procedure);
    void clear_options(tessarin::ui::Ui& ui);
    // Whether `widget` is the options panel, the only widget whose commands are dialogue options.
    bool is(util::Handle widget) const { return widget == options_panel_; }

    const std::vector<std::optional<std::uint32_t>>& options() const { return options_; }
    util::Handle window() const { return window_; }
    util::Handle speaker() const { return speaker_; }
    asset::script::ScriptIId speaker_sid() const { return speaker_sid_; }
    graphics::geometry::Point saved_origin() const { return saved_origin_; }
    // Set once the script waits for the player's choice; never reset.
    bool running() const { return running_; }
    void set_running() { running_ = true; }

private:
    Dialog(util::Handle window, util::Handle reply_panel, util::Handle options_panel, util::Handle speaker,
           graphics::geometry::Point saved_origin, asset::script::ScriptIId speaker_sid)
        : window_(window),
          reply_panel_(reply_panel),
          options_panel_(options_panel),
          speaker_(speaker),
          saved_origin_(saved_origin),
          speaker_sid_(speaker_sid) {}

    std::vector<std::optional<std::uint32_t>> options_;
    util::Handle window_;
    util::Handle reply_panel_;
    util::Handle options_panel_;
    util::Handle speaker_;
    graphics::geometry::Point saved_origin_;
    asset::script::ScriptIId speaker_sid_;
    bool running_ = false;
};

// Takes the dialogue out of the slot, which must hold one, removes its window with the widgets
// and puts the camera back where it was before `show`.
void close(std::optional<Dialog>& slot, tessarin::ui::Ui& ui, game::world::World& world);

}  // namespace tessarin::game::ui::dialog
