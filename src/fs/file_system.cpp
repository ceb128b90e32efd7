/*
 * Lookup runs over the providers in stack order; a not-found answer moves on to the next provider.
 */
#include "fs/file_system.hpp"

#include <string>

namespace tessarin::fs {

FileSystem::FileSystem(std::vector<std::unique_ptr<Provider>> providers) : providers_(std::move(providers)) {}

io::Result<Reader> FileSystem::reader(std::string_view path) const {
    for (const auto& provider : providers_) {
        auto r = provider->reader(path);
        // Success or any other error ends the search, so a provider that holds the path but cannot
        // serve it hides every provider below.
        if (r || r.error().kind != io::ErrorKind::NotFound) return r;
    }
    return std::unexpected(io::Error::not_found("file not found: " + std::string(path)));
}

io::Result<std::vector<std::uint8_t>> FileSystem::read_all(std::string_view path) const {
    Reader r = TRY(reader(path));
    std::vector<std::uint8_t> out;
    TRY(r.read_to_end(out));
    return out;
}

bool FileSystem::exists(std::string_view path) const {
    for (const auto& provider : providers_) {
        auto r = provider->size(path);
        if (r) return true;
        if (r.error().kind != io::ErrorKind::NotFound) return false;
    }
    return false;
}

}  // namespace tessarin::fs
