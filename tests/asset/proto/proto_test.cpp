/*
 * Tests read_proto on whole .pro records: a common header whose kind decides the layout that
 * follows. ProWriter builds byte images, and every_layout lists the exact length of each layout.
 * The tests check that each record reads exactly its bytes and that every shorter prefix ends with
 * unexpected_eof, except the older, shorter critter layout. They also cover invalid values with
 * their messages, the mapping of header and kind fields, scenery map exits, light-radius clamping
 * with a warning, and can_use and kind().
 */
#include "asset/proto/proto.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "support/log_capture.hpp"
#include "support/pro_writer.hpp"

namespace tessarin::asset::proto {
namespace {

using test::ProWriter;

// Returns the whole record, including the text_id kept apart from the proto.
io::Result<ProtoRecord> read_record(const std::vector<std::uint8_t>& bytes) {
    io::ByteReader r(bytes);
    return read_proto(r);
}

io::Result<ProtoRecord> read_record(const ProWriter& w) { return read_record(w.build()); }

struct SizeCase {
    const char* what;
    ProWriter writer;
    std::size_t size;
    // A prefix of exactly this length also parses, so the truncation loop skips it.
    std::optional<std::size_t> older_size{};  // a shorter record of the kind that reads too
};

// The tile and misc layouts are the bare 28-byte header. Critters have a 416-byte layout and an
// older 412-byte one.
std::vector<SizeCase> every_layout() {
    return {
        {"armor", ProWriter::of_item(ItemKind::Armor), 129},
        {"container", ProWriter::of_item(ItemKind::Container), 65},
        {"drug", ProWriter::of_item(ItemKind::Drug), 125},
        {"weapon", ProWriter::of_item(ItemKind::Weapon), 122},
        {"ammo", ProWriter::of_item(ItemKind::Ammo), 81},
        {"misc item", ProWriter::of_item(ItemKind::Misc), 69},
        {"key", ProWriter::of_item(ItemKind::Key), 61},
        {"critter", ProWriter::of_critter(), 416, 412},
        {"door", ProWriter::of_scenery(SceneryKind::Door), 49},
        {"stairs", ProWriter::of_scenery(SceneryKind::Stairs), 49},
        {"elevator", ProWriter::of_scenery(SceneryKind::Elevator), 49},
        {"ladder down", ProWriter::of_scenery(SceneryKind::LadderDown), 45},
        {"ladder up", ProWriter::of_scenery(SceneryKind::LadderUp), 45},
        {"scenery misc", ProWriter::of_scenery(SceneryKind::Misc), 45},
        {"wall", ProWriter::of_wall(), 36},
        {"tile", ProWriter::of_tile(), 28},
        {"misc", ProWriter::of_misc(), 28},
    };
}

TEST(ReadProto, EveryLayoutReadsItsBytesAndFailsCutShort) {
    for (const SizeCase& c : every_layout()) {
        std::vector<std::uint8_t> bytes = c.writer.build();
        ASSERT_EQ(bytes.size(), c.size) << c.what;
        auto whole = read_record(bytes);
        ASSERT_TRUE(whole) << c.what << ": " << whole.error().message;
        EXPECT_EQ(whole->proto.id.value(), c.writer.id);
        // Extra bytes after the record do not fail the read, so a reader may hold more than one
        // record.
        bytes.push_back(0xAB);  // anything after the record is ignored
        EXPECT_TRUE(read_record(bytes)) << c.what;
        bytes.pop_back();
        // Tries every prefix from empty to one byte short. An unset older_size never equals n, so
        // no length is skipped for it.
        for (std::size_t n = 0; n < bytes.size(); ++n) {
            if (n == c.older_size) continue;
            auto cut = read_record(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + n));
            ASSERT_FALSE(cut) << c.what << " cut at " << n;
            EXPECT_EQ(cut.error(), io::Error::unexpected_eof()) << c.what << " cut at " << n;
        }
    }
}

// The older critter record ends after the kill type; a file cut anywhere else stays short.
TEST(ReadProto, OlderCritterRecordReadsWithDamageTypeOfCodeZero) {
    ProWriter w = ProWriter::of_critter();
    // Kill kind 18 is the largest valid value, and 100001 is the special code read as Poison.
    w.critter.kill_kind = 18;
    w.critter.damage_kind = 100001;
    const std::vector<std::uint8_t> full = w.build();
    ASSERT_EQ(full.size(), 416u);
    // At 412 bytes the final 4-byte damage field is absent and reads as code 0, Melee. A partial
    // field at 413 or 415 bytes is cut short.
    const struct {
        std::size_t size;
        std::optional<DamageKind> damage;  // none: an unexpected end of file
    } cases[] = {
        {412, DamageKind::Melee},
        {413, std::nullopt},
        {415, std::nullopt},
        {416, DamageKind::Poison},
    };
    for (const auto& c : cases) {
        auto r = read_record(std::vector<std::uint8_t>(full.begin(), full.begin() + c.size));
        if (!c.damage) {
            ASSERT_FALSE(r) << c.size;
            EXPECT_EQ(r.error(), io::Error::unexpected_eof()) << c.size;
            continue;
        }
        ASSERT_TRUE(r) << c.size << ": " << r.error().message;
        const Critter& critter = std::get<Critter>(r->proto.sub);
        EXPECT_EQ(critter.damage_kind, *c.damage) << c.size;
        EXPECT_EQ(critter.kill_kind, KillKind::BigBadBoss) << c.size;
    }
}

TEST(ReadProto, InvalidValues) {
    struct Case {
        ProWriter writer;
        std::function<void(ProWriter&)> change;
        std::string error;
    };
    // Kind 6 is a well-formed PID of a kind no reader handles. The critter, scenery and material
    // limits sit just above the largest accepted values: body kind 3, kill kind 19, scenery kind 6
    // and material 8. Damage kinds 7 and 99999 both fail, while the special code 100001 elsewhere
    // passes.
    const Case cases[] = {
        {ProWriter::of_misc(), [](ProWriter& w) { w.id = 0x0B000000; }, "malformed PID: b000000"},
        {ProWriter::of_misc(), [](ProWriter& w) { w.fid = 0x0B000001; }, "malformed FID: b000001"},
        {ProWriter::of_misc(), [](ProWriter& w) { w.id = 0x06000001; }, "unsupported proto kind"},
        {ProWriter::of_wall(), [](ProWriter& w) { w.script = 0x05000000; }, "malformed SID: 5000000"},
        {ProWriter::of_critter(), [](ProWriter& w) { w.critter.flags = 0x1; }, "invalid critter proto flags: 1"},
        {ProWriter::of_critter(), [](ProWriter& w) { w.critter.head_fid = 0x0C000000; }, "malformed FID: c000000"},
        {ProWriter::of_critter(), [](ProWriter& w) { w.critter.body_kind = 3; }, "invalid body kind in critter proto"},
        {ProWriter::of_critter(), [](ProWriter& w) { w.critter.kill_kind = 19; }, "invalid kill kind in critter proto"},
        {ProWriter::of_critter(), [](ProWriter& w) { w.critter.damage_kind = 7; }, "invalid damage kind in critter proto"},
        {ProWriter::of_critter(), [](ProWriter& w) { w.critter.damage_kind = 99999; }, "invalid damage kind in critter proto"},
        {ProWriter::of_scenery(SceneryKind::Misc), [](ProWriter& w) { w.scenery.kind = 6; }, "invalid scenery kind"},
        {ProWriter::of_scenery(SceneryKind::Misc), [](ProWriter& w) { w.scenery.material = 8; }, "invalid material"},
        {ProWriter::of_scenery(SceneryKind::Door), [](ProWriter& w) { w.scenery.door_flags = 0x2; }, "invalid door flags: 2"},
        {ProWriter::of_scenery(SceneryKind::Stairs),
         [](ProWriter& w) {
             // A map code below the accepted range is rejected once a location is set.
             w.scenery.map_code = -3;
             w.scenery.location = 12345;
         },
         "invalid map exit: map=-3 location=12345"},
        {ProWriter::of_scenery(SceneryKind::LadderUp), [](ProWriter& w) { w.scenery.location = 0x18000000; },
         "invalid map exit location: 402653184"},
        {ProWriter::of_wall(), [](ProWriter& w) { w.wall_material = 8; }, "invalid wall material"},
        {ProWriter::of_tile(), [](ProWriter& w) { w.flags_ext = 8; }, "invalid sqr tile material"},
    };
    for (const Case& c : cases) {
        ProWriter w = c.writer;
        c.change(w);
        auto r = read_record(w);
        ASSERT_FALSE(r) << c.error;
        EXPECT_EQ(r.error(), io::Error::invalid_data(c.error));
    }
}

TEST(ReadProto, HeaderAndKindFields) {
    ProWriter critter = ProWriter::of_critter();
    critter.text_id = 300;
    critter.light_radius = 4;
    // 0x10000 is stored as read, with no scaling.
    critter.light_intensity = 0x10000;
    // 0x20000008 reads as exactly Flat and LightThru.
    critter.flags = 0x20000008;
    critter.flags_ext = 0x4000;
    critter.script = 0x04000007;
    critter.critter.flags = 0x7FE2;
    critter.critter.head_fid = 0x08000003;
    critter.critter.damage_kind = 100001;
    critter.critter.kill_kind = 18;
    critter.critter.body_kind = 2;
    // 35 stored base stats run from Strength (100) to Gender (134). The current hit points and
    // current radiation stats are not among them and stay 0.
    for (int i = 0; i < 35; ++i) critter.critter.base_stats[i] = 100 + i;
    // Index 17 in the skill array is Outdoorsman.
    critter.critter.skills[17] = -5;
    auto r = read_record(critter);
    ASSERT_TRUE(r) << r.error().message;
    const Proto& p = r->proto;
    EXPECT_EQ(r->text_id, 300u);
    EXPECT_EQ(p.light_radius, 4);
    EXPECT_EQ(p.light_intensity, 0x10000);
    EXPECT_EQ(p.flags, Flags({Flag::Flat, Flag::LightThru}));
    EXPECT_EQ(p.flags_ext, FlagExts(FlagExt::CanTalk));
    ASSERT_TRUE(p.script);
    EXPECT_EQ(p.script->value(), 0x04000007u);
    const Critter& c = std::get<Critter>(p.sub);
    EXPECT_EQ(c.flags.bits(), 0x7FE2u);
    EXPECT_EQ(c.head_fid->value(), 0x08000003u);
    EXPECT_EQ(c.damage_kind, DamageKind::Poison);
    EXPECT_EQ(c.kill_kind, KillKind::BigBadBoss);
    EXPECT_EQ(c.body_kind, BodyKind::Robotic);
    EXPECT_EQ(c.base_stats[Stat::Strength], 100);
    EXPECT_EQ(c.base_stats[Stat::Gender], 134);
    EXPECT_EQ(c.base_stats[Stat::CurrentHitPoints], 0);
    EXPECT_EQ(c.base_stats[Stat::CurrentRad], 0);
    EXPECT_EQ(c.skills[Skill::Outdoorsman], -5);

    ProWriter tile = ProWriter::of_tile();
    // A tile's material is carried in its extended-flags word, so 7 reads as Leather and leaves
    // the proto's extended flags empty.
    tile.flags_ext = 7;
    const Proto t = read_record(tile)->proto;
    EXPECT_EQ(std::get<SqrTile>(t.sub).material, Material::Leather);
    EXPECT_TRUE(t.flags_ext.empty());
    EXPECT_EQ(t.script, std::nullopt);  // tiles have no script word

    ProWriter wall = ProWriter::of_wall();
    wall.wall_material = 5;
    EXPECT_EQ(std::get<Wall>(read_record(wall)->proto.sub).material, Material::Stone);
    EXPECT_EQ(read_record(wall)->proto.script, std::nullopt);  // a negative script word
}

TEST(ReadProto, SceneryExits) {
    using map::ExitTarget;
    using map::MapExit;
    ProWriter stairs = ProWriter::of_scenery(SceneryKind::Stairs);
    // Without a location there is no exit, and the invalid map code is not checked.
    stairs.scenery.map_code = -3;  // not looked at without a location
    EXPECT_EQ(std::get<Scenery>(read_record(stairs)->proto.sub).sub, ScenerySub(Stairs{}));
    stairs.scenery.map_code = 4;
    // The test expects this word to read as target map 4, and for the ladder below as elevation 1,
    // point (54, 61) and direction SE.
    stairs.scenery.location = 12345 | 2u << 26 | 1u << 29;
    const auto s = std::get<Stairs>(std::get<Scenery>(read_record(stairs)->proto.sub).sub);
    ASSERT_TRUE(s.exit);
    EXPECT_EQ(s.exit->map, ExitTarget{ExitTarget::Map{4}});

    ProWriter ladder = ProWriter::of_scenery(SceneryKind::LadderDown);
    ladder.scenery.location = 12345 | 2u << 26 | 1u << 29;
    const Proto lp = read_record(ladder)->proto;
    const auto l = std::get<Ladder>(std::get<Scenery>(lp.sub).sub);
    EXPECT_EQ(l.kind, LadderKind::Down);
    // With the writer's default map code, the ladder's exit targets the current map.
    EXPECT_EQ(l.exit, (MapExit{ExitTarget{ExitTarget::CurrentMap{}}, {1, {54, 61}}, graphics::geometry::Direction::SE}));
    EXPECT_EQ(lp.kind(), ExactEntityKind(SceneryKind::LadderDown));

    ProWriter door = ProWriter::of_scenery(SceneryKind::Door);
    // 0x6000001 reads as Open, Locked and Jammed. The key ID may be negative.
    door.scenery.door_flags = 0x6000001;
    door.scenery.key_id = -9;
    EXPECT_EQ(std::get<Scenery>(read_record(door)->proto.sub).sub, ScenerySub(Door{DoorFlags({DoorFlag::Open, DoorFlag::Locked, DoorFlag::Jammed}), -9}));
}

TEST(ReadProto, LightRadiusIsClampedWithAWarning) {
    // The radius is clamped to 0..8. Each clamp logs exactly one warning, and an in-range value
    // logs none.
    for (const auto& [stored, used] : {std::pair{9, 8}, std::pair{-1, 0}, std::pair{8, 8}}) {
        // Created inside the loop, so each case counts only its own warnings.
        test::LogCapture capture("tessarin::asset::proto=warn");
        ProWriter w = ProWriter::of_misc();
        w.light_radius = stored;
        EXPECT_EQ(read_record(w)->proto.light_radius, used);
        EXPECT_EQ(capture.lines().size(), stored == used ? 0u : 1u) << stored;
    }
}

TEST(Proto, CanUseAndKind) {
    struct Case {
        ProWriter writer;
        std::uint32_t flags_ext;
        bool can_use;
        ExactEntityKind kind;
    };
    // 0x1000 in the extended flags makes walls and weapons usable, and drugs are usable without
    // it. Doors, keys, elevators (even with 0x800), critters, misc and tiles are not.
    const Case cases[] = {
        {ProWriter::of_wall(), 0x1000, true, ExactEntityKind(EntityKind::Wall)},
        {ProWriter::of_scenery(SceneryKind::Door), 0, false, SceneryKind::Door},
        {ProWriter::of_scenery(SceneryKind::Elevator), 0, false, SceneryKind::Elevator},
        {ProWriter::of_scenery(SceneryKind::Elevator), 0x800, false, SceneryKind::Elevator},
        {ProWriter::of_item(ItemKind::Drug), 0, true, ItemKind::Drug},
        {ProWriter::of_item(ItemKind::Key), 0, false, ItemKind::Key},
        {ProWriter::of_item(ItemKind::Weapon), 0x1000, true, ItemKind::Weapon},
        {ProWriter::of_critter(), 0, false, ExactEntityKind(EntityKind::Critter)},
        {ProWriter::of_misc(), 0, false, ExactEntityKind(EntityKind::Misc)},
        {ProWriter::of_tile(), 0, false, ExactEntityKind(EntityKind::SqrTile)},
    };
    for (const Case& c : cases) {
        ProWriter w = c.writer;
        w.flags_ext = c.flags_ext;
        const Proto p = read_record(w)->proto;
        EXPECT_EQ(p.can_use(), c.can_use) << fmt::format("{}", p.kind());
        EXPECT_EQ(p.kind(), c.kind);
    }
}

}  // namespace
}  // namespace tessarin::asset::proto
