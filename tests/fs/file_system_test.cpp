/*
 * Tests FileSystem's walk over a stack of providers, using FakeProvider maps from exact path to
 * text. A lookup asks each provider in order; not found passes the request to the next one, while
 * the first hit or any other error ends the walk. FakeProvider matches paths exactly and
 * FileSystem passes them on as written, so not-found messages append the caller's spelling.
 */
#include "fs/file_system.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "fixture.hpp"
#include "support/memory_reader.hpp"

namespace tessarin::fs {
namespace {

// Serves fixed files; paths listed in `broken` fail with an error other than not found.
class FakeProvider final : public Provider {
public:
    // std::less<> lets find take a string_view without building a std::string.
    std::map<std::string, std::string, std::less<>> files;
    std::map<std::string, std::string, std::less<>> broken;

    io::Result<Reader> reader(std::string_view path) const override {
        // broken is consulted first, so a path in both maps fails.
        if (auto b = broken.find(path); b != broken.end()) return std::unexpected(io::Error::invalid_data(b->second));
        auto f = files.find(path);
        if (f == files.end()) return std::unexpected(io::Error::not_found("file not found"));
        return test::memory_reader(f->second);
    }
    io::Result<std::uint64_t> size(std::string_view path) const override {
        if (auto b = broken.find(path); b != broken.end()) return std::unexpected(io::Error::invalid_data(b->second));
        auto f = files.find(path);
        if (f == files.end()) return std::unexpected(io::Error::not_found("file not found"));
        return f->second.size();
    }
};

// The vector order becomes the lookup order, first provider asked first.
FileSystem stack(std::vector<FakeProvider> fakes) {
    std::vector<std::unique_ptr<Provider>> providers;
    for (auto& f : fakes) providers.push_back(std::make_unique<FakeProvider>(std::move(f)));
    return FileSystem(std::move(providers));
}

TEST(FileSystem, LookupWalksTheStackInOrder) {
    FakeProvider first, second, third;
    first.files["both"] = "from first";
    first.broken["broken"] = "cannot serve";
    second.files["both"] = "from second";
    second.files["late"] = "from second";
    // This copy is never reached, because first's error stops the walk.
    second.files["broken"] = "would be shadowed";
    third.files["late"] = "from third";
    const FileSystem fs = stack({first, second, third});

    EXPECT_EQ(read_text(fs, "both"), "from first");
    EXPECT_EQ(read_text(fs, "late"), "from second");
    // An error other than not found ends the lookup, although a later provider has the path.
    auto broken = fs.reader("broken");
    ASSERT_FALSE(broken);
    EXPECT_EQ(broken.error(), io::Error::invalid_data("cannot serve"));
    // A path whose lookup fails with any error counts as not existing.
    EXPECT_FALSE(fs.exists("broken"));
    EXPECT_TRUE(fs.exists("late"));
    EXPECT_FALSE(fs.exists("nowhere"));
}

TEST(FileSystem, NotFoundNamesThePathAsWritten) {
    FakeProvider only;
    only.files.emplace("art/x.frm", "x");
    // The empty stack and a provider holding a different spelling give the same error text.
    const FileSystem systems[] = {stack({}), stack({only})};
    for (const FileSystem& fs : systems) {
        auto r = fs.reader("Art\\X.FRM");
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error(), io::Error::not_found("file not found: Art\\X.FRM"));
        EXPECT_FALSE(fs.exists("Art\\X.FRM"));
    }
}

}  // namespace
}  // namespace tessarin::fs
