/*
 * Picks, from time to time, one visible critter and plays its standing animation once, through the
 * object sequencer. Update gathers the candidates by scanning the hexes around the view on the
 * player's elevation. It picks one at random, queues a stand animation followed by a finalizing
 * step for that object, and sets the next due time from how many candidates it saw. The due time
 * is the only state that lasts between updates.
 */
#include "game/fidget/fidget.hpp"

#include <algorithm>
#include <vector>

#include "game/sequence/finalize_object.hpp"
#include "game/sequence/frame_anim.hpp"
#include "game/world/world.hpp"
#include "graphics/geometry/hex.hpp"
#include "log/log.hpp"

namespace tessarin::game::fidget {
namespace {

using graphics::geometry::EPoint;
using graphics::geometry::Rect;

// The objects that may fidget, in scan order: the hexes around the view row by row, each hex's
// objects in draw order.
std::vector<util::Handle> candidates(const world::World& world) {
    const std::uint32_t elevation = world.dude_elevation();
    const Rect& view = world.viewport.rect;
    // The scanned area is made larger than the view so that critters standing outside the view,
    // whose sprites still reach into it, are scanned. The bounds test below keeps only those that
    // overlap.
    const Rect area{view.left - 320, view.top - 190, view.width() + 320, view.height() + 190};
    const Rect hexes = graphics::geometry::hex::screen_rect_to_hex_rect(area, world.viewport.origin);
    const object::Objects& objects = world.objects;
    std::vector<util::Handle> found;
    for (std::int32_t y = hexes.top; y < hexes.bottom; ++y) {
        for (std::int32_t x = hexes.left; x < hexes.right; ++x) {
            const EPoint pos{elevation, {x, y}};
            if (!objects.on_grid(pos)) continue;
            for (const util::Handle h : objects.at(pos)) {
                const auto obj = objects.get(h);
                if (obj->flags.contains(asset::Flag::TurnedOff) || obj->fid.kind() != asset::EntityKind::Critter) {
                    continue;
                }
                if (!obj->bounds(*world.frame_db, world.viewport.origin, false).intersect(view).is_empty()) {
                    found.push_back(h);
                }
            }
        }
    }
    return found;
}

}  // namespace

Fidget::Fidget(Instant start, RandomSource random) : random_(std::move(random)), due_(next_due(start, 0)) {}

Instant Fidget::next_due(Instant now, std::size_t candidates) const {
    std::int64_t base_ms = 7000;
    if (candidates > 20) base_ms = 1000;
    else if (candidates > 0) base_ms = std::min<std::int64_t>(20 / candidates, 7) * 1000;
    return now + std::chrono::milliseconds(base_ms + random_(0, 3000));
}

void Fidget::update(Instant now, world::World& world, sequence::ObjectSequencer& sequencer) {
    if (now < due_) return;
    const std::vector<util::Handle> found = candidates(world);
    if (found.empty()) {
        TLOG_DEBUG(kLogTarget, "fidget: no suitable objects");
    } else {
        // The random source is inclusive at both ends, so the index runs from 0 to size - 1.
        const util::Handle pick = found[static_cast<std::size_t>(random_(0, static_cast<std::int32_t>(found.size() - 1)))];
        if (sequencer.is_running(pick)) {
            TLOG_DEBUG(kLogTarget, "fidget: object {} already has a running sequence", pick);
            // This returns before the due time is reset, so the next update tries again at once.
            return;
        }
        sequence::Chain chain;
        chain.push(sequence::FrameAnim(pick, asset::CritterAnim::Stand, 0, false, false));
        chain.push_finalizing(sequence::FinalizeObject(pick));
        sequencer.start(pick, std::move(chain));
        TLOG_DEBUG(kLogTarget, "fidget: started fidget animation for object {}", pick);
    }
    due_ = next_due(now, found.size());
}

}  // namespace tessarin::game::fidget
