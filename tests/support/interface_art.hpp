#pragma once

// Interface art for the tests of widgets and screens: one-frame sets stored under their index of
// the interface art list, in a temporary resource directory, and the frame database over it.
// Indexes without a frame set name files that do not exist.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "asset/frame/db.hpp"
#include "support/art_lists.hpp"
#include "support/frm_writer.hpp"
#include "support/resource_dir.hpp"

namespace tessarin::test {

class InterfaceArt {
public:
    // A solid width x height frame of palette index 1.
    InterfaceArt& frame(std::uint32_t idx, std::int16_t width, std::int16_t height) {
        FrmWriter frm;
        frm.block({solid_frame(width, height, 1)});
        frames_[idx] = std::move(frm);
        return *this;
    }

    // Written and opened on the first call; frames added later are not seen.
    const asset::frame::SharedFrameDb& db() {
        if (!db_) {
            std::vector<std::string> lines;
            const std::uint32_t count = std::max<std::uint32_t>(336, frames_.empty() ? 0 : frames_.rbegin()->first + 1);
            for (std::uint32_t i = 0; i < count; ++i) {
                lines.push_back("art" + std::to_string(i) + ".frm");
                if (auto it = frames_.find(i); it != frames_.end()) {
                    dir_.data_file(art_path(asset::EntityKind::Interface, lines.back()), it->second.bytes());
                }
            }
            ArtLists().list(asset::EntityKind::Interface, lines).write(dir_);
            auto db = asset::frame::FrameDb::create(dir_.file_system(), "english", textures_);
            if (!db) util::fatal(db.error().message);
            db_ = *db;
        }
        return db_;
    }

    // The texture of the first frame of a stored set.
    util::Handle texture(std::uint32_t idx) {
        auto set = db()->get(interface_art(idx));
        if (!set) util::fatal(set.error().message);
        return (*set)->frame_lists[0].frames[0].texture.key();
    }

private:
    util::Shared<graphics::render::TextureRegistry> textures_ =
        util::make_shared_cell<graphics::render::TextureRegistry>();
    ResourceDir dir_;
    std::map<std::uint32_t, FrmWriter> frames_;
    asset::frame::SharedFrameDb db_;
};

}  // namespace tessarin::test
