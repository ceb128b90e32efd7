#include "support/xvfb.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string_view>

#include <fmt/format.h>

namespace tessarin::test {
namespace {

// The descriptor on which the server writes its display number once it is ready.
constexpr int kDisplayFd = 3;

class Pipe {
public:
    // Both ends close on exec; the child gets the write end through a dup, which it keeps.
    // A write end that already has the child's number is moved, since a dup onto itself would
    // keep the close-on-exec flag.
    explicit Pipe(int child_fd) {
        if (pipe2(fds_, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
        if (fds_[1] == child_fd) {
            const int moved = fcntl(fds_[1], F_DUPFD_CLOEXEC, child_fd + 1);
            ::close(fds_[1]);
            fds_[1] = moved;
        }
    }
    ~Pipe() {
        close_write();
        ::close(fds_[0]);
    }
    int read_end() const { return fds_[0]; }
    int write_end() const { return fds_[1]; }
    void close_write() {
        if (fds_[1] >= 0) ::close(fds_[1]);
        fds_[1] = -1;
    }

private:
    int fds_[2];
};

// Reads the display number line, up to the deadline.
std::string read_display(int fd, Deadline deadline) {
    std::string text;
    while (text.find('\n') == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) throw std::runtime_error("Xvfb did not start in time");
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
        char buffer[32];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0) throw std::runtime_error("Xvfb ended before it was ready");
        text.append(buffer, static_cast<std::size_t>(n));
    }
    return fmt::format(":{}", text.substr(0, text.find('\n')));
}

}  // namespace

bool on_path(std::string_view program) {
    const char* path = std::getenv("PATH");
    if (!path) return false;
    for (std::string_view rest = path; !rest.empty();) {
        const auto colon = rest.find(':');
        const std::filesystem::path dir(std::string(rest.substr(0, colon)));
        std::error_code ec;
        if (std::filesystem::is_regular_file(dir / program, ec)) return true;
        rest = colon == std::string_view::npos ? std::string_view{} : rest.substr(colon + 1);
    }
    return false;
}

Xvfb::Xvfb(std::string_view screen, std::chrono::milliseconds timeout) {
    Pipe ready(kDisplayFd);
    server_ = std::make_unique<ChildProcess>(
        "Xvfb",
        std::vector<std::string>{"-displayfd", std::to_string(kDisplayFd), "-screen", "0", std::string(screen),
                                 "-nolisten", "tcp"},
        EnvChanges{}, std::vector<std::pair<int, int>>{{ready.write_end(), kDisplayFd}});
    ready.close_write();
    display_ = read_display(ready.read_end(), deadline_in(timeout));
}

Xvfb::~Xvfb() {
    server_->signal(SIGTERM);
    if (!server_->wait_until(deadline_in(std::chrono::seconds(5)))) server_->kill();
}

}  // namespace tessarin::test
