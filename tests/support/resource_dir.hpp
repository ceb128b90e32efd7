#pragma once

// A temporary resource directory: files under "data", archives and loose files at the top,
// and the file system that start-up would build over it.

#include <filesystem>
#include <span>
#include <string_view>

#include "fs/file_system.hpp"
#include "support/dat2_writer.hpp"
#include "support/data_sink.hpp"
#include "support/temp_dir.hpp"

namespace tessarin::test {

class ResourceDir : public DataSink {
public:
    const std::filesystem::path& path() const { return dir_.path(); }

    // A file under "data/" (the plain directory provider).
    ResourceDir& data_file(std::string_view relative, std::span<const std::uint8_t> bytes) override;
    ResourceDir& data_file(std::string_view relative, std::string_view text);
    // An archive at the top level, e.g. "master.dat" or "patch000.dat".
    ResourceDir& archive(std::string_view name, const Dat2Writer& writer);
    // Any file relative to the resource directory itself.
    ResourceDir& file(std::string_view relative, std::span<const std::uint8_t> bytes);
    ResourceDir& mkdir(std::string_view relative);

    // The file system over the directory, as start-up builds it; throws when an archive fails.
    fs::SharedFileSystem file_system() const;

private:
    TempDir dir_;
};

}  // namespace tessarin::test
