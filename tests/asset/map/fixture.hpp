#pragma once

// MAP files read into a real object table and script manager over the kit's map resource
// directory (support/map_read_world.hpp), whose prototype and program ids the tests use.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "asset/map/reader.hpp"
#include "game/object/objects.hpp"
#include "game/script/scripts.hpp"
#include "support/map_read_world.hpp"
#include "support/map_writer.hpp"
#include "support/script_asm.hpp"
#include "support/script_files.hpp"

namespace tessarin::asset::map {

using namespace test::map_protos;
using game::object::Object;
using game::script::Scripts;
using graphics::geometry::Direction;
using graphics::geometry::EPoint;
using graphics::geometry::Point;
using proto::ProtoId;
using script::ProgramId;
using script::ScriptIId;
using test::MapObject;
using test::MapScript;
using test::MapScriptSection;
using test::MapWriter;
namespace map_data = test::map_data;

// An object of a prototype with art of its kind (frame index `art` of the kind's list).
inline MapObject object_of(std::uint32_t pid, std::uint32_t art = 0) {
    MapObject o;
    o.fid = (pid & 0x0F000000) | art;
    o.pid = pid;
    return o;
}

class MapFixture : public ::testing::Test {
protected:
    io::Result<Map> read(const MapWriter& w) { return read_bytes(w.build()); }
    io::Result<Map> read_bytes(const std::vector<std::uint8_t>& bytes) { return world_.read(bytes); }
    void clear() { world_.clear(); }

    game::object::Objects& objects() { return world_.objects(); }
    Scripts& scripts() { return world_.scripts(); }

    // The objects without a position, in insertion order.
    std::vector<game::object::Objects::Ref> unpositioned() {
        std::vector<game::object::Objects::Ref> out;
        for (const util::Handle h : objects().unpositioned()) out.push_back(objects().get(h));
        return out;
    }

    test::MapReadWorld world_;
    test::GameData& data_ = world_.data();
};

}  // namespace tessarin::asset::map
