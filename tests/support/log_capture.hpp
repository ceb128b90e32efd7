#pragma once

// Captures the log lines that pass a filter for the lifetime of the object, then restores the
// logger to errors only on standard error.

#include <string>
#include <string_view>
#include <vector>

#include "log/log.hpp"

namespace tessarin::test {

struct LogLine {
    log::Level level;
    std::string target;
    std::string message;
};

class LogCapture {
public:
    explicit LogCapture(std::string_view filter = "trace");
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& lines() const { return lines_; }
    // The messages alone, in order.
    std::vector<std::string> messages() const;
    // The messages of one target, in order.
    std::vector<std::string> messages_of(std::string_view target) const;
    // Whether some message contains `text`.
    bool contains(std::string_view text) const;
    void clear() { lines_.clear(); }

private:
    std::vector<LogLine> lines_;
};

}  // namespace tessarin::test
