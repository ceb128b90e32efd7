/*
 * Tests TextureRegistry. new_texture hands out keys that pair a slot with a version, dropping the
 * last TextureHandle queues its key in the registry's released cell, and cleanup_textures frees
 * the queued slots so later textures reuse them. The tests also check empty images and the fatal
 * paths: size mismatches, a missing key, and creating a texture while the registry is borrowed.
 */
#include "graphics/render/texture.hpp"

#include <gtest/gtest.h>

#include <optional>

namespace tessarin::graphics::render {
namespace {

util::Shared<TextureRegistry> make_registry() { return util::make_shared_cell<TextureRegistry>(); }

TextureHandle make(const util::Shared<TextureRegistry>& reg, std::uint8_t fill = 1) {
    return new_texture(reg, 2, 1, {fill, fill});
}

TEST(TextureRegistry, KeysStartAtOneAndFreedSlotsComeBackWithANewVersion) {
    auto reg = make_registry();
    std::optional<TextureHandle> first = make(reg);
    EXPECT_EQ(first->key(), (util::Handle{1, 1}));
    const TextureHandle second = make(reg);
    EXPECT_EQ(second.key(), (util::Handle{2, 1}));

    first.reset();
    cleanup_textures(reg);
    EXPECT_EQ(reg->borrow()->size(), 1u);
    const TextureHandle third = make(reg, 7);
    // Slot 1, freed by the cleanup, is reused under a new version, so the old key {1, 1} no longer
    // names it.
    EXPECT_EQ(third.key(), (util::Handle{1, 3}));
    EXPECT_EQ(reg->borrow()->get(third.key()).pixels, (std::vector<std::uint8_t>{7, 7}));
}

TEST(TextureRegistry, OnlyTheLastDropQueuesAndCleanupFreesAfterwards) {
    auto reg = make_registry();
    std::optional<TextureHandle> a = make(reg, 5);
    const util::Handle key = a->key();
    std::optional<TextureHandle> b = a, c = a;
    // Copies share one count, and the key is queued only when that count reaches 0.
    EXPECT_EQ(a->use_count(), 3);
    const auto queued = [&] { return reg->borrow()->released()->borrow()->size(); };

    a.reset();
    b.reset();
    EXPECT_EQ(queued(), 0u);
    {
        // Dropping the last handle while a draw call reads the registry is fine: the queue is a
        // cell of its own.
        auto reading = reg->borrow();
        // The key is queued now, but its pixels stay in the registry until cleanup_textures runs.
        c.reset();
        EXPECT_EQ(reading->get(key).pixels, (std::vector<std::uint8_t>{5, 5}));  // still drawable
    }
    EXPECT_EQ(queued(), 1u);
    cleanup_textures(reg);
    EXPECT_EQ(queued(), 0u);
    EXPECT_EQ(reg->borrow()->size(), 0u);
}

TEST(TextureRegistry, AKeyQueuedTwiceFreesItsSlotOnce) {
    auto reg = make_registry();
    std::optional<TextureHandle> h = make(reg);
    const util::Handle key = h->key();
    h.reset();
    // Queues the same key a second time by hand, as if two releases had reported it.
    reg->borrow()->released()->borrow_mut()->push_back(key);
    const TextureHandle other = make(reg);
    cleanup_textures(reg);
    // The second entry no longer matches and is skipped: the other texture survives, and the
    // slot is handed out once.
    EXPECT_EQ(reg->borrow()->get(other.key()).width, 2);
    const TextureHandle again = make(reg);
    const TextureHandle fresh = make(reg);
    EXPECT_EQ(again.key(), (util::Handle{1, 3}));
    // Slot 2 belongs to other and slot 1 came back once, so the next new texture opens slot 3.
    EXPECT_EQ(fresh.key(), (util::Handle{3, 1}));
}

TEST(TextureRegistry, EmptyTexturesAreAccepted) {
    auto reg = make_registry();
    const TextureHandle a = new_texture(reg, 0, 0, {});
    // Width 0 with height 5 needs 0 pixels, so the empty vector is accepted and the height is
    // kept.
    const TextureHandle b = new_texture(reg, 0, 5, {});
    EXPECT_EQ(reg->borrow()->get(b.key()).height, 5);
}

TEST(TextureRegistryDeathTest, SizeMismatchesAndBorrowConflictsAreFatal) {
    auto reg = make_registry();
    EXPECT_EXIT(new_texture(reg, 3, 2, std::vector<std::uint8_t>(5, 1)), testing::ExitedWithCode(101),
                "assertion failed: texture of 3 x 2 needs 6 pixels, got 5");
    // A product that wraps to 0 in 32 bits must not pass for an empty image.
    EXPECT_EXIT(new_texture(reg, 65536, 65536, {}), testing::ExitedWithCode(101), "needs 4294967296 pixels");
    // The product of -2 and -3 matches the 6 pixels given, yet negative sizes still fail.
    EXPECT_EXIT(new_texture(reg, -2, -3, std::vector<std::uint8_t>(6, 1)), testing::ExitedWithCode(101),
                "texture of -2 x -3");
    // Creating a texture needs the registry mutably while this read borrow is alive, which exits.
    EXPECT_EXIT(
        {
            auto drawing = reg->borrow();
            make(reg);
        },
        testing::ExitedWithCode(101), "already borrowed");
    // A fresh registry has no slot 1, so the lookup exits and names the key.
    EXPECT_EXIT(reg->borrow()->get({1, 1}), testing::ExitedWithCode(101), "texture not found: Handle\\(1:1\\)");
}

}  // namespace
}  // namespace tessarin::graphics::render
