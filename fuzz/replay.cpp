// The entry point of a fuzz target outside libFuzzer: runs the target once over every input named
// on the command line, a file or a directory of files, as libFuzzer replays a corpus. The
// sanitizer build links every target to it, so the tests run each one over its seed corpus under
// the same sanitizers without a second compiler. Run as: fuzz_<target> PATH...

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
extern "C" [[gnu::weak]] int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace fsys = std::filesystem;

namespace {

// An input in a buffer of exactly its size, never null, as libFuzzer hands it over: a read past
// its end is caught, and an empty input is not a null pointer.
struct Input {
    std::unique_ptr<std::uint8_t[]> data;
    std::size_t size;
};

Input read_input(const fsys::path& path) {
    std::ifstream in(path, std::ios::binary);
    const std::size_t size = fsys::file_size(path);
    Input input{std::make_unique_for_overwrite<std::uint8_t[]>(size), size};
    if (!in.read(reinterpret_cast<char*>(input.data.get()), static_cast<std::streamsize>(size))) {
        std::fprintf(stderr, "replay: cannot read %s\n", path.c_str());
        std::exit(1);
    }
    return input;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s PATH...\n", argv[0]);
        return 2;
    }
    if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);

    std::vector<fsys::path> inputs;
    for (int i = 1; i < argc; ++i) {
        if (fsys::is_directory(argv[i])) {
            for (const auto& entry : fsys::recursive_directory_iterator(argv[i]))
                if (entry.is_regular_file()) inputs.push_back(entry.path());
        } else if (fsys::exists(argv[i])) {
            inputs.emplace_back(argv[i]);
        } else {
            std::fprintf(stderr, "replay: no such input %s\n", argv[i]);
            return 1;
        }
    }
    if (inputs.empty()) {
        std::fprintf(stderr, "replay: no inputs in the paths given\n");
        return 1;
    }
    std::ranges::sort(inputs);  // the same order every run

    for (const fsys::path& path : inputs) {
        const Input input = read_input(path);
        std::fprintf(stderr, "replay: %s (%zu bytes)\n", path.c_str(), input.size);
        LLVMFuzzerTestOneInput(input.data.get(), input.size);
    }
    std::fprintf(stderr, "replay: %zu inputs, no failure\n", inputs.size());
    return 0;
}
