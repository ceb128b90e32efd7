/*
 * Keeps a list of word-wrapped messages and draws a window of them, one line per slot. `push`
 * splits each message into `Line` records (byte ranges tagged with an ever-growing message number)
 * in `lines_`, beside `messages_`; `make_room` drops the oldest message together with its lines,
 * and `message_index` maps a number back to a deque position. `init` must run first, since it
 * fixes the wrap width and slot count that `push`, the scroll checks and `render` rely on. Presses
 * either scroll (again on each `Tick` while held) or, for a selectable panel, pick the highlighted
 * message and send its index on release.
 */
#include "ui/message_panel.hpp"

#include <algorithm>

#include "graphics/render/renderer.hpp"
#include "util/fatal.hpp"
#include "util/numeric.hpp"

namespace tessarin::ui {

using graphics::geometry::Point;

namespace {

// A point exactly on the midline counts as lower: with top 100 and height 50, y 125 scrolls down.
bool in_lower_half(const Base& base, Point mouse) {
    return mouse.y >= base.rect.top + base.rect.height() / 2;
}

}  // namespace

MessagePanel::MessagePanel(graphics::font::SharedFonts fonts, graphics::font::FontKey font, Anchor anchor)
    : fonts_(std::move(fonts)), font_(font), anchor_(anchor) {}

void MessagePanel::require_init() const {
    if (!initialized_) util::fatal("Widget::init() wasn't called");
}

// Widened to 64 bits so that height plus spacing cannot overflow; an unresolved font key gives
// none.
std::optional<std::int64_t> MessagePanel::advance() const {
    const graphics::font::Font* font = fonts_->get(font_);
    if (!font) return std::nullopt;
    return std::int64_t{font->height} + font->vert_spacing;
}

void MessagePanel::init(const Base& base) {
    width_ = base.rect.width();
    // Font data may give a line height of zero or less; such a panel shows one line.
    auto adv = advance();
    // A partial line gets no slot: height 100 with advance 12 gives 8 slots, and a rect shorter
    // than one advance gives 0, raised to 1 below.
    std::int64_t fit = adv && *adv > 0 ? std::int64_t{base.rect.height()} / *adv : 1;
    visible_lines_ = util::saturate_i32(std::max<std::int64_t>(1, fit));
    initialized_ = true;
}

// Capacity 5 with extra 1 drops messages while 4 or more are kept, so at most 3 remain. `capacity
// <= extra` is fatal, which also keeps `*capacity - extra` from wrapping around.
void MessagePanel::make_room(std::size_t extra) {
    if (!capacity) return;
    if (*capacity <= extra) util::fatal("assertion failed: capacity > extra");
    while (messages_.size() >= *capacity - extra) {
        while (!lines_.empty() && lines_.front().message == first_message_) lines_.pop_front();
        messages_.pop_front();
        ++first_message_;
        // `highlighted_` indexes `messages_`, so every index shifts down by one; the dropped
        // message itself loses the highlight.
        if (highlighted_) highlighted_ = *highlighted_ == 0 ? std::nullopt : std::optional(*highlighted_ - 1);
    }
}

void MessagePanel::push(std::string_view text) {
    make_room(1);
    require_init();
    Message message{std::string(text), 0};
    // The number one past the newest kept message; `message_index` subtracts `first_message_` to
    // get back the deque position.
    const std::uint64_t number = first_message_ + messages_.size();
    // Without its font the message is kept but has no lines to show.
    if (const graphics::font::Font* font = fonts_->get(font_)) {
        const std::string& bytes = message.text;
        graphics::font::Lines lines(*font, bytes,
                                    graphics::font::Overflow{width_, true, graphics::font::OverflowMode::Wrap});
        while (auto line = lines.next()) {
            // `Lines` yields views into `bytes`, so the pointer difference is the byte offset.
            // Offsets stay valid after the string is moved into `messages_`, where a view into a
            // short string's inline buffer would not.
            const auto start = static_cast<std::size_t>(line->data() - bytes.data());
            lines_.push_back({start, start + line->size(), number});
            ++message.line_count;
        }
    }
    messages_.push_back(std::move(message));
    // The new message may now lie under the mouse; the next `sync` recomputes the highlight.
    if (selectable) highlight_dirty_ = true;
}

void MessagePanel::clear() {
    // Numbers keep growing past the cleared messages, so no number is reused.
    first_message_ += messages_.size();
    messages_.clear();
    lines_.clear();
    highlighted_.reset();
    scroll_ = 0;
    repeat_.reset();
}

bool MessagePanel::can_scroll(bool down) const {
    require_init();
    const auto lines = static_cast<std::int64_t>(lines_.size());
    // Top: with 20 lines and 8 slots, scroll runs from 0 to 12. Bottom: it runs from -12 to 0.
    if (anchor_ == Anchor::Top) return down ? scroll_ < lines - visible_lines_ : scroll_ >= 1;
    return down ? scroll_ < 0 : scroll_ > visible_lines_ - lines;
}

void MessagePanel::scroll_step(bool down) {
    const auto lines = static_cast<std::int64_t>(lines_.size());
    std::int64_t s = std::int64_t{scroll_} + (down ? 1 : -1);
    if (anchor_ == Anchor::Top) {
        // `min` is applied last, so the upper bound `lines - visible_lines_` wins over 0 whenever
        // both cannot hold.
        s = std::min(std::max<std::int64_t>(s, 0), lines - visible_lines_);
    } else {
        // `min` comes last, so 0 wins when there are fewer lines than slots and the lower bound
        // would be positive.
        s = std::min<std::int64_t>(std::max(s, visible_lines_ - lines), 0);
    }
    scroll_ = util::saturate_i32(s);
}

// The arrow shows the way a press here would scroll. Clearing it lets `Ui::effective_cursor` fall
// back to the window's or the default cursor.
void MessagePanel::apply_cursor_rule(Base& base, Point mouse) const {
    const bool down = in_lower_half(base, mouse);
    if (can_scroll(down)) {
        base.cursor = down ? CursorShape::ArrowDown : CursorShape::ArrowUp;
    } else {
        base.cursor.reset();
    }
}

void MessagePanel::update_highlight(Point mouse, const Base& base) {
    TASSERT(anchor_ == Anchor::Top);
    TASSERT(scroll_ == 0);
    highlighted_.reset();
    auto adv = advance();
    // Resetting before the checks leaves no highlight outside the rect or without the font.
    if (!base.rect.contains(mouse) || !adv) return;
    const std::int64_t y = std::int64_t{mouse.y} - base.rect.top;
    std::int64_t top = 0;
    for (std::size_t j = 0; j < messages_.size(); ++j) {
        // A message spans its lines times the advance, plus `message_spacing` when another
        // follows. With 2 and 1 lines, advance 12 and spacing 4, the first covers y 0–27 (the gap
        // included) and the second 28–39.
        std::int64_t span = static_cast<std::int64_t>(messages_[j].line_count) * *adv;
        if (j + 1 < messages_.size()) span += message_spacing;
        if (y >= top && y < top + span) {
            highlighted_ = j;
            return;
        }
        top += span;
    }
}

void MessagePanel::sync(SyncContext& ctx) {
    // Only a `push` on a selectable panel sets the flag, so other frames skip the search.
    if (!highlight_dirty_) return;
    update_highlight(ctx.mouse_pos, ctx.base);
    highlight_dirty_ = false;
}

void MessagePanel::handle_event(HandleEvent& ctx) {
    const auto& kind = ctx.event.kind;
    // A non-selectable press scrolls one line at once and starts the repeat clock at `now`. The
    // capture is taken either way, so the release comes back here even off the panel.
    if (std::holds_alternative<UiEvent::MouseDown>(kind)) {
        if (!selectable) {
            const bool down = in_lower_half(ctx.base, ctx.mouse_pos);
            if (can_scroll(down)) {
                scroll_step(down);
                apply_cursor_rule(ctx.base, ctx.mouse_pos);
                repeat_ = Repeat{ctx.now, down};
            }
        }
        ctx.capture = ctx.handle;
    } else if (std::holds_alternative<UiEvent::MouseMove>(kind)) {
        if (selectable) {
            update_highlight(ctx.mouse_pos, ctx.base);
        } else {
            apply_cursor_rule(ctx.base, ctx.mouse_pos);
        }
    } else if (std::holds_alternative<UiEvent::MouseLeave>(kind)) {
        // Leaving the panel drops the highlight, so a later release sends no option.
        highlighted_.reset();
    } else if (std::holds_alternative<UiEvent::MouseUp>(kind)) {
        // Releasing ends the capture. A scrolling panel stops repeating; a selectable one sends
        // the highlighted message's position among the kept messages.
        ctx.capture.reset();
        if (!selectable) {
            repeat_.reset();
        } else if (highlighted_) {
            ctx.out({UiCommandData::DialogOption{static_cast<std::uint32_t>(*highlighted_)}});
        }
    } else if (std::holds_alternative<UiEvent::Tick>(kind)) {
        // The first repeat comes one interval after the press, then one each interval.
        // `scroll_step` clamps, so holding at an end changes nothing.
        if (repeat_ && ctx.now >= repeat_->last_step + repeat_interval) {
            repeat_->last_step = ctx.now;
            scroll_step(repeat_->down);
            if (!selectable) apply_cursor_rule(ctx.base, ctx.mouse_pos);
        }
    }
}

void MessagePanel::render(RenderContext& ctx) {
    require_init();
    auto adv = advance();
    if (!adv) return;
    static const graphics::font::DrawOptions kPlain{};
    const auto lines = static_cast<std::int64_t>(lines_.size());
    const std::int64_t end = (anchor_ == Anchor::Bottom ? lines : visible_lines_) + std::int64_t{scroll_};
    const std::int64_t first = end - visible_lines_;
    const graphics::geometry::Rect& rect = ctx.base.rect;
    std::int64_t spacing = 0;
    std::optional<std::uint64_t> previous;
    for (std::int64_t k = 0; k < visible_lines_; ++k) {
        const std::int64_t i = first + k;
        if (i >= lines) break;
        if (i < 0) continue;
        const Line& line = lines_[static_cast<std::size_t>(i)];
        // Spacing grows only where two drawn neighbours belong to different messages, shifting
        // every later slot down.
        if (previous && *previous != line.message) spacing += message_spacing;
        previous = line.message;
        const std::size_t index = message_index(line);
        const std::string_view text = std::string_view(messages_[index].text).substr(line.start, line.end - line.start);
        // Each slot k is placed k indents right and k advances down, plus the spacing so far.
        ctx.renderer.draw_text(text, util::saturate_i32(rect.left + k * line_indent),
                               util::saturate_i32(rect.top + k * *adv + spacing), font_,
                               highlighted_ == index ? highlight_color : color, kPlain);
    }
}

}  // namespace tessarin::ui
