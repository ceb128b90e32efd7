/*
 * Tests read_frm, which decodes an FRM file into a FrameSet with the file's fps and action frame
 * and six direction lists, each with a centre. Each frame's pixels are registered as a texture in
 * a shared registry, and each frame also gets an opacity Mask. FrmWriter lays out blocks of
 * frames, points directions at block offsets, and can store blocks in any order or cut the output
 * short. The tests check that directions sharing an offset share one decoded list, that header and
 * frame fields are kept, and that broken files fail and leave textures that cleanup_textures then
 * releases. They also check how Mask packs its bits.
 */
#include "asset/frame/frm.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "support/frm_writer.hpp"

namespace tessarin::asset::frame {
namespace {

using graphics::geometry::Direction;
using graphics::geometry::Point;
using graphics::render::TextureRegistry;

util::Shared<TextureRegistry> make_registry() { return util::make_shared_cell<TextureRegistry>(); }

// at() throws std::out_of_range if the set has fewer than d + 1 lists.
const FrameList& list(const FrameSet& set, std::size_t d) { return set.frame_lists.at(d); }

// Copies the texture's pixels out of the registry.
std::vector<std::uint8_t> pixels_of(const util::Shared<TextureRegistry>& reg, const Frame& f) {
    return reg->borrow()->get(f.texture.key()).pixels;
}

// Two frames per block; block b's frames are (b + 1) x 2 and filled with 10 b + 1 and 10 b + 2.
std::vector<test::FrmFrame> block_frames(std::size_t b) {
    const auto w = static_cast<std::int16_t>(b + 1);
    return {test::solid_frame(w, 2, static_cast<std::uint8_t>(10 * b + 1)),
            test::solid_frame(w, 2, static_cast<std::uint8_t>(10 * b + 2))};
}

TEST(ReadFrm, DirectionsAreReadAtTheirOffsetsAndRepeatedOffsetsShareTheEarlierList) {
    struct Case {
        std::string name;
        std::array<std::size_t, 6> blocks;  // the block each direction shows
        std::vector<std::size_t> store_order;
        std::array<std::size_t, 6> source;  // the direction whose centre each list takes
    };
    // In "A B A B C C", direction 2 repeats direction 0's offset, so it gets direction 0's list
    // and its centre (1, 0) instead of its own (3, -6). Storing the blocks in another order
    // changes nothing.
    const Case cases[] = {
        {"one block", {0, 0, 0, 0, 0, 0}, {0}, {0, 0, 0, 0, 0, 0}},
        {"A B A B C C", {0, 1, 0, 1, 2, 2}, {0, 1, 2}, {0, 1, 0, 1, 4, 4}},
        {"A B A B C C stored C A B", {0, 1, 0, 1, 2, 2}, {2, 0, 1}, {0, 1, 0, 1, 4, 4}},
        {"six stored backwards", {0, 1, 2, 3, 4, 5}, {5, 4, 3, 2, 1, 0}, {0, 1, 2, 3, 4, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::FrmWriter w;
        // Block b is b + 1 wide and filled with 10b + 1 and 10b + 2, so each assertion can tell
        // which block a list came from.
        for (std::size_t b = 0; b < c.store_order.size(); ++b) w.block(block_frames(b));
        w.directions(c.blocks).store_order(c.store_order);
        // Direction d's centre is (d + 1, -3d), so every direction has a different centre.
        for (std::size_t d = 0; d < 6; ++d) w.center(d, static_cast<std::int16_t>(d + 1), static_cast<std::int16_t>(-3 * int(d)));
        auto reg = make_registry();
        const auto set = read_frm(w.bytes(), reg);
        ASSERT_TRUE(set.has_value()) << set.error().message;

        // Every block is decoded once: shared directions add no textures.
        EXPECT_EQ(reg->borrow()->size(), 2 * c.store_order.size());
        for (std::size_t d = 0; d < 6; ++d) {
            const FrameList& l = list(*set, d);
            const std::size_t b = c.blocks[d];
            ASSERT_EQ(l.frames.size(), 2u);
            EXPECT_EQ(l.frames[0].width, static_cast<std::int32_t>(b + 1));
            EXPECT_EQ(pixels_of(reg, l.frames[0]), std::vector<std::uint8_t>(2 * (b + 1), std::uint8_t(10 * b + 1)));
            EXPECT_EQ(pixels_of(reg, l.frames[1]), std::vector<std::uint8_t>(2 * (b + 1), std::uint8_t(10 * b + 2)));
            const FrameList& src = list(*set, c.source[d]);
            EXPECT_EQ(l.center, (Point{static_cast<std::int32_t>(c.source[d] + 1), -3 * static_cast<std::int32_t>(c.source[d])}));
            EXPECT_EQ(l.frames[1].texture.key(), src.frames[1].texture.key());
            // Equal data pointers show that shared directions hold the same mask storage, not
            // copies of it.
            EXPECT_EQ(l.frames[1].mask.bits().data(), src.frames[1].mask.bits().data());
        }
    }
}

TEST(ReadFrm, HeaderAndFrameFieldsAreKept) {
    struct Case {
        std::uint16_t fps_in, fps_out;
    };
    // An fps of 0 reads back as 10, and other values are kept as written.
    for (const Case c : {Case{0, 10}, Case{24, 24}}) {
        test::FrmFrame f = test::frm_frame(2, 1, {3, 0});
        f.shift_x = -5;
        f.shift_y = 300;
        f.size_field = 999;  // ignored: the sizes decide
        test::FrmWriter w;
        w.fps(c.fps_in).action_frame(65535).block({f});
        auto reg = make_registry();
        const auto set = read_frm(w.bytes(), reg);
        ASSERT_TRUE(set.has_value()) << set.error().message;
        EXPECT_EQ(set->fps, c.fps_out);
        EXPECT_EQ(set->action_frame, 65535);
        // With a single block every direction reads it, and direction 5, the last one, is checked
        // here.
        const Frame& frame = list(*set, 5).frames.at(0);
        EXPECT_EQ(list(*set, 5).frames.size(), 1u);
        EXPECT_EQ(frame.shift, (Point{-5, 300}));
        EXPECT_EQ(frame.height, 1);
        EXPECT_EQ(pixels_of(reg, frame), (std::vector<std::uint8_t>{3, 0}));
        // Pixel value 3 is opaque in the mask and 0 is transparent.
        EXPECT_TRUE(frame.mask.test(0, 0));
        EXPECT_FALSE(frame.mask.test(1, 0));
    }
}

TEST(ReadFrm, EmptyFramesGetEmptyMasks) {
    test::FrmWriter w;
    // A 0 x 5 frame and a 4 x 0 frame have no pixels and no mask bits, yet the stated sizes are
    // kept, as the height check shows.
    w.block({test::frm_frame(0, 5, {}), test::frm_frame(4, 0, {})});
    auto reg = make_registry();
    const auto set = read_frm(w.bytes(), reg);
    ASSERT_TRUE(set.has_value()) << set.error().message;
    for (const Frame& f : list(*set, 0).frames) {
        EXPECT_TRUE(f.mask.bits().empty());
        EXPECT_FALSE(f.mask.test(0, 0));
        EXPECT_TRUE(pixels_of(reg, f).empty());
    }
    EXPECT_EQ(list(*set, 0).frames[0].height, 5);
}

TEST(ReadFrm, BrokenFilesFailAndReleaseWhatWasMade) {
    const auto two_blocks = [] {
        test::FrmWriter w;
        w.block({test::solid_frame(3, 3, 1)});
        w.block({test::solid_frame(2, 2, 2)});
        // Direction 0 shows the 3 x 3 block and the rest the 2 x 2 block, so some textures already
        // exist when a later step fails.
        return w.directions({0, 1, 1, 1, 1, 1});
    };
    const auto one_block = [](std::vector<test::FrmFrame> frames) {
        test::FrmWriter w;
        w.block(std::move(frames));
        return w;
    };
    struct Case {
        std::string name;
        test::FrmWriter writer;
        io::ErrorKind kind;
        std::string message;
    };
    const std::string eof = "unexpected end of file";
    // frames_per_direction of 2 or 65535 asks for frames that the one-frame blocks don't hold, so
    // the reader runs out of data. Size errors read width x height. The negative sizes come after
    // a valid frame, so a texture is already registered when the read fails.
    const Case cases[] = {
        {"no frames per direction", two_blocks().frames_per_direction(0), io::ErrorKind::InvalidData,
         "frames_per_direction must be greater than 0"},
        {"ends inside the last pixels", two_blocks().truncate(1), io::ErrorKind::UnexpectedEof, eof},
        {"ends inside the header", two_blocks().truncate(2 * 12 + 9 + 4 + 10), io::ErrorKind::UnexpectedEof, eof},
        {"more frames than the data holds", two_blocks().frames_per_direction(2), io::ErrorKind::UnexpectedEof, eof},
        {"more frames than records can fit", two_blocks().frames_per_direction(65535), io::ErrorKind::UnexpectedEof,
         eof},
        {"offset past the end", two_blocks().raw_offset(3, 0xFFFFFFFF), io::ErrorKind::UnexpectedEof, eof},
        {"frame larger than the data", one_block({test::frm_frame(32767, 32767, {1, 2, 3})}),
         io::ErrorKind::UnexpectedEof, eof},
        {"negative width", one_block({test::solid_frame(1, 1, 1), test::frm_frame(-1, 2, {1, 2})}),
         io::ErrorKind::InvalidData, "invalid frame size: -1 x 2"},
        {"negative height", one_block({test::solid_frame(1, 1, 1), test::frm_frame(2, -32768, {})}),
         io::ErrorKind::InvalidData, "invalid frame size: 2 x -32768"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto reg = make_registry();
        const auto set = read_frm(c.writer.bytes(), reg);
        ASSERT_FALSE(set.has_value());
        EXPECT_EQ(set.error().kind, c.kind);
        EXPECT_EQ(set.error().message, c.message);
        // Textures registered before the failure are released once cleanup_textures runs, and
        // after that the registry must be empty.
        graphics::render::cleanup_textures(reg);
        EXPECT_EQ(reg->borrow()->size(), 0u);
    }
}

TEST(Mask, OneBitPerOpaquePixelInRowMajorOrder) {
    const std::vector<std::uint8_t> pixels = {0, 5, 0, 0, 0, 0, 7, 0, 9};
    // A 3 x 3 mask with opaque pixels at indices 1, 6 and 8. Bit i is 1 << (i % 8) of byte i / 8,
    // so byte 0 is 0x02 | 0x40 = 0x42 and byte 1 is 0x01.
    const Mask m(3, pixels);
    EXPECT_EQ(std::vector<std::uint8_t>(m.bits().begin(), m.bits().end()), (std::vector<std::uint8_t>{0x42, 0x01}));
    EXPECT_FALSE(m.test(3, 0));  // past the width, although bit 3 exists
    EXPECT_TRUE(m.test(0, 2));
    EXPECT_FALSE(m.test(0, 3));  // past the bits
    // A row past the last one tests false, even the largest y.
    EXPECT_FALSE(m.test(0, 0xFFFFFFFF));

    // Whole bytes and a tail: every pixel tests as it was drawn.
    std::vector<std::uint8_t> wide(13 * 5);
    // Every pixel where (7i + i / 5) % 3 == 0 is set to 0, which scatters transparent pixels
    // through each row.
    for (std::size_t i = 0; i < wide.size(); ++i) wide[i] = (i * 7 + i / 5) % 3 == 0 ? 0 : std::uint8_t(i);
    const Mask w(13, wide);
    // 65 pixels take ceil(65 / 8) = 9 bytes, and the last byte holds a single bit.
    EXPECT_EQ(w.bits().size(), 9u);
    for (std::uint32_t y = 0; y < 5; ++y) {
        for (std::uint32_t x = 0; x < 13; ++x) EXPECT_EQ(w.test(x, y), wide[y * 13 + x] != 0) << x << "," << y;
    }
}

TEST(MaskDeathTest, PixelsMustFillWholeRows) {
    const std::vector<std::uint8_t> pixels = {1, 2, 3, 4};
    // Four pixels don't fill whole rows of width 3, so the Mask constructor asserts and the
    // process exits with code 101, printing "assertion failed".
    EXPECT_EXIT(Mask(3, pixels), testing::ExitedWithCode(101), "assertion failed");
}

}  // namespace
}  // namespace tessarin::asset::frame
