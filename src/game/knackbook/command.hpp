#pragma once

// What the skill-use screen and its interface-bar button ask of the game state.

#include <optional>
#include <variant>

#include "asset/enums.hpp"
#include "util/slot_map.hpp"

namespace tessarin::game::knackbook {

struct KnackbookCommand {
    // The screen's cancel button.
    struct Hide {
        bool operator==(const Hide&) const = default;
    };
    // The interface bar's button.
    struct Show {
        bool operator==(const Show&) const = default;
    };
    // One of the skill buttons; the target is the object the screen was opened for, if any.
    struct UseSkill {
        asset::Skill skill = asset::Skill::SmallGuns;
        std::optional<util::Handle> target;
        bool operator==(const UseSkill&) const = default;
    };

    std::variant<Hide, Show, UseSkill> kind;

    bool operator==(const KnackbookCommand&) const = default;
};

}  // namespace tessarin::game::knackbook
