/*
 * Builds the game a script run uses from the files in data, in two stages. open reads the script
 * list and the rules, keeping neither when either fails, builds the float fonts, then calls
 * restart. restart renews the UI, the world's contents, the sequencer, the dialogue slot, the
 * allocator and the game handle that refers to them all. game opens on its first call, and restart
 * opens when nothing is open yet.
 */
#include "support/script_game.hpp"

#include <memory>
#include <stdexcept>
#include <string_view>

#include <fmt/format.h>

#include "graphics/geometry/viewport.hpp"
#include "graphics/lighting/light_map.hpp"
#include "support/font_builder.hpp"
#include "support/script_files.hpp"
#include "support/text_formats.hpp"
#include "ui/message_panel.hpp"

namespace tessarin::test {

ScriptGame::ScriptGame() {
    // Each rules message file gets one message, id 100, whose text is its own path, e.g.
    // {100}{}{game/stat.msg}.
    for (std::string_view path : {"game/stat.msg", "game/skill.msg", "game/perk.msg"}) {
        data.dir().data_file(fmt::format("text/english/{}", path), MsgWriter().add(100, path).build());
    }
    // An empty script list, so a game with no scripts still has its list file.
    write_scripts(data.dir(), {});
}

vm::GameExt& ScriptGame::game() {
    if (!game_) open();
    return *game_;
}

void ScriptGame::open() {
    auto db = asset::script::ScriptDb::open(data.dir().file_system(), "english");
    if (!db) throw std::runtime_error("ScriptGame: script list: " + db.error().message);
    auto rules = game::rpg::Rpg::create(*data.dir().file_system(), "english");
    if (!rules) throw std::runtime_error("ScriptGame: rules: " + rules.error().message);
    // Both loads are checked before either is kept, so a throw leaves script_db_ empty and the
    // next game() call runs open again.
    script_db_.emplace(std::move(*db));
    rpg_.emplace(std::move(*rules));
    auto fonts = std::make_shared<graphics::font::Fonts>();
    // Each float-font id gets its own built font of kind Aaf; the message panel uses the first.
    for (const std::uint32_t id : kFloatFonts) {
        fonts->insert({id, graphics::font::FontKind::Aaf}, FontBuilder(data.textures(), 6, 1, 0).blocks('a', 'z', 4, 6).build());
    }
    fonts_ = fonts;
    restart();
}

void ScriptGame::restart() {
    // open sets script_db_ before it calls restart, so this branch runs only when nothing is open
    // and cannot recurse.
    if (!script_db_) {
        open();
        return;
    }
    // The sequencer's chains and the dialogue name objects and widgets of the old world and UI.
    sequencer_.reset();
    dialog.reset();
    ui_.emplace(data.frame_db(), 640, 480);
    const util::Handle window = ui_->new_window({0, 0, 640, 480}, std::nullopt);
    panel_ = ui_->new_widget(window, {0, 0, 200, 60}, std::nullopt, std::nullopt,
                             std::make_unique<tessarin::ui::MessagePanel>(
                                 fonts_, graphics::font::FontKey{kFloatFonts[0], graphics::font::FontKind::Aaf},
                                 tessarin::ui::Anchor::Bottom));
    if (world_) {
        // Emptied as a map switch empties it, and set back to its start: its grids cost more to
        // build anew than most runs.
        world_->objects.clear();
        world_->floating_texts = {};
        world_->viewport = graphics::geometry::Viewport{game::world::World::kViewRect, {0, 0}};
        world_->ticks = game::world::World::kStartTicks;
        world_->set_ambient_light(graphics::lighting::kFullLight);
        world_->time = {};
    } else {
        world_.emplace(data.proto_db(), data.frame_db(), asset::Messages{}, fonts_, game::world::Instant{});
    }
    world_->objects.create(std::nullopt, data.proto_db()->dude(), graphics::geometry::EPoint{0, {100, 100}}, &*rpg_);
    sequencer_.emplace(game::world::Instant{});
    allocator_.emplace(sids_in_use);
    // Built last, from the members just made, so it refers to the new UI, sequencer and allocator.
    game_.emplace(vm::GameExt{*allocator_, *ui_, *world_, *sequencer_, dialog, panel_, *script_db_, data.proto_db(),
                              *rpg_, kMapId, std::nullopt});
}

}  // namespace tessarin::test
