/*
 * Gives an object its display name. A critter with a script takes script message (program + 100),
 * so program 7 reads message 107. Any other object, or a critter whose message is missing, takes
 * its prototype's name.
 */
#include <limits>

#include "game/object/objects.hpp"

namespace tessarin::game::object {

std::optional<std::string> Objects::name(Handle h, const asset::Messages& script_names) const {
    const auto obj = get(h);
    if (obj->fid.kind() == asset::EntityKind::Critter && obj->script) {
        const std::int64_t id = std::int64_t{obj->script->program.value} + 100;
        // The sum is formed in 64 bits, so a program value near the int32 limit skips the lookup
        // instead of wrapping.
        if (id <= std::numeric_limits<std::int32_t>::max()) {
            if (const auto text = script_names.text(static_cast<std::int32_t>(id))) return std::string(*text);
        }
    }
    const auto proto = obj->proto_ref();
    if (proto && (*proto)->name) return (*proto)->name;
    return std::nullopt;
}

}  // namespace tessarin::game::object
