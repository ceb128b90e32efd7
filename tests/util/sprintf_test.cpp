/*
 * Table-driven check of sprintf over string arguments. Each case gives a format, its arguments,
 * and either the expected text or the FormatError that must be returned.
 */
#include "util/sprintf.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace tessarin::util {
namespace {

struct Case {
    std::string format;
    std::vector<std::string> args;
    std::expected<std::string, FormatError> result;
};

TEST(Sprintf, FormatsOrFailsWithTheErrorText) {
    using E = FormatError;
    const Case cases[] = {
        {"You see %s here.", {"a rock"}, "You see a rock here."},
        {"100%% sure", {}, "100% sure"},
        {"%d of %d", {"3", "7"}, "3 of 7"},
        {"\x95 caf\xE9 %s", {"\xE9"}, "\x95 caf\xE9 \xE9"},  // bytes pass through
        {"%d %d", {"1", "2", "3"}, std::unexpected(E{"too many args"})},
        {"%d %d %d", {"1", "2"}, std::unexpected(E{"no more args"})},
        {"50%", {}, std::unexpected(E{"truncated format spec"})},
        {"%x", {"1"}, std::unexpected(E{"unsupported format spec: x"})},
        {"%\xE9", {}, std::unexpected(E{"unsupported format spec: \xC3\xA9"})},
        {"", {}, ""},
    };
    // Streaming the format names the failing row.
    for (const Case& c : cases) EXPECT_EQ(sprintf(c.format, c.args), c.result) << c.format;
}

}  // namespace
}  // namespace tessarin::util
