#pragma once

// The column of 40 x 40 action icons that pops up beside the pointer when a press is held on an
// object or an item. `show` confines the mouse to the column and gives it the capture; releasing
// any button emits the selected row's command once. Whoever receives that command closes the
// menu with `hide`.

#include <cstdint>
#include <vector>

#include "game/ui/action_menu/action.hpp"
#include "ui/command.hpp"
#include "ui/ui.hpp"
#include "ui/widget.hpp"

namespace tessarin::game::ui::action_menu {

// One row: its icon and what releasing over it emits, exactly as stored.
struct Entry {
    Action action = Action::Cancel;
    tessarin::ui::UiCommandData command;
};

class ActionMenu final : public tessarin::ui::Widget {
public:
    // `actions` is never empty (`show` checks).
    explicit ActionMenu(std::vector<Entry> actions) : actions_(std::move(actions)) {}

    const std::vector<Entry>& actions() const { return actions_; }
    std::uint32_t selected() const { return selected_; }

    void handle_event(tessarin::ui::HandleEvent& ctx) override;
    void render(tessarin::ui::RenderContext& ctx) override;

private:
    std::vector<Entry> actions_;
    std::uint32_t selected_ = 0;
    // A second release before the owner closes the menu (two buttons let go in one frame) must
    // not emit again: the owner would meet a command for a menu it has already closed.
    bool emitted_ = false;
};

// Opens a menu as a child of `window` beside the mouse and returns its handle; the caller closes
// it with `hide` before opening another. Sets the window's cursor (an arrow pointing at the
// menu's side), which stays after the menu is closed, and keeps the cursor of the moment drawn
// where the mouse was. An empty list or a stale window is fatal.
util::Handle show(std::vector<Entry> actions, util::Handle window, tessarin::ui::Ui& ui);

// Closes the menu: the mouse goes back where the menu was opened, free on the whole screen, and
// the capture ends with the widget. A stale handle is fatal.
void hide(util::Handle menu, tessarin::ui::Ui& ui);

}  // namespace tessarin::game::ui::action_menu
