#pragma once

// Idle animations: now and then one critter standing in or near the view plays its standing
// animation once, so that the scene does not look frozen. Driven by the game clock, once per
// running game update.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>

#include "game/sequence/object_sequencer.hpp"
#include "sequence/sequence.hpp"
#include "util/random.hpp"

namespace tessarin::game::fidget {

inline constexpr const char* kLogTarget = "tessarin::game::fidget";

using tessarin::sequence::Instant;

class Fidget {
public:
    // Gives a uniform value in lo..=hi.
    using RandomSource = std::function<std::int32_t(std::int32_t lo, std::int32_t hi)>;

    // The first fidget is due 7 to 10 s after `start`.
    explicit Fidget(Instant start, RandomSource random = util::random_range);

    // Once due, picks one candidate (a critter on the player's elevation, not turned off, whose
    // sprite overlaps the view, in the hexes around the view) and starts its fidget chain; the
    // more candidates, the sooner the next one. A pick that already has work leaves the due time
    // as it was, so the next update picks again.
    void update(Instant now, world::World& world, sequence::ObjectSequencer& sequencer);

    Instant due() const { return due_; }

private:
    // The due time after an update that saw `candidates` candidates.
    Instant next_due(Instant now, std::size_t candidates) const;

    RandomSource random_;
    Instant due_;
};

}  // namespace tessarin::game::fidget
