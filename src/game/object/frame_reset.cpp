/*
 * Puts an object's art back to its resting frame: critters return to standing unless in FireDance,
 * armed critters get a screen shift summed from their unarmed standing art and their weapon's
 * take-out art, and the object is set back at its old position on frame 0.
 */
#include "asset/enums.hpp"
#include "game/object/objects.hpp"
#include "log/log.hpp"
#include "util/numeric.hpp"

namespace tessarin::game::object {
namespace {

using asset::CritterAnim;
using asset::frame::FrameId;
using graphics::geometry::Direction;
using graphics::geometry::Point;

// Where an armed critter stands: the centre of its unarmed standing art, moved by every frame of
// drawing its weapon. Art that cannot be loaded adds nothing (a warning).
Point armed_stand_shift(const asset::frame::FrameDb& frame_db, FrameId fid, Direction direction) {
    // The unarmed id is the standing id with the bits under 0xF000 cleared; the dereference
    // expects that id to be valid.
    const FrameId unarmed = *FrameId::try_from(fid.with_anim(CritterAnim::Stand).value() & ~0xF000u);
    const FrameId take_out = fid.with_anim(CritterAnim::TakeOut);
    // Sums run in 64 bits and are saturated to 32 bits on return, so long take-out animations
    // cannot overflow.
    std::int64_t x = 0, y = 0;
    if (const auto set = frame_db.get(unarmed)) {
        x += (*set)->list(direction).center.x;
        y += (*set)->list(direction).center.y;
    } else {
        TLOG_WARN(kLogTarget, "standing shift without the unarmed art: {}", set.error().message);
    }
    if (const auto set = frame_db.get(take_out)) {
        for (const auto& frame : (*set)->list(direction).frames) {
            x += frame.shift.x;
            y += frame.shift.y;
        }
    } else {
        TLOG_WARN(kLogTarget, "standing shift without the weapon's take-out art: {}", set.error().message);
    }
    return {util::saturate_i32(x), util::saturate_i32(y)};
}

}  // namespace

void Objects::reset_frame(Handle h) {
    auto [fid, direction] = [&] {
        const auto obj = get(h);
        return std::pair(obj->fid, obj->direction);
    }();
    Point shift;
    if (fid.kind() == asset::EntityKind::Critter) {
        // FireDance keeps its animation; any other critter animation becomes Stand.
        if (fid.anim() != static_cast<std::uint8_t>(CritterAnim::FireDance)) fid = fid.with_anim(CritterAnim::Stand);
        // Only a non-zero sub id gets a shift; unarmed critters and non-critters keep a zero
        // shift.
        if (fid.sub_id() != 0) shift = armed_stand_shift(*frame_db_, fid, direction);
    }
    // The object is taken off its position before its art changes and set back at the same place
    // afterwards.
    const auto old = take_pos(h);
    {
        auto obj = get_mut(h);
        obj->fid = fid;
        obj->frame_idx = 0;
        obj->screen_shift = shift;
    }
    set_pos(h, old, false);
}

}  // namespace tessarin::game::object
