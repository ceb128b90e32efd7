/*
 * Builds the two version texts from the build values: the long one with the pre-release, the
 * commit and its extra, the short one with only version and date.
 */
#include "util/version.hpp"

#include <fmt/format.h>

namespace tessarin::util {

std::string long_version() {
    const BuildInfo& b = build_info();
    return fmt::format("tessarin {}-{} ({}{} {})", b.package_version, b.pre_release, b.commit,
                       b.commit_extra, b.build_date);
}

std::string short_version() {
    const BuildInfo& b = build_info();
    return fmt::format("{} ({})", b.package_version, b.build_date);
}

}  // namespace tessarin::util
