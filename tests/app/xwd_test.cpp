// The kit's reader of X window dumps, which the tests under a virtual X server read the screen
// with: both byte orders and pixel sizes, padded rows, masks in either order, and broken dumps.

#include "support/xwd.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "support/xwd_writer.hpp"

namespace tessarin::test {
namespace {

// Three by two pixels, all different.
RgbImage sample() {
    RgbImage image{3, 2, {}};
    for (std::uint8_t i = 0; i < 6; ++i) image.bytes.insert(image.bytes.end(), {std::uint8_t(10 + i), std::uint8_t(100 + i), std::uint8_t(200 + i)});
    return image;
}

TEST(ReadXwd, GivesThePixelsOfEveryLayout) {
    const struct {
        const char* name;
        std::uint32_t bits_per_pixel;
        bool lsb_first;
        std::uint32_t row_padding;
        std::uint32_t red_mask, blue_mask;
    } cases[] = {
        {"32 bits, LSB first", 32, true, 0, 0xFF0000, 0x0000FF},
        {"32 bits, MSB first, padded rows", 32, false, 4, 0xFF0000, 0x0000FF},
        {"24 bits, blue high", 24, true, 3, 0x0000FF, 0xFF0000},
    };
    for (const auto& c : cases) {
        XwdWriter w{.image = sample()};
        w.bits_per_pixel = c.bits_per_pixel;
        w.lsb_first = c.lsb_first;
        w.row_padding = c.row_padding;
        w.red_mask = c.red_mask;
        w.blue_mask = c.blue_mask;
        const auto image = read_xwd(w.bytes());
        ASSERT_TRUE(image) << c.name << ": " << image.error().message;
        EXPECT_EQ(image->width, 3) << c.name;
        EXPECT_EQ(image->height, 2) << c.name;
        EXPECT_EQ(image->bytes, sample().bytes) << c.name;
    }
}

TEST(ReadXwd, RefusesWhatItCannotRead) {
    const struct {
        const char* name;
        std::function<void(XwdWriter&)> change;
        const char* error;
    } cases[] = {
        {"version", [](XwdWriter& w) { w.version = 6; }, "unsupported XWD version"},
        {"format", [](XwdWriter& w) { w.format = 1; }, "unsupported XWD pixmap format"},
        {"palette visual", [](XwdWriter& w) { w.visual_class = 3; }, "unsupported XWD visual"},
        {"16 bits", [](XwdWriter& w) { w.bits_per_pixel = 16; }, "unsupported XWD pixel size"},
        {"no pixels", [](XwdWriter& w) { w.image = RgbImage{0, 2, {}}; }, "XWD image size out of range"},
        {"split mask", [](XwdWriter& w) { w.green_mask = 0x00F00F; }, "unsupported XWD colour masks"},
    };
    for (const auto& c : cases) {
        XwdWriter w{.image = sample()};
        c.change(w);
        const auto image = read_xwd(w.bytes());
        ASSERT_FALSE(image) << c.name;
        EXPECT_EQ(image.error(), io::Error::invalid_data(c.error)) << c.name;
    }
}

TEST(ReadXwd, CutShortAnywhereIsAnEndOfFile) {
    const auto whole = XwdWriter{.image = sample()}.bytes();
    // Inside the header, the window name, the colour map and the last pixel.
    for (std::size_t size : {std::size_t{0}, std::size_t{60}, std::size_t{103}, std::size_t{120}, whole.size() - 1}) {
        const auto image = read_xwd(std::span(whole).first(size));
        ASSERT_FALSE(image) << size;
        EXPECT_EQ(image.error().kind, io::ErrorKind::UnexpectedEof) << size;
    }
    EXPECT_TRUE(read_xwd(whole));
}

TEST(ReadXwd, HugeSizesFromTheHeaderAreRefusedBeforeAllocating) {
    XwdWriter w{.image = sample()};
    auto bytes = w.bytes();
    // Width and height words (fields 4 and 5) at 0xFFFFFFFF.
    std::fill(bytes.begin() + 16, bytes.begin() + 24, 0xFF);
    const auto image = read_xwd(bytes);
    ASSERT_FALSE(image);
    EXPECT_EQ(image.error(), io::Error::invalid_data("XWD image size out of range"));
}

}  // namespace
}  // namespace tessarin::test
