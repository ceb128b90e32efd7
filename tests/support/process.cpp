/*
 * Starts a program with posix_spawnp, sends its standard output and error to files in the child's
 * own temporary directory, and keeps the exit status in `status_` once it is known. `signal`,
 * `wait_until` and `kill` touch the process only while `status_` is empty, so a reaped pid is
 * never signalled or waited for again. `wait_until` polls a non-blocking waitpid every few
 * milliseconds up to a deadline. `kill` sends SIGKILL and reaps, and the destructor calls it.
 * `wait_for_err` interleaves reading the error file with short waits, and `run_process` chains
 * start, wait, kill on timeout and reading the output.
 */
#include "support/process.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <map>
#include <stdexcept>
#include <thread>

// The parent's environment, which `environment_with` takes as the base that the changes apply to.
extern char** environ;

namespace tessarin::test {
namespace {

// How often a waiting parent looks again.
constexpr auto kPollInterval = std::chrono::milliseconds(5);

// Returns sorted "NAME=value" strings. Changes apply in order, so a later pair for the same name
// wins, and unsetting an absent name does nothing. For example, PATH=/bin with changes (PATH,
// none) and (X, "1") gives just "X=1".
std::vector<std::string> environment_with(const EnvChanges& env) {
    std::map<std::string, std::string> vars;
    for (char** e = environ; *e; ++e) {
        const std::string entry(*e);
        // Splits at the first '=', so "A=b=c" gives name A and value "b=c"; entries without '='
        // are dropped.
        const auto eq = entry.find('=');
        if (eq != std::string::npos) vars[entry.substr(0, eq)] = entry.substr(eq + 1);
    }
    for (const auto& [name, value] : env) {
        if (value) vars[name] = *value;
        else vars.erase(name);
    }
    std::vector<std::string> out;
    for (const auto& [name, value] : vars) out.push_back(name + "=" + value);
    return out;
}

// Builds the null-terminated array that spawn takes. Each pointer points into `strings`, so that
// vector must stay alive and unchanged until the spawn call returns; it is non-const so that
// data() yields char*.
std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> out;
    for (auto& s : strings) out.push_back(s.data());
    out.push_back(nullptr);
    return out;
}

// A normal exit gives its code (0..255); an end by signal gives -1.
int status_of(int wstatus) { return WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1; }

}  // namespace

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& args, const EnvChanges& env,
                           const std::vector<std::pair<int, int>>& pass_fds) {
    // `env_strings` and `argv_strings` back `envp` and `argv`, so they must live until
    // posix_spawnp returns; argv[0] is the program as given.
    auto env_strings = environment_with(env);
    auto envp = pointers(env_strings);
    std::vector<std::string> argv_strings{program};
    argv_strings.insert(argv_strings.end(), args.begin(), args.end());
    auto argv = pointers(argv_strings);

    // Output goes to files, so a chatty child can never block on a full pipe.
    const auto out_path = dir_.path() / "out", err_path = dir_.path() / "err";
    // The child applies file actions in the order they were added, so a `pass_fds` pair whose
    // target is 1 or 2 replaces the output file opened just before.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    for (const auto& [from, to] : pass_fds) posix_spawn_file_actions_adddup2(&actions, from, to);
    // A parent started in the background may ignore interrupts; the child must see them.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGTERM);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    // The signal defaults set above take effect only with this flag.
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF);
    // posix_spawnp reports failure through its return value, not errno.
    const int rc = posix_spawnp(&pid_, program.c_str(), &actions, &attr, argv.data(), envp.data());
    // Both are destroyed before the throw, so a failed start leaks neither.
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) throw std::runtime_error("cannot start " + program);
}

ChildProcess::~ChildProcess() { kill(); }

// Once the child is reaped its pid may belong to another process, hence the check.
void ChildProcess::signal(int sig) const {
    if (!status_) ::kill(pid_, sig);
}

// Returns at once when the status is already known. The deadline is checked only after waitpid, so
// a past deadline still gets one check, and a child that ended right at the deadline still reports
// its status.
std::optional<int> ChildProcess::wait_until(Deadline deadline) {
    while (!status_) {
        int wstatus = 0;
        const pid_t r = waitpid(pid_, &wstatus, WNOHANG);
        if (r == pid_) {
            status_ = status_of(wstatus);
        } else if (r < 0 && errno != EINTR) {
            throw std::runtime_error("waitpid failed");
        } else if (std::chrono::steady_clock::now() >= deadline) {
            return std::nullopt;
        } else {
            std::this_thread::sleep_for(kPollInterval);
        }
    }
    return status_;
}

// Blocks in waitpid, retrying on EINTR, until the killed child is reaped. The status becomes -1
// even if the child had exited normally just before the kill.
int ChildProcess::kill() {
    if (!status_) {
        ::kill(pid_, SIGKILL);
        int wstatus = 0;
        while (waitpid(pid_, &wstatus, 0) < 0 && errno == EINTR) {
        }
        status_ = -1;
    }
    return *status_;
}

// Each round waits at most one poll interval, or less near the deadline. When the child has ended,
// one last read catches text written just before exit.
bool ChildProcess::wait_for_err(std::string_view text, Deadline deadline) {
    for (;;) {
        if (err().find(text) != std::string::npos) return true;
        const bool ended = wait_until(std::min(deadline, std::chrono::steady_clock::now() + kPollInterval)).has_value();
        if (ended) return err().find(text) != std::string::npos;
        if (std::chrono::steady_clock::now() >= deadline) return false;
    }
}

// A child still running at the timeout gets status -1 from `kill`. The output is read afterwards,
// so it holds everything the child wrote.
ProcessResult run_process(const std::string& program, const std::vector<std::string>& args, const EnvChanges& env,
                          std::chrono::milliseconds timeout) {
    ChildProcess child(program, args, env);
    const auto status = child.wait_until(deadline_in(timeout));
    ProcessResult result;
    result.status = status ? *status : child.kill();
    result.out = child.out();
    result.err = child.err();
    return result;
}

}  // namespace tessarin::test
