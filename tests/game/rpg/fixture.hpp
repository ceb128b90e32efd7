#pragma once

// The real rules over the object table: critter prototypes are added first, then the first use
// of `objects()` opens the databases and builds the table, and critters are created through it
// with the rules, as the game does. Checks draw from a scripted source that counts its draws.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "asset/enums.hpp"
#include "game/object/objects.hpp"
#include "game/rpg/rpg.hpp"
#include "support/game_data.hpp"
#include "support/text_formats.hpp"

namespace tessarin::game::rpg {

using asset::Perk;
using asset::Skill;
using asset::Stat;
using asset::Trait;
using asset::proto::ProtoId;
using object::Handle;
using object::Object;

// Death tests of this program fork a child that stops with the fatal status.
#define EXPECT_FATAL(statement, message) EXPECT_EXIT(statement, testing::ExitedWithCode(101), message)

// The ends of a stat or skill value, where the rules must neither overflow nor wrap.
inline constexpr std::int32_t kMax = INT32_MAX, kMin = INT32_MIN;

using StatValues = std::initializer_list<std::pair<Stat, std::int32_t>>;

// Sets entries of a PRO file's stat array (codes 0 to 34; a later one throws).
inline void set_stats(std::array<std::int32_t, 35>& stats, StatValues values) {
    for (const auto& [stat, value] : values) stats.at(static_cast<std::size_t>(stat)) = value;
}

// Hands out the values queued in `next`, one per draw, and records each range asked for.
struct ScriptedDraw {
    std::deque<std::int32_t> next;
    std::vector<std::pair<std::int32_t, std::int32_t>> ranges;

    std::int32_t operator()(std::int32_t lo, std::int32_t hi) {
        ranges.emplace_back(lo, hi);
        if (next.empty()) {
            ADD_FAILURE() << "an unexpected draw in " << lo << "..=" << hi;
            return lo;
        }
        const std::int32_t v = next.front();
        next.pop_front();
        return v;
    }
};

class RpgTest : public testing::Test {
protected:
    RpgTest() {
        write_messages("game/stat.msg");
        write_messages("game/skill.msg");
        write_messages("game/perk.msg");
    }

    void write_messages(std::string_view path) {
        data.dir().data_file(fmt::format("text/english/{}", path), test::MsgWriter().add(100, path).build());
    }

    Rpg& rpg() {
        if (!rpg_) {
            auto created = Rpg::create(*data.dir().file_system(), "english");
            if (!created) ADD_FAILURE() << created.error().message;
            rpg_.emplace(std::move(*created));
            rpg_->set_draw([this](std::int32_t lo, std::int32_t hi) { return draws(lo, hi); });
        }
        return *rpg_;
    }

    object::Objects& objects() {
        if (!table_) table_.emplace(200, 200, 3, data.frame_db(), data.proto_db());
        return *table_;
    }

    // A critter prototype with these base and bonus stats and skill points.
    ProtoId add_critter(std::uint32_t index, StatValues base, StatValues bonus = {},
                        std::initializer_list<std::pair<Skill, std::int32_t>> skills = {}) {
        auto pro = test::ProWriter::of_critter(index);
        set_stats(pro.critter.base_stats, base);
        set_stats(pro.critter.bonus_stats, bonus);
        for (const auto& [skill, points] : skills) pro.critter.skills[static_cast<std::size_t>(skill)] = points;
        return data.proto(pro);
    }

    // A critter made by the table with the rules, on the map.
    Handle create(ProtoId id) {
        const graphics::geometry::EPoint hex{0, {10, 10}};
        return objects().create(std::nullopt, data.load(id), hex, &rpg())->handle.value();
    }

    // The player, after its built-in prototype got these values.
    Handle create_player(StatValues base, StatValues bonus = {}) {
        {
            auto proto = data.proto_db()->dude()->borrow_mut();
            auto& record = std::get<asset::proto::Critter>(proto->sub);
            for (const auto& [stat, value] : base) record.base_stats[stat] = value;
            for (const auto& [stat, value] : bonus) record.bonus_stats[stat] = value;
        }
        return create(ProtoId::player());
    }

    std::int32_t stat(Handle h, Stat s) { return rpg().stat(s, *objects().get(h), objects()); }
    std::int32_t skill(Handle h, Skill s) { return rpg().skill(s, *objects().get(h), objects()); }

    // The prototype's stored numbers.
    asset::proto::Critter record(Handle h) {
        const auto proto = objects().get(h)->proto_ref();
        return std::get<asset::proto::Critter>((*proto)->sub);
    }

    test::GameData data;
    ScriptedDraw draws;

private:
    std::optional<Rpg> rpg_;
    std::optional<object::Objects> table_;
};

}  // namespace tessarin::game::rpg
