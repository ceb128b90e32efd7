/*
 * Collects art list lines per kind and art files by data path, rejecting out-of-order lines and
 * repeated paths with a fatal error as they arrive. It then writes the lists through ArtLists and
 * each file straight into the sink.
 */
#include "support/demo/art_book.hpp"

#include "support/art_lists.hpp"
#include "util/fatal.hpp"

namespace tessarin::test::demo {

void ArtBook::line(asset::EntityKind kind, std::uint16_t line, std::string_view name) {
    auto& list = lines_[kind];
    if (list.size() != line) util::fatalf("art list {}: line {} added as line {}", kind_dir(kind), line, list.size());
    list.emplace_back(name);
}

void ArtBook::file(asset::EntityKind kind, std::string_view name, std::vector<std::uint8_t> bytes) {
    // try_emplace keeps the first file on a repeated path, which is then reported as fatal.
    const auto [at, added] = files_.try_emplace(art_path(kind, name), std::move(bytes));
    if (!added) util::fatalf("art file {} written twice", at->first);
}

void ArtBook::add(asset::EntityKind kind, std::uint16_t line_idx, std::string_view name, std::vector<std::uint8_t> bytes) {
    line(kind, line_idx, name);
    file(kind, name, std::move(bytes));
}

void ArtBook::write(DataSink& out) const {
    ArtLists lists;
    for (std::size_t k = 0; k < util::enum_count<asset::EntityKind>; ++k) {
        const auto kind = util::enum_at<asset::EntityKind>(k);
        // Every kind gets a list, so a kind given no lines is written as an empty list file.
        lists.list(kind, lines_[kind]);
    }
    lists.write(out);
    for (const auto& [path, bytes] : files_) out.data_file(path, bytes);
}

}  // namespace tessarin::test::demo
