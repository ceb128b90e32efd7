#pragma once

// A world over real databases: art, prototypes and script names are added first, then the first
// use of `world()` opens the databases and creates the world at time T0. Its one font (key 0)
// has 4 x 6 blocks for 'a' to 'z', one pixel apart, 7 pixels a line.

#include <gtest/gtest.h>

#include <chrono>
#include <optional>

#include "game/object/fixture.hpp"
#include "game/world/world.hpp"
#include "support/font_builder.hpp"
#include "support/frm_writer.hpp"
#include "support/game_data.hpp"
#include "support/memory_reader.hpp"
#include "support/text_formats.hpp"

namespace tessarin::game::world {

using asset::EntityKind;
using asset::Flag;
using asset::Flags;
using asset::frame::FrameId;
using asset::map::TileGrid;
using asset::map::TilePair;
using graphics::geometry::EPoint;
using graphics::geometry::Point;
using graphics::geometry::Rect;
using object::Object;
using util::Handle;

inline constexpr graphics::font::FontKey kFont{0, graphics::font::FontKind::Fon};
inline constexpr std::uint32_t kFull = 0x10000;
inline const Instant kT0 = Instant{} + std::chrono::hours(1);

// A w x h frame of one texel value in every direction.
inline test::FrmWriter solid(std::int16_t w, std::int16_t h, std::uint8_t texel = 1) {
    test::FrmWriter frm;
    frm.block({test::solid_frame(w, h, texel)});
    return frm;
}

inline graphics::font::SharedFonts block_fonts(const util::Shared<graphics::render::TextureRegistry>& textures) {
    auto fonts = std::make_shared<graphics::font::Fonts>();
    fonts->insert(kFont, test::FontBuilder(textures, 6, 1, 0).blocks('a', 'z', 4, 6).build());
    return fonts;
}

using object::fid;

class WorldTest : public testing::Test {
protected:
    World& world() {
        if (!world_) {
            auto reader = test::memory_reader(script_names.build());
            auto names = asset::Messages::read(reader);
            if (!names) ADD_FAILURE() << names.error().message;
            fonts = block_fonts(data.textures());
            world_.emplace(data.proto_db(), data.frame_db(), *names, fonts, kT0);
        }
        return *world_;
    }

    // The player, with art of its own when given.
    Handle dude(EPoint at, std::optional<FrameId> art = std::nullopt) {
        World& w = world();
        return w.objects.insert(
            Object{.pos = at, .fid = art.value_or(fid(EntityKind::Critter, 99)), .proto = data.proto_db()->dude()});
    }
    Handle put(FrameId art, EPoint at, Flags flags = {}) {
        return world().objects.insert(Object{.flags = flags, .pos = at, .fid = art});
    }

    test::GameData data;
    test::MsgWriter script_names;
    graphics::font::SharedFonts fonts;

private:
    std::optional<World> world_;
};

}  // namespace tessarin::game::world
