/*
 * Uses each entity kind's enum value as an index into a fixed table of eleven directory names. One
 * entry per kind holds the list lines, a flag to skip it, or replacement bytes, and write() turns
 * each entry into a list file. Raw bytes, once set, take precedence over the lines. Omit skips the
 * kind whatever else was set, and no call clears the flag.
 */
#include "support/art_lists.hpp"

#include <string_view>

#include "support/text_formats.hpp"

namespace tessarin::test {

std::string_view kind_dir(asset::EntityKind kind) {
    // The order must match the enum's values, since the kind is the index; kinds are expected to
    // lie in 0..10.
    constexpr std::string_view kDirs[11] = {"items", "critters", "scenery", "walls",    "tiles",    "misc",
                                            "intrface", "inven", "heads",   "backgrnd", "knackbook"};
    return kDirs[static_cast<std::size_t>(kind)];
}

ArtLists& ArtLists::list(asset::EntityKind kind, std::vector<std::string> lines) {
    entries_[static_cast<std::size_t>(kind)].lines = std::move(lines);
    return *this;
}

ArtLists& ArtLists::omit(asset::EntityKind kind) {
    entries_[static_cast<std::size_t>(kind)].omitted = true;
    return *this;
}

ArtLists& ArtLists::raw(asset::EntityKind kind, std::string bytes) {
    entries_[static_cast<std::size_t>(kind)].raw = std::move(bytes);
    return *this;
}

void ArtLists::write(DataSink& dir) const {
    // Kind k's list lands in its own directory, so kind 0 is written to art/items/items.lst.
    for (std::size_t k = 0; k < 11; ++k) {
        const Entry& e = entries_[k];
        if (e.omitted) continue;
        const auto kind = static_cast<asset::EntityKind>(k);
        dir.data_file(art_path(kind, std::string(kind_dir(kind)) + ".lst"), e.raw ? *e.raw : lst_text(e.lines));
    }
}

std::string art_path(asset::EntityKind kind, std::string_view name) {
    return "art/" + std::string(kind_dir(kind)) + "/" + std::string(name);
}

asset::frame::FrameId interface_art(std::uint32_t idx) {
    // The cast keeps 16 bits, so indices of 65536 and up would wrap.
    return asset::frame::FrameId::interface(static_cast<std::uint16_t>(idx));
}

}  // namespace tessarin::test
