// DAT2 archives: the footer and directory, then every entry the seeds name, read to its end.
// The archive reader works on a path, so each input is put into an in-memory file.

#include <sys/mman.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "dat2_names.hpp"
#include "fs/dat/v2.hpp"
#include "fuzz.hpp"
#include "util/fatal.hpp"

using namespace tessarin;

namespace {

int archive_fd() {
    static const int fd = memfd_create("fuzz.dat", 0);
    TASSERT(fd >= 0);
    return fd;
}

}  // namespace

TESSARIN_FUZZ_QUIET_LOG()

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const int fd = archive_fd();
    TASSERT(ftruncate(fd, 0) == 0);
    TASSERT(pwrite(fd, data, size, 0) == static_cast<ssize_t>(size));
    static const std::string path = "/proc/self/fd/" + std::to_string(fd);

    auto archive = fs::dat::Dat2::open(path);
    if (!archive) return 0;
    std::vector<std::uint8_t> contents;
    for (std::string_view name : fuzz::kDat2Names) {
        const auto size = archive->size(name);
        auto reader = archive->reader(name);
        if (!reader) continue;
        contents.clear();
        const auto read = reader->read_to_end(contents);
        // A read that succeeds delivers exactly the entry's unpacked length.
        if (read) TASSERT(size && contents.size() == *size);
    }
    return 0;
}
