#pragma once

// The item lists of the inventory screen: a column of item pictures with their counts, filled by
// the screen, that turns the mouse into `InventoryCommand`s and never changes objects itself. In
// drag mode a left press picks an item up (the list takes the capture and shows the item as the
// cursor) and the release anywhere drops it; in action mode hovering reports an item, a click
// asks for its description and a press held 500 ms asks for its action menu.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "asset/frame/id.hpp"
#include "game/ui/action_menu/action.hpp"
#include "ui/widget.hpp"
#include "util/slot_map.hpp"

namespace tessarin::game::ui::inventory_list {

enum class MouseMode : std::uint8_t { Action = 0, Drag = 1 };

struct InventoryRow {
    // The item's inventory picture; none draws a blank one.
    std::optional<asset::frame::FrameId> fid;
    util::Handle object;
    // Shown beside the picture from 2 on.
    std::uint32_t count = 0;

    bool operator==(const InventoryRow&) const = default;
};

class InventoryList final : public tessarin::ui::Widget {
public:
    static constexpr auto kActionMenuDelay = std::chrono::milliseconds(500);

    // A row takes `item_height` pixels and the gap below it `spacing`; their sum must not be 0.
    InventoryList(std::uint32_t item_height, std::uint32_t spacing) : item_height_(item_height), spacing_(spacing) {}

    // Written by the screen: the rows in display order and the first row shown.
    std::vector<InventoryRow> items;
    std::size_t scroll = 0;

    // How many rows fit, known once the list is stored in the UI.
    std::size_t visible() const { return visible_; }
    MouseMode mouse_mode() const { return mouse_mode_; }
    std::optional<std::size_t> dragging() const { return dragging_; }
    // The action whose icon is drawn beside the pointer; none for no icon.
    std::optional<action_menu::Action> hover_action() const { return hover_action_; }

    // Abandons a press, a drag and the hover report and switches to `mode`; rows and scroll stay.
    // True when a drag was abandoned: its owner must then give up the capture and the item cursor.
    bool reset(MouseMode mode);

    void init(const tessarin::ui::Base& base) override;
    void handle_event(tessarin::ui::HandleEvent& ctx) override;
    void render(tessarin::ui::RenderContext& ctx) override;

private:
    std::optional<std::size_t> row_at(const graphics::geometry::Rect& rect, graphics::geometry::Point p) const;
    std::int64_t pitch() const { return std::int64_t{item_height_} + spacing_; }
    void mouse_down(tessarin::ui::HandleEvent& ctx);
    void mouse_up(tessarin::ui::HandleEvent& ctx);
    void mouse_move(tessarin::ui::HandleEvent& ctx);
    void tick(tessarin::ui::HandleEvent& ctx);

    std::optional<std::size_t> dragging_;
    std::optional<tessarin::ui::Instant> press_time_;
    std::size_t pressed_ = 0;
    std::optional<util::Handle> hovered_;
    std::size_t visible_ = 0;
    std::uint32_t item_height_;
    std::uint32_t spacing_;
    MouseMode mouse_mode_ = MouseMode::Drag;
    std::optional<action_menu::Action> hover_action_;
};

// An invisible widget that the inventory window makes its listener: a right press anywhere in the
// window asks to switch the lists' mouse mode.
class MouseModeToggle final : public tessarin::ui::Widget {
public:
    void handle_event(tessarin::ui::HandleEvent& ctx) override;
};

}  // namespace tessarin::game::ui::inventory_list
