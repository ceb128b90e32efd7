#include "fs/discovery.hpp"

#include <algorithm>
#include <memory>
#include <ranges>
#include <string>
#include <system_error>
#include <vector>

#include <fmt/format.h>

#include "fs/dat/v2.hpp"
#include "fs/std_file_provider.hpp"
#include "log/log.hpp"

namespace tessarin::fs {
namespace {

constexpr const char* kLog = "tessarin";
constexpr int kMaxPatches = 999;  // patch000.dat to patch998.dat

bool is_file(const std::filesystem::path& p) {
    std::error_code ec;
    return std::filesystem::is_regular_file(p, ec);
}

}  // namespace

io::Result<SharedFileSystem> build_file_system(const std::filesystem::path& resource_dir) {
    // Without this the first resource read would fail, naming a file rather than the directory.
    std::error_code ec;
    const auto status = std::filesystem::status(resource_dir, ec);
    if (!std::filesystem::exists(status))
        return io::fail(io::ErrorKind::NotFound, "resource directory not found: " + resource_dir.string());
    if (!std::filesystem::is_directory(status))
        return io::fail(io::ErrorKind::InvalidInput, "resource directory is not a directory: " + resource_dir.string());
    // Lowest priority first, as the archives are found.
    std::vector<std::filesystem::path> archives;
    for (int n = 0; n < kMaxPatches; ++n) {
        const std::string name = fmt::format("patch{:03}.dat", n);
        auto path = resource_dir / name;
        if (!is_file(path)) break;
        TLOG_INFO(kLog, "Found {}", name);
        archives.push_back(std::move(path));
    }
    std::ranges::reverse(archives);
    for (const char* name : {"master.dat", "critter.dat"}) {
        auto path = resource_dir / name;
        if (!is_file(path)) continue;
        TLOG_INFO(kLog, "Found {}", name);
        archives.push_back(std::move(path));
    }

    std::vector<std::unique_ptr<Provider>> providers;
    const auto data = resource_dir / "data";
    if (std::filesystem::is_directory(data, ec)) {
        TLOG_INFO(kLog, "Found `data` dir");
        providers.push_back(std::make_unique<StdFileProvider>(data));
    }
    // Start-up then fails on its first file, which alone would not say that the directory is
    // the wrong one.
    if (archives.empty() && providers.empty())
        TLOG_WARN(kLog, "no archive (patch000.dat, master.dat, critter.dat) and no `data` directory in {}",
                  resource_dir.string());
    for (const auto& path : archives | std::views::reverse) {
        auto archive = TRY(dat::Dat2::open(path));
        providers.push_back(std::make_unique<dat::Dat2>(std::move(archive)));
    }
    return std::make_shared<const FileSystem>(std::move(providers));
}

}  // namespace tessarin::fs
