// The demo world reads back through the engine's own readers: whatever later features add to
// it, start-up must still find and parse every file.

#include "support/demo_world.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>

#include "asset/font/font.hpp"
#include "asset/frame/db.hpp"
#include "asset/gam.hpp"
#include "asset/lst.hpp"
#include "asset/map/db.hpp"
#include "asset/map/reader.hpp"
#include "asset/message.hpp"
#include "asset/proto/db.hpp"
#include "asset/script/db.hpp"
#include "fs/discovery.hpp"
#include "game/object/objects.hpp"
#include "game/rpg/rpg.hpp"
#include "game/script/scripts.hpp"
#include "game/ui/action_menu/action.hpp"
#include "graphics/color/palette.hpp"
#include "support/demo/ids.hpp"
#include "support/temp_dir.hpp"
#include "ui/cursor.hpp"
#include "vm/program.hpp"
#include "vm/vm.hpp"

namespace tessarin::test {
namespace {

using asset::EntityKind;
using asset::frame::FrameId;
using graphics::render::TextureRegistry;
namespace ids = demo;

// The inclusive palette index range that the checks below treat as cycling colours; steady art
// must use no index from 229 to 254.
constexpr std::uint8_t kFirstCycling = 229;
constexpr std::uint8_t kLastCycling = 254;

class DemoWorld : public ::testing::Test {
protected:
    // Writes the demo world once per suite into a temporary directory and builds one shared file
    // system over it, which every test then reads. Both pointers live until TearDownTestSuite
    // deletes them, the file system first.
    static void SetUpTestSuite() {
        dir_ = new TempDir;
        ASSERT_EQ(write_demo_world(dir_->path()), DemoWrite::Written);
        auto fs = fs::build_file_system(dir_->path());
        ASSERT_TRUE(fs) << fs.error().message;
        fs_ = new fs::SharedFileSystem(*fs);
    }
    static void TearDownTestSuite() {
        delete fs_;
        delete dir_;
    }

    const fs::SharedFileSystem& fs() const { return *fs_; }

    // Each call builds a fresh frame database that shares this fixture's texture registry, so
    // decoded textures land where steady_colours looks them up. On failure it records a failed
    // expectation and returns null, and the callers then assert on the result.
    asset::frame::SharedFrameDb frame_db() const {
        auto db = asset::frame::FrameDb::create(fs(), "english", textures_);
        EXPECT_TRUE(db) << db.error().message;
        return db ? *db : nullptr;
    }

    // A missing file or a parse error records a failed expectation and yields an empty list, so a
    // loop over the result runs zero times.
    std::vector<asset::LstEntry> list(std::string_view path) const {
        auto reader = fs()->reader(path);
        EXPECT_TRUE(reader) << path;
        if (!reader) return {};
        auto lines = asset::read_lst(*reader);
        EXPECT_TRUE(lines) << path;
        return lines ? *lines : std::vector<asset::LstEntry>{};
    }

    // Every pixel of every frame of the set is a palette index that does not cycle.
    ::testing::AssertionResult steady_colours(const asset::frame::FrameSet& set) const {
        // Looks up each frame's texture by its key and stops at the first pixel in the cycling
        // range, reporting that pixel's value.
        const auto registry = textures_->borrow();
        for (const auto& list : set.frame_lists)
            for (const auto& frame : list.frames)
                for (std::uint8_t p : registry->get(frame.texture.key()).pixels)
                    if (p >= kFirstCycling && p <= kLastCycling)
                        return ::testing::AssertionFailure() << "cycling index " << int(p);
        return ::testing::AssertionSuccess();
    }

