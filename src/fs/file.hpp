#pragma once

// A file of the operating system opened for reading only, as a byte source.

#include <cstdint>
#include <filesystem>
#include <span>
#include <system_error>

#include "fs/reader.hpp"
#include "io/error.hpp"

namespace tessarin::fs {

// The error of an operating-system call: the platform's text and number; a missing file (or a
// missing directory on the way to it) is of kind not found, everything else of kind Os.
io::Error os_error(int errnum);
io::Error os_error(const std::error_code& ec);

class File final : public Source {
public:
    // Opens for reading only; never creates anything. Opening does not block on special files.
    static io::Result<File> open(const std::filesystem::path& path);

    File(File&& other) noexcept;
    File& operator=(File&& other) noexcept;
    ~File() override;

    io::Result<std::size_t> read(std::span<std::uint8_t> out) override;
    // Reads at an absolute position without moving the file position.
    io::Result<std::size_t> read_at(std::uint64_t pos, std::span<std::uint8_t> out);
    io::Result<void> seek_from_end(std::int64_t offset);
    struct Status {
        std::uint64_t length;
        bool regular;  // a regular file, not a directory, device or pipe
    };
    io::Result<Status> status() const;

private:
    explicit File(int fd) : fd_(fd) {}
    int fd_ = -1;
};

}  // namespace tessarin::fs
