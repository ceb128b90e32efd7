#pragma once

// A list of messages, each word-wrapped to the panel's width, scrolled by pressing in its upper
// or lower half (held down, it goes on scrolling once per repeat interval). It serves as the
// message log of the interface bar (anchored at the bottom, keeping the last messages) and as
// the dialogue's reply and options panels; a selectable panel highlights the message under the
// mouse and sends its index as a dialogue option when clicked.

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "graphics/color/rgb.hpp"
#include "graphics/font/font.hpp"
#include "ui/widget.hpp"
#include "util/enum_table.hpp"

namespace tessarin::ui {

enum class Anchor : std::uint8_t {
    // The first message at the top; scroll is the index of the first visible line.
    Top = 0,
    // The newest line at the bottom; scroll is 0 or negative, how many lines the view is moved
    // back.
    Bottom = 1,
};

class MessagePanel : public Widget {
public:
    MessagePanel(graphics::font::SharedFonts fonts, graphics::font::FontKey font, Anchor anchor);

    graphics::color::Rgb15 color;
    graphics::color::Rgb15 highlight_color;
    // Without one, messages are never dropped.
    std::optional<std::size_t> capacity;
    // Added to the x of each further line slot.
    std::int32_t line_indent = 0;
    // Extra pixels between the lines of two different messages.
    std::int32_t message_spacing = 0;
    bool selectable = false;
    // How often a held press scrolls one more line (the interface bar's by default).
    std::chrono::milliseconds repeat_interval{300};

    // Appends a message; the oldest ones go first when the capacity asks for it. The scroll
    // position stays, so a bottom panel scrolled back keeps its distance from the newest line.
    void push(std::string_view text);
    // Drops the oldest messages until `extra` more fit under the capacity.
    void make_room(std::size_t extra);
    // Empties the panel and scrolls it back to the start.
    void clear();
    // The message under the mouse, for a top-anchored panel that is not scrolled.
    void update_highlight(graphics::geometry::Point mouse, const Base& base);

    std::size_t message_count() const { return messages_.size(); }
    // The text of a kept message, the oldest first.
    const std::string& message(std::size_t index) const { return messages_.at(index).text; }
    std::size_t line_count() const { return lines_.size(); }
    std::int32_t scroll() const { return scroll_; }
    std::optional<std::size_t> highlighted() const { return highlighted_; }
    std::int32_t visible_lines() const { return visible_lines_; }

    void init(const Base& base) override;
    void handle_event(HandleEvent& ctx) override;
    void sync(SyncContext& ctx) override;
    void render(RenderContext& ctx) override;

private:
    struct Message {
        std::string text;
        std::size_t line_count = 0;
    };
    struct Line {
        std::size_t start = 0;
        std::size_t end = 0;
        // Numbers only grow, so dropping the oldest messages leaves every line on its own.
        std::uint64_t message = 0;
    };
    struct Repeat {
        Instant last_step;
        bool down = false;
    };

    void require_init() const;
    // Font height plus vertical spacing; none without the font.
    std::optional<std::int64_t> advance() const;
    std::size_t message_index(const Line& line) const { return static_cast<std::size_t>(line.message - first_message_); }
    bool can_scroll(bool down) const;
    void scroll_step(bool down);
    void apply_cursor_rule(Base& base, graphics::geometry::Point mouse) const;

    graphics::font::SharedFonts fonts_;
    graphics::font::FontKey font_;
    Anchor anchor_;
    std::deque<Message> messages_;
    std::deque<Line> lines_;
    // The number of the oldest kept message.
    std::uint64_t first_message_ = 0;
    std::optional<std::size_t> highlighted_;
    std::optional<Repeat> repeat_;
    bool initialized_ = false;
    std::int32_t width_ = 0;
    std::int32_t visible_lines_ = 0;
    std::int32_t scroll_ = 0;
    bool highlight_dirty_ = false;
};

}  // namespace tessarin::ui

template <>
struct tessarin::util::EnumTraits<tessarin::ui::Anchor> {
    using E = tessarin::ui::Anchor;
    static constexpr std::string_view type_name = "Anchor";
    static constexpr std::array entries = {EnumEntry{E::Top, "Top"}, EnumEntry{E::Bottom, "Bottom"}};
};
