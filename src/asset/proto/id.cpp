/*
 * Reads prototype ids and prototype script ids through the shared `read_id`, giving it whether a
 * negative word means none, the label for its errors and the range check.
 */
#include "asset/proto/id.hpp"

#include "asset/id_reader.hpp"
#include "util/fatal.hpp"

namespace tessarin::asset::proto {

io::Result<ProtoId> ProtoId::read(io::ByteReader& r) { return *TRY(read_id(r, false, "PID", try_from)); }

io::Result<std::optional<ProtoId>> ProtoId::read_opt(io::ByteReader& r) { return read_id(r, true, "PID", try_from); }

io::Result<std::optional<script::ScriptPId>> read_script_pid(io::ByteReader& r) {
    return read_id(r, true, "SID", script::ScriptPId::try_from);
}

ExactEntityKind::ExactEntityKind(EntityKind kind) : kind_(kind) {
    // Item and Scenery need a sub-kind, and only the typed constructors supply one.
    TASSERT(kind != EntityKind::Item && kind != EntityKind::Scenery);
}

}  // namespace tessarin::asset::proto