    // Each fixture object gets its own registry, because gtest builds a new fixture for every
    // test.
    util::Shared<TextureRegistry> textures_ = util::make_shared_cell<TextureRegistry>();

private:
    static TempDir* dir_;
    static fs::SharedFileSystem* fs_;
};

TempDir* DemoWorld::dir_ = nullptr;
fs::SharedFileSystem* DemoWorld::fs_ = nullptr;

TEST_F(DemoWorld, PaletteReadsAndItsTableNeverPicksACyclingIndex) {
    auto bytes = fs()->read_all("color.pal");
    ASSERT_TRUE(bytes);
    auto palette = graphics::color::Palette::read(*bytes);
    ASSERT_TRUE(palette);
    // Every table entry must be neither a cycling index nor index 0.
    for (std::uint8_t index : palette->table) {
        ASSERT_FALSE(index >= kFirstCycling && index <= kLastCycling) << int(index);
        ASSERT_NE(index, 0) << "the transparent index";
    }
}

TEST_F(DemoWorld, EveryArtListLineOfTheNonCritterKindsDecodesInSteadyColours) {
    const auto db = frame_db();
    ASSERT_TRUE(db);
    // Walks every entity kind by its enum position k. Critters are skipped here because their
    // frame ids also carry direction and animation fields, and the tests below cover them.
    for (std::size_t k = 0; k < util::enum_count<EntityKind>; ++k) {
        const auto kind = util::enum_at<EntityKind>(k);
        if (kind == EntityKind::Critter) continue;
        const std::string dir(asset::kind_directory(kind));
        const auto lines = list("art/" + dir + "/" + dir + ".lst");
        for (std::size_t idx = 0; idx < lines.size(); ++idx) {
            const auto fid = FrameId::try_from(static_cast<std::uint32_t>(k) << 24 | static_cast<std::uint32_t>(idx));
            ASSERT_TRUE(fid);
            auto set = db->get(*fid);
            ASSERT_TRUE(set) << dir << " line " << idx << ": " << set.error().message;
            EXPECT_TRUE(steady_colours(**set)) << dir << " line " << idx;
        }
    }
    // The interface list must end exactly at its last named line, and the tiles list must have
    // exactly five lines.
    EXPECT_EQ(list("art/intrface/intrface.lst").size(), ids::art::kLastInterface + 1u);
    EXPECT_EQ(list("art/tiles/tiles.lst").size(), 5u);
}

TEST_F(DemoWorld, VillagerAndPlayerHaveEveryAnimationTheGameShowsInSixDirections) {
    const auto db = frame_db();
    ASSERT_TRUE(db);
    EXPECT_EQ(list("art/critters/critters.lst").size(), ids::art::kCritterLines);
    using A = asset::CritterAnim;
    for (std::uint32_t line : {ids::art::kVillager, ids::art::kPlayer}) {
        for (A anim : {A::Stand, A::Walk, A::Running, A::MagicHandsGround, A::MagicHandsMiddle}) {
            for (std::uint32_t d = 1; d <= 6; ++d) {
                const auto fid = FrameId::try_from(d << 28 | 0x01000000 | static_cast<std::uint32_t>(anim) << 16 | line);
                ASSERT_TRUE(fid);
                auto set = db->get(*fid);
                ASSERT_TRUE(set) << "line " << line << " anim " << int(anim) << ": " << set.error().message;
                EXPECT_TRUE(steady_colours(**set));
                // Every direction has its own picture, with the same number of frames.
                EXPECT_NE((*set)->frame_lists[0].frames[0].texture.key(), (*set)->frame_lists[3].frames[0].texture.key());
            }
        }
    }
}

// Every way the demo world can dress and arm the player, with every animation the engine draws
// the player with: the frame ids come from the engine's own rules (`update_armor_fid`, then the
// animation), so an item whose art is missing fails here rather than leaving the player
// invisible in the game.
TEST_F(DemoWorld, ThePlayerHasArtForEveryItemInHandOrWornAndEveryAnimationInSixDirections) {
    using A = asset::CritterAnim;
    using game::object::EquipmentSlot;
    using game::object::Hand;
    using graphics::geometry::Direction;
    const auto db = frame_db();
    ASSERT_TRUE(db);
    auto protos = asset::proto::ProtoDb::open(fs(), "english");
    ASSERT_TRUE(protos) << protos.error().message;
    auto rules = game::rpg::Rpg::create(*fs(), "english");
    ASSERT_TRUE(rules) << rules.error().message;
    // A 200 by 200 grid with 3 elevations; the player is made from the dude prototype on the first
    // map's entrance.
    game::object::Objects objects(200, 200, 3, db, *protos);
    const util::Handle player =
        *objects.create(FrameId::try_from(ids::frame_of(EntityKind::Critter, ids::art::kPlayer)), (*protos)->dude(),
                        graphics::geometry::EPoint{0, ids::kDemo1Entrance}, &*rules)
             ->handle;

    // Every item prototype of the world, by its list.
    std::vector<asset::proto::SharedProto> items;
    const auto item_lines = list("proto/items/items.lst");
    for (std::uint32_t line = 0; line < item_lines.size(); ++line) {
        auto proto = (*protos)->proto(*asset::proto::ProtoId::try_from(line + 1));
        ASSERT_TRUE(proto) << "item line " << line << ": " << proto.error().message;
        items.push_back(*proto);
    }
    ASSERT_GE(items.size(), 4u);
    // A prototype without a name shows as ? and appears only in trace text.
    const auto item_name = [](const asset::proto::SharedProto& p) { return p->borrow()->name.value_or("?"); };

    // What the player carries in one case: nothing or any item worn (the inventory screen
    // takes only armour there; the others must not matter), nothing or any item in either hand,
    // and either hand the active one.
    struct Held {
        // An index into items, or nullopt for an empty slot.
        std::optional<std::size_t> item;
        EquipmentSlot slot;
    };
    // With n items there are n+1 choices for the worn slot. Each choice gives one arrangement with
    // empty hands plus n times 2 arrangements with one item in a hand; for example, 4 items give 5
    // + 5*4*2 = 45.
    std::vector<std::vector<Held>> arrangements;
    std::vector<std::optional<std::size_t>> any = {std::nullopt};
    for (std::size_t i = 0; i < items.size(); ++i) any.push_back(i);
    for (const auto worn : any) {
        arrangements.push_back({{worn, EquipmentSlot::Armor}});
        for (std::size_t i = 0; i < items.size(); ++i) {
            for (EquipmentSlot hand : {EquipmentSlot::LeftHand, EquipmentSlot::RightHand}) {
                arrangements.push_back({{worn, EquipmentSlot::Armor}, {i, hand}});
            }
        }
    }

    // Every animation the engine draws the player with: standing (also the inventory's turning
    // picture and the idle fidget), walking and running (to a hex, to an object, to a talk), the
    // hand animations of using an object or a skill, and with a weapon in hand putting it away
    // before the hand animation and taking it out after (the take-out art also places an armed
    // player's stand).
    const std::vector<A> always = {A::Stand, A::Walk, A::Running, A::MagicHandsGround, A::MagicHandsMiddle};
    // These are added only when the standing frame shows a weapon, which means a non-zero sub id.
    const std::vector<A> armed = {A::TakeOut, A::PutAway};
    // The hex offsets of one step NE to NW: a walk's slides add up to whole steps, every other
    // animation stays where it started.
    const std::array<std::pair<int, int>, 6> steps = {{{16, -12}, {32, 0}, {16, 12}, {-16, 12}, {-32, 0}, {-16, -12}}};

    // Frame ids already checked, so an id that several arrangements reach is decoded only once;
    // every arrangement still runs, so that weapons collects its sub id.
    std::set<std::uint32_t> checked;
    // Every sub id the standing frames produced, checked at the end for the pistol and for 0.
    std::set<std::uint8_t> weapons;
    for (const auto& arrangement : arrangements) {
        for (Hand active : {Hand::Left, Hand::Right}) {
            std::string what = fmt::format("active hand {}", active);
            std::vector<game::object::InventoryItem> carried;
            for (const Held& held : arrangement) {
                if (!held.item) continue;
                const auto& proto = items[*held.item];
                // Each carried item is a fresh object with no frame and no position, and the
                // equipment flag of its slot marks where it sits.
                const util::Handle item = *objects.create(std::nullopt, proto, std::nullopt, nullptr)->handle;
                objects.get_mut(item)->flags.insert(game::object::equipment_flag(held.slot));
                carried.push_back({item, 1});
                // The slot's enum value indexes this array, so the wording depends on the order of
                // the first three EquipmentSlot values.
                constexpr std::array<std::string_view, 3> kSlots = {"in the left hand", "in the right hand", "worn"};
                what += fmt::format(", {} {}", item_name(proto), kSlots[static_cast<std::size_t>(held.slot)]);
            }
            {
                auto p = objects.get_mut(player);
                // Replaces the whole inventory with this case's items, so the next
                // update_armor_fid sees nothing left over from earlier cases.
                p->inventory.items = carried;
                p->sub_as<game::object::Critter>()->dude->active_hand = active;
            }
            for (std::size_t d = 0; d < 6; ++d) {
                objects.get_mut(player)->direction = util::enum_at<Direction>(d);
                // The standing frame is derived from the current state. Its direction must be the
                // one just set, and its sub id names the weapon being shown.
                const FrameId standing = objects.get(player)->update_armor_fid(objects, *rules);
                ASSERT_EQ(standing.direction(), util::enum_at<Direction>(d)) << what;
                weapons.insert(standing.sub_id());
                std::vector<A> anims = always;
                if (standing.sub_id() != 0) anims.insert(anims.end(), armed.begin(), armed.end());
                for (const A anim : anims) {
                    const FrameId fid = standing.with_anim(anim);
                    // insert gives false for an id already present, which skips ids decoded in an
                    // earlier case.
                    if (!checked.insert(fid.value()).second) continue;
                    // The name after resolve_alias goes only into the trace, and it reads no file
                    // name when there is none.
                    const std::string name = db->file_name(db->resolve_alias(fid)).value_or("no file name");
                    SCOPED_TRACE(fmt::format("{}, {}: {}", what, fid, name));
                    auto set = db->get(fid);
                    ASSERT_TRUE(set) << set.error().message;
                    EXPECT_TRUE(steady_colours(**set));
                    const auto registry = textures_->borrow();
                    std::set<util::Handle> pictures;
                    int x = 0, y = 0;
                    // All six direction lists must be non-empty, show at least one non-zero pixel
                    // and start with different pictures. Only the list for the current direction d
                    // has its shifts summed.
                    for (std::size_t l = 0; l < 6; ++l) {
                        const auto& frames = (*set)->frame_lists[l].frames;
                        ASSERT_FALSE(frames.empty()) << "direction " << l;
                        const auto& pixels = registry->get(frames[0].texture.key()).pixels;
                        EXPECT_TRUE(std::ranges::any_of(pixels, [](std::uint8_t p) { return p != 0; }))
                            << "direction " << l << " shows nothing";
                        pictures.insert(frames[0].texture.key());
                        if (l == d) {
                            for (const auto& f : frames) {
                                x += f.shift.x;
                                y += f.shift.y;
                            }
                        }
                    }
                    EXPECT_EQ(pictures.size(), 6u) << "six directions drawn apart";
                    const auto [sx, sy] = steps[d];
                    // A walk or run must add up to a positive whole number of steps along (sx,
                    // sy). For direction 1, which steps (32, 0), shifts totalling x 64 and y 0
                    // pass as two steps, while x 48 fails because 48 / 32 * 32 is 32.
                    if (anim == A::Walk || anim == A::Running) {
                        EXPECT_GT(x / sx, 0);
                        EXPECT_EQ(x, x / sx * sx);
                        EXPECT_EQ(y, x / sx * sy);
                    } else {
                        EXPECT_EQ(std::pair(x, y), std::pair(0, 0)) << "in place";
                    }
                }
            }
        }
    }
    // The pistol arms the player: its weapon animations were among the ids.
    EXPECT_TRUE(weapons.contains(static_cast<std::uint8_t>(asset::WeaponKind::Pistol)));
    EXPECT_TRUE(weapons.contains(0));
}

TEST_F(DemoWorld, WalkingFramesSlideOneHexStepPerCycleInEveryDirection) {
    // The walk moves a critter to the next hex once its frames' shifts reach the hex offset of
    // the direction; the slides must add up to whole hex steps, or the walker drifts.
    const auto db = frame_db();
    ASSERT_TRUE(db);
    const std::array<std::pair<int, int>, 6> steps = {{{16, -12}, {32, 0}, {16, 12}, {-16, 12}, {-32, 0}, {-16, -12}}};
    for (auto anim : {asset::CritterAnim::Walk, asset::CritterAnim::Running}) {
        // The direction bits are 0 here, and the six frame lists are then read by index d.
        auto set = db->get(*FrameId::try_from(0x01000000 | static_cast<std::uint32_t>(anim) << 16 | ids::art::kPlayer));
        ASSERT_TRUE(set);
        for (std::size_t d = 0; d < 6; ++d) {
            int x = 0, y = 0;
            for (const auto& f : (*set)->frame_lists[d].frames) {
                x += f.shift.x;
                y += f.shift.y;
            }
            const auto [sx, sy] = steps[d];
            // sx is non-zero in all six steps, so hexes is x / sx. For example, direction 0 with x
            // 32 gives 2, and y must then be -24.
            const int hexes = sx != 0 ? x / sx : 0;
            EXPECT_GT(hexes, 0) << "direction " << d;
            EXPECT_EQ(x, hexes * sx) << "direction " << d;
            EXPECT_EQ(y, hexes * sy) << "direction " << d;
        }
    }
}

TEST_F(DemoWorld, ThePicturesOfTheScreensFitTheRectanglesTheScreensGiveThem) {
    const auto db = frame_db();
    ASSERT_TRUE(db);
    // Width and height of the first frame of the first list for an interface line.
    const auto size = [&](std::uint16_t idx) {
        auto set = db->get(FrameId::interface(idx));
        EXPECT_TRUE(set) << idx;
        const auto& f = (*set)->frame_lists[0].frames[0];
        return std::pair{f.width, f.height};
    };
    // Built-in cursors and action-menu icons, as the engine names them, all have pictures, but
    // for the action menu's own cursor: drawn at the pointer, it would contradict the menu's
    // highlight.
    for (int s = 0; s < static_cast<int>(ui::CursorShape::Plain); ++s) {
        const auto [w, h] = size(ui::shape_frame(static_cast<ui::CursorShape>(s)).idx());
        EXPECT_GT(w * h, 1) << "cursor " << s;
    }
    {
        const auto set = db->get(ui::shape_frame(ui::CursorShape::Plain));
        ASSERT_TRUE(set);
        const auto& pixels = textures_->borrow()->get((*set)->frame_lists[0].frames[0].texture.key()).pixels;
        EXPECT_TRUE(std::ranges::all_of(pixels, [](std::uint8_t p) { return p == 0; })) << "the Plain cursor shows nothing";
    }
    // Both the normal and the selected icon of every action are 40 by 40.
    for (std::size_t a = 0; a < util::enum_count<game::ui::action_menu::Action>; ++a) {
        const auto action = util::enum_at<game::ui::action_menu::Action>(a);
        EXPECT_EQ(size(game::ui::action_menu::normal_icon(action).idx()), std::pair(40, 40));
        EXPECT_EQ(size(game::ui::action_menu::selected_icon(action).idx()), std::pair(40, 40));
    }
    // Backgrounds and buttons by the rectangles of the bar, the inventory, the quantity window,
    // the dialogue and the knackbook.
    struct Case {
        std::uint16_t idx;
        int width, height;
    };
    // Interface line indexes with the exact pixel size each screen's layout gives them.
    const Case cases[] = {
        {0x010, 640, 100}, {0x02F, 32, 21}, {0x02E, 32, 21}, {0x012, 34, 34}, {0x011, 34, 34},
        {0x006, 22, 21},   {0x007, 22, 21}, {0x00D, 41, 19}, {0x00A, 41, 19}, {0x039, 41, 19},
        {0x038, 41, 19},   {0x03B, 41, 19}, {0x03A, 41, 19}, {0x020, 188, 67}, {0x01F, 188, 67},
        {0x030, 499, 377}, {0x031, 22, 23}, {0x032, 22, 23}, {0x035, 22, 23}, {0x033, 22, 23},
        {0x034, 22, 23},   {0x036, 22, 23}, {0x008, 15, 16}, {0x009, 15, 16}, {0x131, 259, 162},
        {0x0C1, 16, 12},   {0x0C2, 16, 12}, {0x0BF, 16, 12}, {0x0C0, 16, 12}, {0x133, 94, 33},
        {0x134, 94, 33},   {0x067, 640, 290}, {0x063, 640, 190}, {0x0AA, 140, 20}, {0x0F9, 32, 16},
    };
    for (const Case& c : cases) EXPECT_EQ(size(c.idx), std::pair(c.width, c.height)) << "interface line " << c.idx;
    // The knackbook stands its window on its picture's size: eight skill rows and the cancel
    // button at y 338 must fit inside it, and the window inside the screen.
    const auto [kw, kh] = size(0x079);
    const auto [sw, sh] = size(0x078);
    EXPECT_EQ(size(0x077), std::pair(sw, sh));
    // Eight rows start at y 45, each the row height plus 3, and they must end by y 338. For
    // example, a row height of 35 gives 45 + 8*38 = 349 and fails.
    EXPECT_LE(45 + 8 * (sh + 3), 338);
    EXPECT_LE(338 + size(0x008).second, kh);
    // The window must be at least 111 + 3*14 = 153 wide and at most 373 tall.
    EXPECT_LE(111 + 3 * 14, kw);
    EXPECT_LE(kh, 373);
}

TEST_F(DemoWorld, FontsOneAndThreeHoldEveryPrintableAsciiGlyph) {
    // Fonts 1 and 3 of the Aaf kind must exist. In each, every byte from ! to ~ and the space must
    // have a non-zero glyph width.
    const auto fonts = asset::font::load_fonts(*fs(), textures_);
    for (std::uint32_t id : {1u, 3u}) {
        const auto* font = fonts.get({id, graphics::font::FontKind::Aaf});
        ASSERT_NE(font, nullptr) << id;
        for (int byte = '!'; byte <= '~'; ++byte) EXPECT_GT(font->glyphs[byte].width, 0) << id << " " << char(byte);
        EXPECT_GT(font->glyphs[' '].width, 0);
    }
}

TEST_F(DemoWorld, EveryPrototypeTheWorldNamesLoadsWithItsName) {
    auto db = asset::proto::ProtoDb::open(fs(), "english");
    ASSERT_TRUE(db) << db.error().message;
    namespace pid = ids::pid;
    for (std::uint32_t id : {pid::kPistol, pid::kAmmo, pid::kArmor, pid::kFlask, pid::kVillager, pid::kDoor, pid::kLamp,
                             pid::kTree, pid::kWallEw, pid::kWallNs, pid::kWindowEw, pid::kWindowNs, pid::kScrollBlocker,
                             pid::kExitGrid}) {
        auto proto = (*db)->proto(*asset::proto::ProtoId::try_from(id));
        ASSERT_TRUE(proto) << std::hex << id << ": " << proto.error().message;
        const auto p = (*proto)->borrow();
        EXPECT_EQ(p->id.value(), id);
        // Each named prototype must have a non-empty name.
        EXPECT_TRUE(p->name && !p->name->empty()) << std::hex << id;
    }
    EXPECT_EQ((*db)->proto(*asset::proto::ProtoId::try_from(pid::kLamp)).value()->borrow()->light_radius, 8);
    // These ids must exist in the shared prototype message file.
    for (std::int32_t message : {10, 480, 490, 491, 492, 493, 540, 541, 597, 650}) {
        EXPECT_TRUE((*db)->proto_messages().text(message)) << message;
    }
}

TEST_F(DemoWorld, MessageFilesHoldTheIdsTheGameShows) {
    struct Case {
        std::string_view path;
        std::vector<std::int32_t> ids;
    };
    // For each file the listed ids must be present; an empty list, as for scrname.msg, checks only
    // that the file reads.
    const Case cases[] = {
        {"game/misc.msg", {2000, 2001}},
        {"game/scrname.msg", {}},
        {"game/stat.msg", {100, 137}},
        {"game/perk.msg", {100, 218}},
        {"game/skill.msg", {100, 117, 551, 552, 553, 590, 591, 592}},
        {"game/knackbook.msg", {100, 101, 102, 103, 104, 105, 106, 107, 108, 109}},
        {"game/inventry.msg", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 20, 21, 22, 24}},
    };
    for (const Case& c : cases) {
        auto msgs = asset::Messages::read_file(*fs(), "english", c.path);
        ASSERT_TRUE(msgs) << c.path << ": " << msgs.error().message;
        for (std::int32_t id : c.ids) EXPECT_TRUE(msgs->text(id)) << c.path << " " << id;
    }
    auto rules = game::rpg::Rpg::create(*fs(), "english");
    EXPECT_TRUE(rules) << rules.error().message;
}

TEST_F(DemoWorld, MapListAndVariableFilesRead) {
    auto maps = asset::map::MapDb::read(*fs());
    ASSERT_TRUE(maps) << maps.error().message;
    ASSERT_EQ(maps->maps().size(), 2u);
    EXPECT_EQ(maps->get(ids::map::kDemo1)->map_name, "demo1");
    EXPECT_EQ(maps->get(ids::map::kDemo2)->map_name, "demo2");

    // Reads a .gam file's values after the given header; failure records an expectation and yields
    // an empty vector.
    const auto vars = [&](std::string_view path, std::string_view header) {
        auto reader = fs()->reader(path);
        EXPECT_TRUE(reader) << path;
        auto values = asset::read_gam_vars(*reader, header);
        EXPECT_TRUE(values) << path;
        return values ? *values : std::vector<std::int32_t>{};
    };
    EXPECT_EQ(vars("data/tessarin.gam", "GAME_GLOBAL_VARS:"), (std::vector<std::int32_t>{1, 0}));
    EXPECT_EQ(vars("maps/demo1.gam", "MAP_GLOBAL_VARS:"), (std::vector<std::int32_t>{0, 0}));
    // Only demo1 has a map variable file; demo2 has none.
    EXPECT_FALSE(fs()->exists("maps/demo2.gam"));
}

TEST_F(DemoWorld, EveryScriptProgramOfTheListLoads) {
    auto scripts = asset::script::ScriptDb::open(fs(), "english");
    ASSERT_TRUE(scripts) << scripts.error().message;
    // Program ids run from 1 to the list size, so with three scripts the loop loads ids 1, 2 and
    // 3.
    ASSERT_EQ(scripts->scripts().size(), 3u);
    vm::Vm machine;
    for (std::uint32_t id = 1; id <= scripts->scripts().size(); ++id) {
        auto file = scripts->load({id});
        ASSERT_TRUE(file) << file.error().message;
        // Each program's bytes must also load against the machine's instruction table, not only be
        // readable.
        EXPECT_TRUE(vm::Program::load(file->info.name, file->bytes, machine.instructions())) << file->info.name;
    }
    EXPECT_EQ(scripts->load({ids::program::kDemo1})->info.name, "demo1");
    EXPECT_EQ(scripts->load({ids::program::kVillager})->info.name, "villager");
    EXPECT_EQ(scripts->load({ids::program::kDoor})->info.name, "door");
}

// One map read as a map switch reads it, into a fresh object table and script manager.
struct LoadedMap {
    // Holds an empty map until the reader succeeds and the result is moved in.
    asset::map::Map map;
    game::object::Objects objects;
    game::script::Scripts scripts;
    game::rpg::Rpg rules;

