#pragma once

// The demo world: a small resource directory written entirely by this code (palette, art,
// fonts, prototypes, messages, scripts and maps), so that the engine can be seen at work
// without any game data: `tessarin DIR demo1`. Its names are in support/demo/ids.hpp.

#include <filesystem>
#include <string_view>

#include "support/file_tree.hpp"

namespace tessarin::test {

// The whole directory, in memory.
FileTree demo_world();

// The file beside "data" that names the content it was written from.
inline constexpr std::string_view kDemoStampFile = "demo-world.stamp";

enum class DemoWrite { Written, UpToDate };

// Writes the demo world into `dir` (created when missing) unless its stamp file already names
// this content. A directory that holds anything but no stamp file was not written here and is
// refused (std::runtime_error), as is a failing write; an outdated world's "data" tree is
// replaced as a whole.
DemoWrite write_demo_world(const std::filesystem::path& dir);

}  // namespace tessarin::test
