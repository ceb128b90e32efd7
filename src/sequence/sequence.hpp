#pragma once

// Everything that takes time in the world is a sequence: an object updated once or more per frame
// until it answers Done. Sequences report what happened as `SeqEvent`s for the game state to act
// on, instead of reaching into scripts or the UI themselves.

#include <chrono>
#include <cstdint>
#include <variant>
#include <vector>

#include "asset/enums.hpp"
#include "graphics/geometry/point.hpp"
#include "util/slot_map.hpp"

namespace tessarin::game::world {
class World;
}
namespace tessarin::ui {
class Ui;
}

namespace tessarin::sequence {

using Instant = std::chrono::steady_clock::time_point;

enum class SequenceResult : std::uint8_t {
    Running = 0,  // more to do later: yield until the next frame
    Again = 1,    // more to do now: update again at once
    Done = 2,     // finished: removed and dropped
    Stop = 3,     // end the enclosing chain part now; a sequencer treats it as Again
};

namespace event {
// One hex stepped by a walk.
struct ObjectMoved {
    util::Handle obj;
    graphics::geometry::EPoint old_pos;
    graphics::geometry::EPoint new_pos;
    bool operator==(const ObjectMoved&) const = default;
};
struct SetDoorState {
    util::Handle door;
    bool open = false;
    bool operator==(const SetDoorState&) const = default;
};
struct Talk {
    util::Handle talker;
    util::Handle target;
    bool operator==(const Talk&) const = default;
};
struct Use {
    util::Handle user;
    util::Handle target;
    bool operator==(const Use&) const = default;
};
struct UseSkill {
    asset::Skill skill;
    util::Handle user;
    util::Handle target;
    bool operator==(const UseSkill&) const = default;
};
}  // namespace event

// What a sequence reports to the game state; the alternatives keep their tag order.
using SeqEvent = std::variant<event::ObjectMoved, event::SetDoorState, event::Talk, event::Use, event::UseSkill>;

// What every update is lent for the length of one call.
struct SequenceContext {
    game::world::World& world;
    ui::Ui& ui;
    std::vector<SeqEvent>& out;  // this frame's events, appended to
    Instant time;                // the time of this update
};

class Sequence {
public:
    virtual ~Sequence() = default;
    virtual SequenceResult update(SequenceContext& ctx) = 0;
};

}  // namespace tessarin::sequence
