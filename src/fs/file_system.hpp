#pragma once

// The resource file system: an ordered stack of providers, each serving files under relative
// resource paths written with "/". Built once at start-up, then shared read-only.

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "fs/reader.hpp"
#include "io/error.hpp"

namespace tessarin::fs {

// One source of resource files (a plain directory or an archive). A provider that does not
// hold a path answers with a not-found error; any other error means it holds something under
// that path but cannot serve it.
class Provider {
public:
    virtual ~Provider() = default;
    // A buffered reader positioned at the start of the file's contents.
    virtual io::Result<Reader> reader(std::string_view path) const = 0;
    // The file's length in bytes (for a compressed archive entry, its unpacked length).
    virtual io::Result<std::uint64_t> size(std::string_view path) const = 0;
};

class FileSystem {
public:
    // The first provider is asked first. The stack never changes afterwards.
    explicit FileSystem(std::vector<std::unique_ptr<Provider>> providers);

    // Opens a file from the first provider that holds it. Not found from one provider passes
    // the request on; any other error ends the lookup. When no provider holds the path the
    // error is not found, "file not found: " + the path as given.
    io::Result<Reader> reader(std::string_view path) const;

    // The whole file in memory, found as by `reader`; most formats are small and parsed from
    // a byte span.
    io::Result<std::vector<std::uint8_t>> read_all(std::string_view path) const;

    // Whether some provider holds the path, asked through `size` (no file is opened). Not found
    // passes on; any other error answers false at once.
    bool exists(std::string_view path) const;

private:
    std::vector<std::unique_ptr<Provider>> providers_;
};

// The handle every loader keeps for the whole run.
using SharedFileSystem = std::shared_ptr<const FileSystem>;

}  // namespace tessarin::fs