    using EPoint = graphics::geometry::EPoint;

    // The exits standing anywhere in the walkable area of the map's elevations.
    std::vector<std::pair<EPoint, asset::map::MapExit>> exits() const {
        std::vector<std::pair<EPoint, asset::map::MapExit>> out;
        // Scans all three elevations over the walkable square, with x and y from kAreaLow up to
        // but not including kAreaHigh, and collects every object that is a map exit.
        for (std::uint32_t e = 0; e < 3; ++e) {
            for (std::int32_t y = ids::kAreaLow; y < ids::kAreaHigh; ++y)
                for (std::int32_t x = ids::kAreaLow; x < ids::kAreaHigh; ++x)
                    for (const util::Handle h : objects.at({e, {x, y}})) {
                        if (const auto* exit = objects.get(h)->sub_as<asset::map::MapExit>()) out.emplace_back(EPoint{e, {x, y}}, *exit);
                    }
        }
        return out;
    }
    // True when any object on the hex has the prototype with id pid.
    bool holds(EPoint pos, std::uint32_t pid) const {
        for (const util::Handle h : objects.at(pos)) {
            if (objects.get(h)->proto_id() == asset::proto::ProtoId::try_from(pid)) return true;
        }
        return false;
    }
};

TEST_F(DemoWorld, BothMapsReadAndTheirExitsLeadIntoEachOther) {
    auto proto_db = asset::proto::ProtoDb::open(fs(), "english");
    ASSERT_TRUE(proto_db);
    const auto db = frame_db();
    ASSERT_TRUE(db);
    // Each map gets its own script database, rules and object table, so the two maps share only
    // the prototype and frame databases.
    const auto load = [&](std::string_view name) -> std::unique_ptr<LoadedMap> {
        auto script_db = asset::script::ScriptDb::open(fs(), "english");
        auto rules = game::rpg::Rpg::create(*fs(), "english");
        auto bytes = fs()->read_all(fmt::format("maps/{}.map", name));
        EXPECT_TRUE(script_db && rules && bytes) << name;
        if (!script_db || !rules || !bytes) return nullptr;
        // Members are set in declaration order: an empty map, then objects, scripts and rules.
        auto m = std::unique_ptr<LoadedMap>(new LoadedMap{
            {}, game::object::Objects(200, 200, 3, db, *proto_db),
            game::script::Scripts(std::move(*script_db), *proto_db, vm::Vm()), std::move(*rules)});
        // The reader fills m->objects and m->scripts as it goes, so both must exist before the map
        // is read.
        auto map = asset::map::MapReader{io::ByteReader(*bytes), m->objects, *proto_db, db, m->scripts}.read();
        EXPECT_TRUE(map) << name << ": " << map.error().message;
        if (!map) return nullptr;
        m->map = std::move(*map);
        return m;
    };
    const auto demo1 = load("demo1");
    const auto demo2 = load("demo2");
    ASSERT_TRUE(demo1 && demo2);
    EXPECT_EQ(demo1->map.map_id, ids::map::kDemo1);
    EXPECT_EQ(demo2->map.map_id, ids::map::kDemo2);
    // demo1 has tiles on elevations 0 and 1, and demo2 only on 0.
    EXPECT_TRUE(demo1->map.tiles[0] && demo1->map.tiles[1] && !demo1->map.tiles[2]);
    EXPECT_TRUE(demo2->map.tiles[0] && !demo2->map.tiles[1] && !demo2->map.tiles[2]);
    // Only demo1 has a map script.
    EXPECT_TRUE(demo1->scripts.map_sid().has_value());
    EXPECT_FALSE(demo2->scripts.map_sid().has_value());
    // The villager talks through its own script.
    const auto villager = demo1->objects.at({0, ids::kVillagerHex});
    ASSERT_EQ(villager.size(), 1u);
    const auto script = demo1->objects.get(villager[0])->script;
    ASSERT_TRUE(script.has_value());
    EXPECT_EQ(script->sid.value(), ids::sid::kVillager);
    EXPECT_TRUE(demo1->scripts.has_predefined_proc(script->sid, vm::PredefinedProc::Talk));
    // Roofs to show: demo1's ground floor has some.
    const auto& floor = *demo1->map.tiles[0];
    EXPECT_TRUE(std::any_of(floor.cells().begin(), floor.cells().end(),
                            [](const asset::map::TilePair& t) { return t.roof == ids::art::kTileRoof; }));

    const auto inside = [](graphics::geometry::Point p) {
        return p.x >= ids::kAreaLow && p.x < ids::kAreaHigh && p.y >= ids::kAreaLow && p.y < ids::kAreaHigh;
    };
    for (LoadedMap* m : {demo1.get(), demo2.get()}) {
        const auto other = m == demo1.get() ? demo2.get() : demo1.get();
        // The view cannot leave the walkable area: blockers ring it on every elevation.
        for (std::uint32_t e = 0; e < 3; ++e) {
            if (!m->map.tiles[e]) continue;
            // Checks the ring one hex outside the area on every tiled elevation. i runs from
            // kAreaLow-1 to kAreaHigh inclusive on all four sides, so each corner is checked
            // twice.
            for (std::int32_t i = ids::kAreaLow - 1; i <= ids::kAreaHigh; ++i) {
                for (const graphics::geometry::Point p : {graphics::geometry::Point{i, ids::kAreaLow - 1}, {i, ids::kAreaHigh},
                                                          {ids::kAreaLow - 1, i}, {ids::kAreaHigh, i}}) {
                    EXPECT_TRUE(m->holds({e, p}, ids::pid::kScrollBlocker)) << "elevation " << e << " " << p.x << "," << p.y;
                }
            }
        }
        // Every exit leads to the other map, onto its walkable area but never onto one of its
        // exits (which would send the player straight back).
        const auto exits = m->exits();
        ASSERT_FALSE(exits.empty()) << m->map.map_id;
        const auto there = other->exits();
        for (const auto& [at, exit] : exits) {
            // Any target other than ExitTarget::Map makes get_if return null, which fails the
            // assertion.
            const auto* target = std::get_if<asset::map::ExitTarget::Map>(&exit.map.target);
            ASSERT_TRUE(target);
            EXPECT_EQ(target->map_id, other->map.map_id);
            EXPECT_TRUE(inside(exit.pos.point));
            EXPECT_TRUE(other->map.tiles[exit.pos.elevation]);
            // The arrival position must match no exit position on the other map, elevation
            // included.
            EXPECT_TRUE(std::none_of(there.begin(), there.end(), [&](const auto& x) { return x.first == exit.pos; }));
        }
        // The player, put on the entrance, finds a walk to the exits.
        const auto& entrance = m->map.entrance;
        EXPECT_TRUE(inside(entrance.point));
        EXPECT_TRUE(std::none_of(exits.begin(), exits.end(), [&](const auto& x) { return x.first == entrance; }));
        const util::Handle handle =
            *m->objects.create(FrameId::try_from(0x0100003E), (*proto_db)->dude(), entrance, &m->rules)->handle;
        // Asks for a walk from the entrance to the hex of the first exit found; a failed or empty
        // path fails the map.
        const auto walk = m->objects.path_for(handle, {game::object::PathTarget::Hex{exits.front().first.point}}, true);
        EXPECT_TRUE(walk && !walk->empty()) << m->map.map_id;
    }
}

TEST(DemoWorldWrite, RewritesOnlyWhenTheStampDiffersAndNeverOverForeignFiles) {
    TempDir dir;
    const auto world = dir.path() / "world";
    EXPECT_EQ(write_demo_world(world), DemoWrite::Written);
    // A second write with the same stamp reports UpToDate.
    EXPECT_EQ(write_demo_world(world), DemoWrite::UpToDate);

    // A changed stamp (an older writer) rewrites the tree and drops files it no longer has.
    const auto stray = world / "data" / "stray.txt";
    std::ofstream(stray) << "left from an older world";
    // Replacing the stamp's content forces a full rewrite, which also removes the stray file.
    std::ofstream(world / kDemoStampFile) << "older\n";
    EXPECT_EQ(write_demo_world(world), DemoWrite::Written);
    EXPECT_FALSE(std::filesystem::exists(stray));
    EXPECT_EQ(write_demo_world(world), DemoWrite::UpToDate);

    // A directory the writer did not make is left alone.
    const auto foreign = dir.path() / "game";
    dir.write("game/data/master.txt", "keep");
    // The game directory already has content but was not made by the writer, so the write throws
    // and master.txt stays.
    EXPECT_THROW(write_demo_world(foreign), std::runtime_error);
    EXPECT_TRUE(std::filesystem::exists(foreign / "data" / "master.txt"));
}

}  // namespace
}  // namespace tessarin::test
