#pragma once

// What a click in the world view does: walk to a hex, act on an object, or hand a skill to the
// next object clicked.

#include <variant>

#include "asset/enums.hpp"

namespace tessarin::game::ui::world {

struct PickMode {
    // The next object clicked receives the skill.
    struct Skill {
        asset::Skill skill = asset::Skill::SmallGuns;
        bool operator==(const Skill&) const = default;
    };
    // Clicks act on objects.
    struct Object {
        bool operator==(const Object&) const = default;
    };
    // Clicks walk to the hex under the pointer.
    struct Hex {
        bool operator==(const Hex&) const = default;
    };

    std::variant<Skill, Object, Hex> kind = Hex{};

    template <typename T>
    bool is() const {
        return std::holds_alternative<T>(kind);
    }

    bool operator==(const PickMode&) const = default;
};

}  // namespace tessarin::game::ui::world
