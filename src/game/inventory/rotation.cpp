/*
 * Two sequences for the inventory screen: one turns a widget's background sprite through the six
 * directions at a fixed interval, and one ends a wrapped sequence once a shared flag is set.
 */
#include "game/inventory/rotation.hpp"

#include "graphics/geometry/direction.hpp"
#include "ui/ui.hpp"

namespace tessarin::game::inventory {

using tessarin::sequence::SequenceResult;

SequenceResult RotateImage::update(tessarin::sequence::SequenceContext& ctx) {
    if (!last_) {
        last_ = ctx.time;
        return SequenceResult::Running;
    }
    const auto elapsed = ctx.time - *last_;
    if (elapsed >= interval_) {
        auto base = ctx.ui.widget_base_mut(widget_);
        if (auto& sprite = base->background) {
            const auto next = (static_cast<std::uint32_t>(sprite->direction) + 1) % 6;
            sprite->direction = static_cast<graphics::geometry::Direction>(next);
        }
        *last_ += interval_;
    }
    return elapsed >= 2 * interval_ ? SequenceResult::Again : SequenceResult::Running;
}

SequenceResult CancellableSeq::update(tessarin::sequence::SequenceContext& ctx) {
    if (*cancelled_->borrow()) return SequenceResult::Done;
    return inner_->update(ctx);
}

}  // namespace tessarin::game::inventory
