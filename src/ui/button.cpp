/*
 * Moves a button between Up, Down and Disabled on mouse events and draws the look of its current
 * state. A left press captures the mouse, and moving while a capture is held tracks whether the
 * pointer is inside the rect. A left release ends the capture and sends the command only when the
 * pointer is still inside.
 */
#include "ui/button.hpp"

namespace tessarin::ui {

using graphics::sprite::Sprite;

Button::Button(asset::frame::FrameId down, asset::frame::FrameId up, std::optional<UiCommandData> command)
    : command(std::move(command)) {
    // A sprite's defaults: full light, top-left anchor, the first frame.
    look(ButtonState::Down).sprite = Sprite{.fid = down};
    // The Disabled look is left empty, so a disabled button draws nothing.
    look(ButtonState::Up).sprite = Sprite{.fid = up};
}

void Button::set_text(const ButtonText& text) {
    look(ButtonState::Down).text = text;
    look(ButtonState::Up).text = text;
}

void Button::handle_event(HandleEvent& ctx) {
    if (state_ == ButtonState::Disabled) {
        // Disabled while held: keeping the capture would keep every mouse event from the rest of
        // the UI.
        if (ctx.capture == ctx.handle) ctx.capture.reset();
        return;
    }
    const auto& kind = ctx.event.kind;
    if (const auto* down = std::get_if<UiEvent::MouseDown>(&kind)) {
        if (down->button != kLeftButton) return;
        state_ = ButtonState::Down;
        ctx.capture = ctx.handle;
    } else if (const auto* move = std::get_if<UiEvent::MouseMove>(&kind)) {
        if (ctx.capture) state_ = ctx.base.rect.contains(move->pos) ? ButtonState::Down : ButtonState::Up;
    } else if (const auto* up = std::get_if<UiEvent::MouseUp>(&kind)) {
        if (up->button != kLeftButton) return;
        state_ = ButtonState::Up;
        // A release outside the rect cancels the click, so no command is sent.
        if (ctx.base.rect.contains(up->pos) && command) ctx.out(*command);
        ctx.capture.reset();
    }
}

void Button::render(RenderContext& ctx) {
    const Look& shown = look(state_);
    const graphics::geometry::Rect& r = ctx.base.rect;
    if (shown.sprite) {
        Sprite sprite = *shown.sprite;
        sprite.pos.x += r.left;
        sprite.pos.y += r.top;
        sprite.draw(ctx.renderer, ctx.frame_db);
    }
    if (shown.text && shown.text->text) {
        const ButtonText& t = *shown.text;
        std::int32_t x = r.left + t.pos.x;
        // Example: rect left 100, width 60, t.pos.x 0 and centred text gives x = 130.
        if (t.options.horz_align == graphics::font::HorzAlign::Center) x += r.width() / 2;
        std::int32_t y = r.top + t.pos.y;
        if (t.options.vert_align == graphics::font::VertAlign::Middle) y += r.height() / 2;
        ctx.renderer.draw_text(*t.text, x, y, t.font, t.color, t.options);
    }
}

}  // namespace tessarin::ui
