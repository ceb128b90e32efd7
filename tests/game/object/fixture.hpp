#pragma once

// The object table over real databases: prototypes and art are added first, then the first use
// of `objects()` opens the databases and builds a 200 x 200 x 3 table. The rules are a fake that
// answers fixed stats and checks the borrows the table promises.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

#include "asset/enums.hpp"
#include "game/object/objects.hpp"
#include "game/object/rules.hpp"
#include "support/frm_writer.hpp"
#include "support/game_data.hpp"
#include "util/enum_table.hpp"

namespace tessarin::game::object {

using asset::EntityKind;
using asset::Flag;
using asset::Flags;
using asset::frame::FrameId;
using asset::proto::ProtoId;
using asset::proto::SharedProto;
using graphics::geometry::Direction;
using graphics::geometry::EPoint;
using graphics::geometry::Point;

class FakeRules final : public Rules {
public:
    // What recalc_derived writes into the prototype.
    static constexpr std::int32_t kRecalculatedSequence = 17;

    util::EnumMap<asset::Stat, std::int32_t> stats;  // every critter's value
    std::int32_t player_heave_ho = 0;
    mutable int recalcs = 0;
    mutable bool sub_stored_before_hit_points = false;

    std::int32_t stat(asset::Stat stat, const Object& critter, const Objects&) const override {
        if (stat == asset::Stat::HitPoints && !std::holds_alternative<std::monostate>(critter.sub)) {
            sub_stored_before_hit_points = true;
        }
        return stats[stat];
    }
    void recalc_derived(const Object& critter, const Objects&) const override {
        ++recalcs;
        // Fatal if the table still held a borrow of the prototype.
        auto written = critter.proto->borrow_mut();
        std::get<asset::proto::Critter>(written->sub).base_stats[asset::Stat::Sequence] = kRecalculatedSequence;
    }
    std::int32_t perk_level(asset::Perk perk, ProtoId id) const override {
        return perk == asset::Perk::HeaveHo && id == ProtoId::player() ? player_heave_ho : 0;
    }
};

inline FrameId fid(EntityKind kind, std::uint32_t idx = 0) {
    return *FrameId::try_from(static_cast<std::uint32_t>(kind) << 24 | idx);
}

// One direction list (shown in every direction) of frames with these shifts, each w x h.
inline test::FrmWriter shifted_frames(std::vector<Point> shifts, std::int16_t w = 2, std::int16_t h = 2) {
    std::vector<test::FrmFrame> list;
    for (const Point s : shifts) {
        test::FrmFrame f = test::solid_frame(w, h, 1);
        f.shift_x = static_cast<std::int16_t>(s.x);
        f.shift_y = static_cast<std::int16_t>(s.y);
        list.push_back(std::move(f));
    }
    test::FrmWriter frm;
    frm.block(std::move(list));
    return frm;
}

inline ProtoId pid(std::uint32_t raw) { return *ProtoId::try_from(raw); }

class ObjectsTest : public testing::Test {
protected:
    Objects& objects() {
        if (!table_) table_.emplace(200, 200, 3, data.frame_db(), data.proto_db());
        return *table_;
    }

    ProtoId add(const test::ProWriter& pro) { return data.proto(pro); }
    SharedProto load(ProtoId id) { return data.load(id); }

    // A bare object (no prototype) with a frame id of the kind.
    Handle place(EntityKind kind, std::optional<EPoint> pos, Flags flags = {}) {
        Object obj{.flags = flags, .pos = pos, .fid = fid(kind)};
        return objects().insert(std::move(obj));
    }
    // An object made from a prototype added before.
    Handle make(ProtoId id, std::optional<EPoint> pos = std::nullopt) {
        return objects().create(std::nullopt, load(id), pos, &rules)->handle.value();
    }

    Object copy_of(Handle h) {
        const auto obj = objects().get(h);
        return *obj;
    }

    test::GameData data;
    FakeRules rules;

private:
    std::optional<Objects> table_;
};

// Death tests of this program fork a child that stops with the fatal status.
#define EXPECT_FATAL(statement, message) EXPECT_EXIT(statement, testing::ExitedWithCode(101), message)

}  // namespace tessarin::game::object
