/*
 * Tests ProtoDb, which is opened on a resource directory and a language and loads each proto
 * record from its list file and .pro file only when it is first requested. Loaded records are
 * shared handles kept for later requests, and the player record is built in rather than read.
 * Names and descriptions come from the per-kind message files. The fixture's ProtoDirBuilder
 * collects list lines, .pro files and messages and writes them into the directory only when open
 * is called.
 */
#include "asset/proto/db.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/pro_writer.hpp"
#include "support/resource_dir.hpp"

namespace tessarin::asset::proto {
namespace {

using test::ProtoDirBuilder;
using test::ProWriter;

// Unwraps without a check, so every raw value passed here must be a well-formed ID.
ProtoId pid(std::uint32_t raw) { return *ProtoId::try_from(raw); }

class ProtoDbTest : public ::testing::Test {
protected:
    // The tree is written here, so all tree_ changes must come before open. On failure a test
    // failure is recorded and null is returned.
    SharedProtoDb open() {
        tree_.write(dir_);
        auto db = ProtoDb::open(dir_.file_system(), "english");
        EXPECT_TRUE(db) << db.error().message;
        return db ? *db : nullptr;
    }

    test::ResourceDir dir_;
    ProtoDirBuilder tree_;
};

// A text_id of 200 takes the name from message 200 and the description from message 201.
TEST_F(ProtoDbTest, LoadsOnFirstRequestAndShares) {
    ProWriter w = ProWriter::of_critter();
    w.text_id = 200;
    const std::uint32_t id = tree_.add("guard.pro", w);
    tree_.message(EntityKind::Critter, 200, "Guard").message(EntityKind::Critter, 201, "A bored guard.");
    tree_.proto_message(650, "You see nothing.");
    const auto db = open();
    ASSERT_TRUE(db);
    EXPECT_EQ(db->proto_messages().text(650), "You see nothing.");

    auto first = db->proto(pid(id));
    ASSERT_TRUE(first) << first.error().message;
    EXPECT_EQ((*first)->borrow()->name, "Guard");
    EXPECT_EQ((*first)->borrow()->description, "A bored guard.");

    // Kept: the file is not read again, and every holder shares the one record.
    std::filesystem::remove(dir_.path() / "data/proto/critters/guard.pro");
    // The file is gone, so this only succeeds if the first load was kept.
    auto second = db->proto(pid(id));
    ASSERT_TRUE(second);
    EXPECT_EQ(second->get(), first->get());
    (*first)->borrow_mut()->light_radius = 3;
    EXPECT_EQ((*second)->borrow()->light_radius, 3);
}

TEST_F(ProtoDbTest, ThePlayerIsBuiltIn) {
    tree_.add("notplayer.pro", ProWriter::of_critter());  // line 1 of the critter list
    const auto db = open();
    const SharedProto dude = db->dude();
    EXPECT_EQ(db->proto(ProtoId::player())->get(), dude.get());
    const Proto& p = *dude->borrow();
    EXPECT_EQ(p.id, ProtoId::player());
    EXPECT_EQ(p.fid.value(), 0x01000000u);
    EXPECT_EQ(p.flags, Flags(Flag::LightThru));
    EXPECT_EQ(p.name, std::nullopt);
    EXPECT_EQ(p.script, std::nullopt);
    // The built-in critter part is all defaults.
    EXPECT_EQ(std::get<Critter>(p.sub), Critter{});
}

TEST_F(ProtoDbTest, RequestErrors) {
    tree_.add("a.pro", ProWriter::of_item(ItemKind::Key));
    tree_.line(EntityKind::Item, "wall.pro").line(EntityKind::Item, "missing.pro");
    dir_.data_file("proto/items/wall.pro", ProWriter::of_wall().build());  // an item line holding a wall
    const auto db = open();

    const std::pair<std::uint32_t, io::Error> cases[] = {
        {0x00000000, io::Error::not_found("can't find proto file name for ProtoId(0x00000000)")},
        {0x00000004, io::Error::not_found("can't find proto file name for ProtoId(0x00000004)")},
        {0x06000001, io::Error::not_found("can't find proto file name for ProtoId(0x06000001)")},
        {0x00000002, io::Error::invalid_data("proto file for ProtoId(0x00000002) holds ProtoId(0x03000001)")},
        {0x00000003, io::Error::not_found("file not found: proto/items/missing.pro")},
    };
    for (const auto& [raw, want] : cases) EXPECT_EQ(db->proto(pid(raw)).error(), want) << raw;

    // A failed request keeps nothing: once the file exists it is read.
    dir_.data_file("proto/items/missing.pro", ProWriter::of_item(ItemKind::Key, 3).build());
    // The earlier failure was not cached, so the new file is read now.
    EXPECT_TRUE(db->proto(pid(3)));
}

TEST_F(ProtoDbTest, StoredIdOfTheSameKindIsKept) {
    tree_.line(EntityKind::Misc, "first.pro");
    const std::uint32_t id = tree_.add("second.pro", ProWriter::of_misc(7));
    const auto db = open();
    auto p = db->proto(pid(id));
    ASSERT_TRUE(p);
    // The stored ID is kept, not the one requested. The record is still cached under the requested
    // ID, as the next line shows.
    EXPECT_EQ((*p)->borrow()->id.value(), 0x05000007u);
    EXPECT_EQ(db->proto(pid(id))->get(), p->get());
}

// Each lookup is made on its own: the name comes from text_id and the description from text_id +
// 1.
TEST_F(ProtoDbTest, NamesAndDescriptionsAreLookedUpApart) {
    ProWriter no_name = ProWriter::of_misc(1);
    no_name.text_id = 500;
    ProWriter top = ProWriter::of_misc(2);
    // 0x7FFFFFFF fits as a message ID, but adding one overflows 32 bits, so only the name is
    // found.
    top.text_id = 0x7FFFFFFF;  // the description id does not fit a message id
    ProWriter huge = ProWriter::of_misc(3);
    // 0xFFFFFFFF does not fit a message ID, so even the name lookup finds nothing.
    huge.text_id = 0xFFFFFFFF;
    tree_.add("a.pro", no_name);
    tree_.add("b.pro", top);
    tree_.add("c.pro", huge);
    tree_.message(EntityKind::Misc, 501, "Only a description.").message(EntityKind::Misc, 0x7FFFFFFF, "Top");
    const auto db = open();
    const Proto a = *(*db->proto(pid(0x05000001)))->borrow();
    EXPECT_EQ(a.name, std::nullopt);
    EXPECT_EQ(a.description, "Only a description.");
    const Proto b = *(*db->proto(pid(0x05000002)))->borrow();
    EXPECT_EQ(b.name, "Top");
    EXPECT_EQ(b.description, std::nullopt);
    const Proto c = *(*db->proto(pid(0x05000003)))->borrow();
    EXPECT_EQ(c.name, std::nullopt);
    // message() adds the offset to the base ID, here 500 + 1 = 501.
    EXPECT_EQ(db->message(EntityKind::Misc, 500, 1), "Only a description.");
}

// open reads every list file and message file up front. Each missing file fails open with
// not_found and its path relative to the data directory.
TEST(ProtoDb, OpenFailsOnAMissingListOrMessageFile) {
    test::ResourceDir dir;
    ProtoDirBuilder().write(dir);
    std::filesystem::remove(dir.path() / "data/proto/walls/walls.lst");
    EXPECT_EQ(ProtoDb::open(dir.file_system(), "english").error(), io::Error::not_found("file not found: proto/walls/walls.lst"));

    // A fresh directory, so that only the message file is missing here.
    test::ResourceDir other;
    ProtoDirBuilder().write(other);
    std::filesystem::remove(other.path() / "data/text/english/game/pro_scen.msg");
    EXPECT_EQ(ProtoDb::open(other.file_system(), "english").error(),
              io::Error::not_found("file not found: text/english/game/pro_scen.msg"));
}

}  // namespace
}  // namespace tessarin::asset::proto
