#pragma once

// Runs a program as a child process and collects its exit status and output, for tests of the
// built binary.

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tessarin::test {

struct ProcessResult {
    int status = -1;  // exit status; -1 when the child did not exit normally
    std::string out;
    std::string err;
};

// Environment changes over the inherited environment: a value sets the variable, none unsets it.
using EnvChanges = std::vector<std::pair<std::string, std::optional<std::string>>>;

ProcessResult run_process(const std::string& program, const std::vector<std::string>& args,
                          const EnvChanges& env = {});

}  // namespace tessarin::test
