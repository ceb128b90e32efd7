/*
 * Each builder call writes one file or directory into the temporary directory and returns the same
 * object for chaining. `file_system` builds the file system over the path and turns a build error
 * into an exception.
 */
#include "support/resource_dir.hpp"

#include <stdexcept>
#include <string>

#include "fs/discovery.hpp"

namespace tessarin::test {

ResourceDir& ResourceDir::data_file(std::string_view relative, std::span<const std::uint8_t> bytes) {
    dir_.write("data/" + std::string(relative), bytes);
    return *this;
}

ResourceDir& ResourceDir::data_file(std::string_view relative, std::string_view text) {
    dir_.write("data/" + std::string(relative), text);
    return *this;
}

// The archive bytes are built at call time, so later changes to the writer do not reach the file.
ResourceDir& ResourceDir::archive(std::string_view name, const Dat2Writer& writer) {
    dir_.write(name, writer.build());
    return *this;
}

ResourceDir& ResourceDir::file(std::string_view relative, std::span<const std::uint8_t> bytes) {
    dir_.write(relative, bytes);
    return *this;
}

ResourceDir& ResourceDir::mkdir(std::string_view relative) {
    dir_.mkdir(relative);
    return *this;
}

fs::SharedFileSystem ResourceDir::file_system() const {
    auto fs = fs::build_file_system(path());
    // The error's message is appended to the exception text.
    if (!fs) throw std::runtime_error("cannot build the file system: " + fs.error().message);
    return *fs;
}

}  // namespace tessarin::test
