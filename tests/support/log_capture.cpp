/*
 * Routes log lines into an in-memory list while the object lives. The constructor sets the filter
 * and installs a sink that appends each line's level, target and message. The destructor removes
 * the sink and sets the filter to "error", and the queries scan the list in the order the lines
 * were recorded.
 */
#include "support/log_capture.hpp"

#include <algorithm>

namespace tessarin::test {

LogCapture::LogCapture(std::string_view filter) {
    log::set_filter(filter);
    // The sink captures `this`, so copies would record into the wrong object; copying is deleted
    // in the header for that reason.
    log::set_sink([this](log::Level level, std::string_view target, std::string_view message) {
        lines_.push_back({level, std::string(target), std::string(message)});
    });
}

LogCapture::~LogCapture() {
    log::set_sink(nullptr);
    log::set_filter("error");
}

std::vector<std::string> LogCapture::messages() const {
    std::vector<std::string> out;
    for (const LogLine& l : lines_) out.push_back(l.message);
    return out;
}

std::vector<std::string> LogCapture::messages_of(std::string_view target) const {
    std::vector<std::string> out;
    for (const LogLine& l : lines_) {
        if (l.target == target) out.push_back(l.message);
    }
    return out;
}

bool LogCapture::contains(std::string_view text) const {
    // Matches substrings of messages only; targets and levels are never searched.
    return std::ranges::any_of(lines_, [&](const LogLine& l) { return l.message.find(text) != std::string::npos; });
}

}  // namespace tessarin::test
