/*
 * Checks FrameId, the 32-bit frame id. try_from validates a raw word against the limits of its
 * entity kind and returns nullopt when any field is out of range. The accessors and with_*
 * builders read or replace one field at a time, and read/read_opt take a big-endian word from an
 * io::ByteReader. Kinds such as Scenery, Wall and kind 6 keep only their kind and index, and each
 * dropped non-zero part is logged as a warning. The raw words come from pack, so inputs and
 * expected values are written in the same field terms.
 */
#include "asset/frame/id.hpp"

#include <gtest/gtest.h>

#include "support/byte_writer.hpp"
#include "support/log_capture.hpp"

namespace tessarin::asset::frame {
namespace {

using graphics::geometry::Direction;

// Packs the fields without masking, so callers keep each one in its width: idx 12 bits, sub from
// bit 12, anim a byte from bit 16, kind from bit 24 and direction from bit 28. For example pack(3,
// 1, 45, 3, 0x3E) gives 0x30000000 | 0x01000000 | 0x002D0000 | 0x3000 | 0x3E = 0x312D303E.
constexpr std::uint32_t pack(std::uint32_t dir, std::uint32_t kind, std::uint32_t anim, std::uint32_t sub,
                             std::uint32_t idx) {
    return dir << 28 | kind << 24 | anim << 16 | sub << 12 | idx;
}

// Limits shown by the table: Critter (kind 1) accepts anim up to 64 and sub up to 10, and one more
// fails; kind 8 tops out at anim 12 and sub 9; direction 7 and kinds 11 and 15 fail; kind 10
// accepts the largest 12-bit index.
TEST(FrameId, ValidationTable) {
    struct Case {
        std::uint32_t raw;
        std::optional<std::uint32_t> value;  // none: invalid
    };
    const Case cases[] = {
        {0x0100003E, 0x0100003E},
        {pack(0, 1, 64, 10, 7), pack(0, 1, 64, 10, 7)},  // critter bounds
        {pack(0, 1, 64, 11, 7), std::nullopt},
        {pack(0, 1, 65, 0, 7), std::nullopt},
        {pack(6, 1, 0, 0, 7) | 0x80000000, pack(6, 1, 0, 0, 7) | 0x80000000},  // bit 31 kept
        {pack(0, 8, 12, 9, 3), pack(0, 8, 12, 9, 3)},                          // head bounds
        {pack(0, 8, 13, 0, 3), std::nullopt},
        {pack(0, 8, 0, 10, 3), std::nullopt},
        {pack(7, 0, 0, 0, 1), std::nullopt},  // direction 7
        {pack(0, 11, 0, 0, 1), std::nullopt},
        {pack(0, 15, 0, 0, 1), std::nullopt},
        {pack(0, 10, 0, 0, 0xFFF), pack(0, 10, 0, 0, 0xFFF)},
        {pack(3, 6, 0x12, 5, 0xAB) | 0x80000000, pack(0, 6, 0, 0, 0xAB)},  // generic keeps kind and idx
    };
    for (const Case& c : cases) {
        const auto id = FrameId::try_from(c.raw);
        // ASSERT rather than EXPECT, so a validity mismatch stops the test before c.value is
        // dereferenced below.
        ASSERT_EQ(id.has_value(), c.value.has_value()) << std::hex << c.raw;
        if (id) {
            EXPECT_EQ(id->value(), *c.value) << std::hex << c.raw;
        }
    }
}

// Only the warn-level messages of the id module are captured. They quote the raw word, not the
// cleaned value, and for the Wall the direction warning comes before the animation warning.
TEST(FrameId, GenericLayoutWarnsForEveryDroppedPart) {
    test::LogCapture capture("tessarin::asset::frame::id=warn");
    const auto scenery = FrameId::try_from(pack(0, 2, 0, 1, 5));
    ASSERT_TRUE(scenery);
    EXPECT_EQ(scenery->kind(), EntityKind::Scenery);
    EXPECT_EQ(scenery->idx(), 5);
    const auto wall = FrameId::try_from(pack(3, 3, 0x12, 0, 9));
    ASSERT_TRUE(wall);
    // Only kind 3 and index 9 survive; the direction (3, shown as SE) and animation 0x12 are
    // cleared.
    EXPECT_EQ(wall->value(), 0x03000009u);
    EXPECT_EQ(capture.messages(), (std::vector<std::string>{
                                      "ignoring sub-animation ID 0x1 of a Scenery FID 0x02001005",
                                      "ignoring direction component (SE) of a Wall FID 0x33120009",
                                      "ignoring animation ID 0x12 of a Wall FID 0x33120009",
                                  }));
}

TEST(FrameId, FieldsAndDerivedIds) {
    const FrameId id = *FrameId::try_from(pack(3, 1, 45, 3, 0x3E));
    EXPECT_EQ(id.kind(), EntityKind::Critter);
    EXPECT_EQ(id.idx(), 0x3E);
    EXPECT_EQ(id.direction(), Direction::SE);
    EXPECT_EQ(id.anim(), 45);
    EXPECT_EQ(id.sub_id(), 3);
    // Passing nullopt zeroes the direction bits, and NW is stored as 6.
    EXPECT_EQ(id.with_direction(std::nullopt).value(), pack(0, 1, 45, 3, 0x3E));
    EXPECT_EQ(id.with_direction(Direction::NW).value(), pack(6, 1, 45, 3, 0x3E));
    // with_anim replaces only the animation byte; Walk is stored as 1 and the direction, sub-id
    // and index stay as they were.
    EXPECT_EQ(id.with_anim(CritterAnim::Walk).value(), pack(3, 1, 1, 3, 0x3E));
    EXPECT_EQ(id.with_idx(0xFFF)->value(), pack(3, 1, 45, 3, 0xFFF));
    // with_idx returns an optional because the index has 12 bits, so 0x1000 cannot be stored.
    EXPECT_EQ(id.with_idx(0x1000), std::nullopt);
    // A direction field of 0 reads back as no direction, not as a Direction value.
    EXPECT_EQ(FrameId::try_from(0x0100003E)->direction(), std::nullopt);
    EXPECT_EQ(fmt::format("{}", *FrameId::try_from(0x0100003E)), "FrameId(0x0100003e)");
}

TEST(FrameId, ReadersValidateAndPassStreamErrorsThrough) {
    // Two big-endian words followed by one stray byte, so the last read finds too few bytes.
    const auto bytes = test::ByteWriter().u32_be(0xFFFFFFFF).u32_be(0x0100003E).u8(1).take();
    io::ByteReader r(bytes);
    const auto bad = FrameId::read(r);
    ASSERT_FALSE(bad);
    // read rejects the all-ones word as malformed and prints it in lowercase hex.
    EXPECT_EQ(bad.error(), io::Error::invalid_data("malformed FID: ffffffff"));
    ASSERT_TRUE(r.seek(0));
    // read_opt turns the all-ones word into an empty optional instead of an error, then reads the
    // next word as usual.
    EXPECT_EQ(FrameId::read_opt(r).value(), std::nullopt);
    EXPECT_EQ(FrameId::read_opt(r).value()->value(), 0x0100003Eu);
    EXPECT_EQ(FrameId::read(r).error().kind, io::ErrorKind::UnexpectedEof);
    // The failed short read leaves the stray byte unconsumed.
    EXPECT_EQ(r.remaining(), 1u);

    const auto head = test::ByteWriter().u32_be(pack(0, 8, 13, 0, 1)).take();
    io::ByteReader hr(head);
    // read_opt still validates every other word: Head kind 8 with anim 13 fails, and the hex in
    // the message has no leading zeros.
    EXPECT_EQ(FrameId::read_opt(hr).error().message, "malformed FID: 80d0001");
}

}  // namespace
}  // namespace tessarin::asset::frame
