#pragma once

#include <string>
#include <string_view>

namespace tessarin::util {

// Values fixed when the program is built.
struct BuildInfo {
    std::string_view package_version;
    std::string_view pre_release;
    std::string_view commit;
    std::string_view commit_extra;
    std::string_view build_date;  // year-month-day
    std::string_view target;      // operating system "-" processor architecture
};

const BuildInfo& build_info();

// "tessarin 0.1.0-dev (abc123 2026-12-16)": the text of the "Version: " log line.
std::string long_version();

// "0.1.0 (2026-12-16)": the text of the command line's version option.
std::string short_version();

}  // namespace tessarin::util
