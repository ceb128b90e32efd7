#pragma once

// The frame database: turns a `FrameId` into its decoded `FrameSet`. It knows the eleven art
// lists and the naming rules of critter and head art, opens the file (in the language's
// subdirectory first when a language other than English is set) and keeps every frame set it
// has read for the rest of the run. Shared by every subsystem that draws.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "asset/entity_kind.hpp"
#include "asset/frame/frame_set.hpp"
#include "asset/frame/id.hpp"
#include "asset/lst.hpp"
#include "fs/file_system.hpp"
#include "graphics/render/texture.hpp"
#include "io/error.hpp"
#include "util/enum_table.hpp"
#include "util/ref_cell.hpp"

namespace tessarin::asset::frame {

class FrameDb;
using SharedFrameDb = std::shared_ptr<const FrameDb>;

// The art file name of a critter id over the base name of its critters line: the base, the
// weapon and animation letters and ".frm", or ".fr" and the direction's digit 0 to 5 when the id
// has a direction; none for an id that is not a critter id or a weapon animation without a
// weapon. `FrameDb::file_name` names critter art by it.
std::optional<std::string> critter_file_name(std::string_view base, FrameId id);

class FrameDb {
public:
    // Reads "art/<dir>/<dir>.lst" of every kind, in kind order; the first list that cannot be
    // read ends the construction with its error. A language equal to "english" in any letter
    // case means no language subdirectory.
    static io::Result<SharedFrameDb> create(fs::SharedFileSystem fs, std::string_view language,
                                            util::Shared<graphics::render::TextureRegistry> textures);

    // The frame set of an id, read on the first request and shared from the cache afterwards.
    // Fails with not found "no name exists for FID: " + the id when the id names no file, with
    // the file system's error or with the FRM reader's error; failures are not cached, so a
    // later request tries again. Ids whose key depends on a per-direction file probe remember
    // their key once loaded, so later requests open no file.
    io::Result<SharedFrameSet> get(FrameId id) const;

    // The id under which the frame set is named, loaded and cached: generic and head ids as
    // they are; critter ids without direction, except the animations with per-direction files
    // when such a file opens (some of them named after the critter's alias).
    FrameId resolve_alias(FrameId id) const;

    // The art file name of an id; none when its list has no such line or the animation has no
    // file name (a weapon animation without a weapon, a head animation above 11).
    std::optional<std::string> file_name(FrameId id) const;

    // Whether `id` is reported as undrawable for the first time in the run: true once per id,
    // so that code drawing every frame warns once about art that cannot be loaded.
    bool first_report_of_missing(FrameId id) const;

    // Opens "art/<dir>/<name>", or "art/<dir>/<language>/<name>" when that exists.
    io::Result<fs::Reader> open_art(EntityKind kind, std::string_view name) const;

    FrameDb(const FrameDb&) = delete;
    FrameDb& operator=(const FrameDb&) = delete;

private:
    struct Cache {
        std::unordered_map<FrameId, SharedFrameSet> sets;
        // Keys of probing ids that were loaded.
        std::unordered_map<FrameId, FrameId> resolved;
        std::unordered_set<FrameId> reported_missing;
    };

    FrameDb(fs::SharedFileSystem fs, std::optional<std::string> language,
            util::Shared<graphics::render::TextureRegistry> textures);

    std::optional<FrameId> alias_of(FrameId id) const;

    fs::SharedFileSystem fs_;
    std::optional<std::string> language_;
    util::EnumMap<EntityKind, std::vector<LstEntry>> lists_;
    util::Shared<graphics::render::TextureRegistry> textures_;
    mutable util::RefCell<Cache> cache_;
};

}  // namespace tessarin::asset::frame
