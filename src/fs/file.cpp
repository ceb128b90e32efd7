/*
 * Wraps a POSIX file descriptor as a read-only byte source. Open, read and pread retry while a
 * signal interrupts them (EINTR), and every other failure turns errno into an io::Error through
 * os_error. Each File alone owns its descriptor: a move hands it over and leaves -1 behind, which
 * the destructor and move assignment take as nothing to close.
 */
#include "fs/file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <limits>
#include <utility>

#include <fmt/format.h>

namespace tessarin::fs {

io::Error os_error(int errnum) {
    std::string text = fmt::format("{} (os error {})", std::strerror(errnum), errnum);
    // ENOTDIR is sorted with ENOENT, so a path that runs through a regular file, such as
    // "a.txt/b", reads as missing rather than as an OS failure.
    if (errnum == ENOENT || errnum == ENOTDIR) return io::Error::not_found(std::move(text));
    return io::Error::os(std::move(text));
}

io::Error os_error(const std::error_code& ec) {
    // Only codes that carry errno values take the errno path; codes of any other category keep
    // their own message and are of kind Os.
    if (ec.category() == std::system_category() || ec.category() == std::generic_category())
        return os_error(ec.value());
    return io::Error::os(ec.message());
}

io::Result<File> File::open(const std::filesystem::path& path) {
    // O_NONBLOCK keeps a FIFO from blocking the open; it changes nothing for regular files.
    int fd;
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return std::unexpected(os_error(errno));
    return File(fd);
}

File::File(File&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

File& File::operator=(File&& other) noexcept {
    // Without the self-move check, the descriptor would be closed and then kept as fd_.
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

File::~File() {
    if (fd_ >= 0) ::close(fd_);
}

io::Result<std::size_t> File::read(std::span<std::uint8_t> out) {
    // Asking for more than ssize_t can report is clamped, so a huge span gets a partial read.
    const std::size_t want = std::min<std::size_t>(out.size(), std::numeric_limits<ssize_t>::max());
    for (;;) {
        const ssize_t n = ::read(fd_, out.data(), want);
        if (n >= 0) return static_cast<std::size_t>(n);
        if (errno != EINTR) return std::unexpected(os_error(errno));
    }
}

io::Result<std::size_t> File::read_at(std::uint64_t pos, std::span<std::uint8_t> out) {
    // A position beyond off_t cannot be passed to pread, so it fails as EINVAL before the call.
    if (pos > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) return std::unexpected(os_error(EINVAL));
    const std::size_t want = std::min<std::size_t>(out.size(), std::numeric_limits<ssize_t>::max());
    for (;;) {
        const ssize_t n = ::pread(fd_, out.data(), want, static_cast<off_t>(pos));
        if (n >= 0) return static_cast<std::size_t>(n);
        if (errno != EINTR) return std::unexpected(os_error(errno));
    }
}

io::Result<void> File::seek_from_end(std::int64_t offset) {
    // Only failure is reported; the new position lseek returns is dropped.
    if (::lseek(fd_, static_cast<off_t>(offset), SEEK_END) < 0) return std::unexpected(os_error(errno));
    return {};
}

io::Result<File::Status> File::status() const {
    struct stat st {};
    if (::fstat(fd_, &st) != 0) return std::unexpected(os_error(errno));
    return Status{static_cast<std::uint64_t>(st.st_size), S_ISREG(st.st_mode)};
}

}  // namespace tessarin::fs
