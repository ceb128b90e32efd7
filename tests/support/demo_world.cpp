/*
 * Builds the demo world in memory from the demo content writers and writes it into a directory
 * only when its content has changed. `demo_world` gathers the palette, art, fonts, prototypes,
 * messages, programs, map list and maps into one FileTree. `write_demo_world` compares that tree's
 * stamp with the directory's stamp file and skips a world that is up to date. It refuses a
 * non-empty directory that has no stamp file; otherwise it replaces the "data" tree and writes the
 * stamp last.
 */
#include "support/demo_world.hpp"

#include <fstream>
#include <stdexcept>

#include "support/demo/art.hpp"
#include "support/demo/content.hpp"
#include "support/demo/fonts.hpp"
#include "support/demo/palette.hpp"
#include "support/temp_dir.hpp"

namespace tessarin::test {
namespace {

// Every art category goes into one ArtBook, and the files come out in the single `book.write` at
// the end.
void write_art(DataSink& out) {
    demo::ArtBook book;
    demo::add_tile_art(book);
    demo::add_structure_art(book);
    demo::add_misc_art(book);
    demo::add_item_art(book);
    demo::add_critter_art(book);
    demo::add_interface_art(book);
    book.write(out);
}

}  // namespace

FileTree demo_world() {
    FileTree tree;
    tree.data_file("color.pal", demo::palette_file());
    write_art(tree);
    demo::write_fonts(tree);
    demo::write_protos(tree);
    demo::write_messages(tree);
    demo::write_programs(tree);
    demo::write_map_list(tree);
    demo::write_maps(tree);
    return tree;
}

DemoWrite write_demo_world(const std::filesystem::path& dir) {
    const FileTree tree = demo_world();
    const std::string stamp = tree.stamp();
    const std::filesystem::path stamp_file = dir / kDemoStampFile;
    // A stamp file marks the directory as written here; only then may its contents be replaced.
    const bool ours = std::filesystem::exists(stamp_file);
    // The stamp file holds the stamp and a newline, just as it is written below; any other content
    // counts as outdated.
    if (ours && read_file(stamp_file) == stamp + "\n") return DemoWrite::UpToDate;
    // A missing or empty directory is accepted, because `write_to` creates the directories it
    // needs.
    if (!ours && std::filesystem::exists(dir) && !std::filesystem::is_empty(dir)) {
        throw std::runtime_error(dir.string() + " holds files but no " + std::string(kDemoStampFile) +
                                 "; not writing the demo world over them");
    }
    // The stamp goes first and comes back last, so an interrupted write is redone.
    std::filesystem::remove(stamp_file);
    // Only "data" is cleared, so files of an older world cannot outlive it, while other files
    // beside it stay.
    std::filesystem::remove_all(dir / "data");
    tree.write_to(dir);
    std::ofstream(stamp_file, std::ios::trunc) << stamp << "\n";
    if (!std::filesystem::exists(stamp_file)) throw std::runtime_error("cannot write " + stamp_file.string());
    return DemoWrite::Written;
}

}  // namespace tessarin::test
