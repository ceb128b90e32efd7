#pragma once

// Runs programs as child processes for tests of the built binary and of the tools around it:
// a child with its output going to files, waited for up to a deadline and killed when its
// owner goes, and a one-call run that collects the exit status and the output.

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/temp_dir.hpp"

namespace tessarin::test {

using Deadline = std::chrono::steady_clock::time_point;

inline Deadline deadline_in(std::chrono::milliseconds timeout) { return std::chrono::steady_clock::now() + timeout; }

// Environment changes over the inherited environment: a value sets the variable, none unsets it.
using EnvChanges = std::vector<std::pair<std::string, std::optional<std::string>>>;

class ChildProcess {
public:
    // Starts `program` (looked up on PATH when it holds no "/") with the environment changes;
    // standard output and error go to files. Each pair of `pass_fds` makes the parent's first
    // descriptor the child's second. Throws when the program cannot be started.
    ChildProcess(const std::string& program, const std::vector<std::string>& args, const EnvChanges& env = {},
                 const std::vector<std::pair<int, int>>& pass_fds = {});
    // A child still running is killed and reaped.
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t pid() const { return pid_; }
    void signal(int sig) const;
    // The exit status once the child has ended (-1 when a signal ended it); none while it still
    // runs at the deadline.
    std::optional<int> wait_until(Deadline deadline);
    // Kills the child (if it still runs) and gives its status as `wait_until` does.
    int kill();
    // Whether standard error holds `text` by the deadline; false as soon as the child has ended
    // without writing it.
    bool wait_for_err(std::string_view text, Deadline deadline);

    // What the child has written so far.
    std::string out() const { return read_file(dir_.path() / "out"); }
    std::string err() const { return read_file(dir_.path() / "err"); }

private:
    TempDir dir_;
    pid_t pid_ = -1;
    std::optional<int> status_;
};

struct ProcessResult {
    int status = -1;  // exit status; -1 when the child did not exit normally or was killed
    std::string out;
    std::string err;
};

// Runs the program to its end; one that is still running after `timeout` is killed.
ProcessResult run_process(const std::string& program, const std::vector<std::string>& args,
                          const EnvChanges& env = {}, std::chrono::milliseconds timeout = std::chrono::seconds(60));

}  // namespace tessarin::test
