/*
 * Packs a script kind into the top byte and a number into the lower 24 bits.
 */
#include "asset/script/id.hpp"

#include "util/fatal.hpp"

namespace tessarin::asset::script {

ScriptIId::ScriptIId(ScriptKind kind, std::uint32_t number)
    : value_(static_cast<std::uint32_t>(kind) << 24 | number) {
    TASSERT(number <= kMaxScriptNumber);
}

}  // namespace tessarin::asset::script
