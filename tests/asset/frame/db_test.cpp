/*
 * Tests FrameDb, which turns a frame id into an art file name through per-kind list files, loads
 * that FRM into a shared frame set through a texture registry, and caches the set. A frame id
 * packs an entity kind, an index, an animation, a weapon or sub code and direction bits. The
 * fixture writes the list files and one-pixel FRMs whose pixel value marks which file was loaded,
 * and it counts file opens through a wrapping provider. The tests cover naming, which ids share
 * one cache entry according to resolve_alias, per-direction and alias lookups, the language
 * subdirectory, failures that are not cached, and creation failing on the first list it cannot
 * read.
 */
#include "asset/frame/db.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "fs/std_file_provider.hpp"
#include "support/art_lists.hpp"
#include "support/frm_writer.hpp"
#include "support/resource_dir.hpp"

namespace tessarin::asset::frame {
namespace {

using graphics::render::TextureRegistry;

// A critter id: idx, animation code, weapon code, direction bits (0 none, 1-6 NE..NW).
FrameId critter(std::uint32_t idx, std::uint32_t anim, std::uint32_t weapon = 0, std::uint32_t dir = 0) {
    // Worked example: critter(0, 1, 3, 1) is 0x10000000 | 0x01000000 | 0x10000 | 0x3000 =
    // 0x11013000. The try_from result is dereferenced without a check, so callers pass only ids it
    // accepts.
    return *FrameId::try_from(dir << 28 | 1u << 24 | anim << 16 | weapon << 12 | idx);
}
FrameId head(std::uint32_t idx, std::uint32_t anim, std::uint32_t sub = 0) {
    // Heads put 8 in the kind byte and the sub code where a critter's weapon goes, e.g. head(0,
    // 12, 1) = 0x080c1000, as one error message below shows.
    return *FrameId::try_from(8u << 24 | anim << 16 | sub << 12 | idx);
}
FrameId generic(EntityKind kind, std::uint32_t idx) {
    return *FrameId::try_from(static_cast<std::uint32_t>(kind) << 24 | idx);
}

// Counts the attempts to open a file through it.
class CountingProvider final : public fs::Provider {
public:
    // Forwards to a StdFileProvider rooted at root. Every reader() call bumps the caller's
    // counter, whether the file is found or not, while size() is not counted. The counter is held
    // by reference, so it must outlive the provider.
    CountingProvider(std::filesystem::path root, int& opened) : inner_(std::move(root)), opened_(opened) {}
    io::Result<fs::Reader> reader(std::string_view path) const override {
        ++opened_;
        return inner_.reader(path);
    }
    io::Result<std::uint64_t> size(std::string_view path) const override { return inner_.size(path); }

private:
    fs::StdFileProvider inner_;
    int& opened_;
};

class FrameDbTest : public testing::Test {
protected:
    // The lists are only collected here and are written to disk by open(), so a test can add art
    // files first.
    FrameDbTest() {
        // A critter entry may carry an alias after a comma. "+1", "x" and "4096" give a signed
        // number, a non-number and an out-of-range line. In the item list, a blank line still
        // takes index 1, and "; comment" is not part of box.frm's name.
        lists.list(EntityKind::Critter, {"hapowr", "hmwarr,0", "mamrat,+1", "hfprim,x", "robot,4096"})
            .list(EntityKind::Head, {"gen"})
            .list(EntityKind::Item, {"ball.frm", "", "box.frm ; comment"})
            .list(EntityKind::Interface, {"iface.frm"});
    }

    // A one-frame FRM whose single pixel is `marker`, so tests can tell files apart.
    void art(EntityKind kind, std::string_view name, std::uint8_t marker) {
        test::FrmWriter w;
        w.block({test::frm_frame(1, 1, {marker})});
        dir.data_file(test::art_path(kind, name), w.bytes());
    }
    void remove_art(EntityKind kind, std::string_view name) {
        std::filesystem::remove(dir.path() / "data" / test::art_path(kind, name));
    }

    // Each call writes the lists again and builds a new FrameDb over one counting provider rooted
    // at data/, so files added before the call are seen.
    SharedFrameDb open(std::string_view language = "english") {
        lists.write(dir);
        std::vector<std::unique_ptr<fs::Provider>> providers;
        providers.push_back(std::make_unique<CountingProvider>(dir.path() / "data", opened));
        auto db = FrameDb::create(std::make_shared<const fs::FileSystem>(std::move(providers)), language, textures);
        if (!db) ADD_FAILURE() << db.error().message;
        return *db;
    }

    std::uint8_t marker(const SharedFrameSet& set) {
        // The marker is pixel 0 of frame 0 in direction 0's list, read back from the registry.
        return textures->borrow()->get(set->frame_lists[0].frames.at(0).texture.key()).pixels.at(0);
    }
    std::uint8_t marker_of(const SharedFrameDb& db, FrameId id) {
        const auto set = db->get(id);
        // A failed get is reported as a test failure and yields 0, which no art file uses as its
        // marker.
        if (!set) {
            ADD_FAILURE() << set.error().message;
            return 0;
        }
        return marker(*set);
    }

    test::ResourceDir dir;
    test::ArtLists lists;
    util::Shared<TextureRegistry> textures = util::make_shared_cell<TextureRegistry>();
    int opened = 0;
};

TEST_F(FrameDbTest, FileNamesFollowTheListsAndTheLetterCodes) {
    const auto db = open();
    struct Case {
        FrameId id;
        std::optional<std::string> name;
    };
    // A critter name is the base, a weapon letter, an animation letter and an extension. Weapon 0
    // gives 'a', and weapons 1, 3 and 10 give 'd', 'f' and 'm'. Some animations override the
    // weapon letter: ThrowAnim depends on the weapon, and Running always keeps 'a'. Direction d
    // gives .fr(d-1), e.g. NW (6) gives .fr5, and no direction gives .frm. Heads add the sub code
    // as a digit only for some animations (gengf3, genbf0, but gengp).
    const Case cases[] = {
        {generic(EntityKind::Item, 0), "ball.frm"},
        {generic(EntityKind::Item, 1), ""},
        {generic(EntityKind::Item, 2), "box.frm"},
        {generic(EntityKind::Item, 3), std::nullopt},
        {generic(EntityKind::Interface, 0), "iface.frm"},
        {generic(EntityKind::Knackbook, 0), std::nullopt},
        {critter(0, 0), "hapowraa.frm"},            // Stand
        {critter(0, 1, 3), "hapowrfb.frm"},         // Walk with weapon 3
        {critter(0, 0, 10, 1), "hapowrma.fr0"},     // NE
        {critter(0, 1, 0, 6), "hapowrab.fr5"},      // NW
        {critter(0, 45, 3, 2), "hapowrfj.fr1"},     // FireSingle, E
        {critter(0, 13), "hapowran.frm"},           // DodgeAnim unarmed
        {critter(0, 13, 2), "hapowree.frm"},
        {critter(0, 18, 1), "hapowrdm.frm"},        // ThrowAnim with a knife
        {critter(0, 18, 4), "hapowrgm.frm"},        // ... with a spear
        {critter(0, 18, 2), "hapowras.frm"},        // ... with anything else
        {critter(0, 16, 5), "hapowraq.frm"},        // ThrowPunch keeps "a" whatever the weapon
        {critter(0, 19, 7), "hapowrat.frm"},        // Running
        {critter(0, 20, 4), "hapowrba.frm"},        // FallBack
        {critter(0, 35), "hapowrbp.frm"},           // FallFrontBlood
        {critter(0, 36, 9), "hapowrch.frm"},        // ProneToStanding
        {critter(0, 37), "hapowrcj.frm"},           // BackToStanding
        {critter(0, 38), std::nullopt},             // TakeOut needs a weapon
        {critter(0, 47, 0), std::nullopt},
        {critter(0, 38, 1), "hapowrdc.frm"},
        {critter(0, 47, 10), "hapowrml.frm"},       // FireContinuous
        {critter(0, 48, 2), "hapowrra.frm"},        // FallBackSf
        {critter(0, 63), "hapowrrp.frm"},
        {critter(0, 64, 6), "hapowrna.frm"},        // CalledShotPic
        {critter(1, 0), "hmwarraa.frm"},            // the alias field is not part of the name
        {critter(5, 0), std::nullopt},
        {head(0, 0), "gengv.frm"},
        {head(0, 1, 3), "gengf3.frm"},
        {head(0, 4, 9), "gennf9.frm"},
        {head(0, 7), "genbf0.frm"},
        {head(0, 9), "gengp.frm"},
        {head(0, 11, 4), "genbp.frm"},
        {head(0, 12), std::nullopt},
        {head(1, 0), std::nullopt},
    };
    // The id is formatted into the failure text so that a failing row names its case.
    for (const Case& c : cases) EXPECT_EQ(db->file_name(c.id), c.name) << fmt::format("{}", c.id);
}

// critter_file_name needs only a base name and a critter id. Head and item ids give nullopt
// whatever the base.
TEST(CritterFileName, NamesACritterIdOverAnyBaseAndNothingElse) {
    EXPECT_EQ(critter_file_name("hero", critter(62, 0, 5)), "heroha.frm");       // Stand with a pistol
    // PutAway with weapon 5 gives "hd", and SE (direction 3) gives the .fr2 extension.
    EXPECT_EQ(critter_file_name("hero", critter(62, 39, 5, 3)), "herohd.fr2");   // PutAway, SE
    EXPECT_EQ(critter_file_name("hero", critter(62, 19, 5)), "heroat.frm");      // Running keeps "a"
    EXPECT_EQ(critter_file_name("hero", critter(62, 38)), std::nullopt);         // TakeOut unarmed
    EXPECT_EQ(critter_file_name("hero", head(0, 0)), std::nullopt);
    EXPECT_EQ(critter_file_name("hero", generic(EntityKind::Item, 0)), std::nullopt);
}

TEST_F(FrameDbTest, DirectionsShareOneEntryUnlessPerDirectionFilesApply) {
    art(EntityKind::Critter, "hapowrab.frm", 1);
    art(EntityKind::Critter, "hapowrfj.frm", 2);
    art(EntityKind::Critter, "hapowrba.fr2", 3);  // FallBack, SE
    art(EntityKind::Critter, "hapowrba.frm", 4);
    art(EntityKind::Critter, "hapowrbn.fr2", 5);  // FireDance never probes
    art(EntityKind::Critter, "hapowrbn.frm", 6);
    art(EntityKind::Critter, "hapowrbh.frm", 7);  // Electrify of the alias of line 1
    art(EntityKind::Critter, "hmwarrbh.frm", 11);
    art(EntityKind::Critter, "mamratbh.frm", 8);  // line 2's alias (line 1) has no such file
    art(EntityKind::Critter, "hfprimbh.frm", 9);  // line 3's alias is no number
    art(EntityKind::Critter, "robotbh.frm", 10);  // line 4's alias is out of range
    const auto db = open();

    struct Case {
        FrameId id;
        FrameId key;
        std::uint8_t marker;
    };
    const Case cases[] = {
        {critter(0, 1, 0, 1), critter(0, 1), 1},
        {critter(0, 1, 0, 4), critter(0, 1), 1},
        {critter(0, 45, 3, 2), critter(0, 45, 3), 2},
        {critter(0, 20, 0, 3), critter(0, 20, 0, 3), 3},
        {critter(0, 20, 0, 2), critter(0, 20), 4},
        {critter(0, 20), critter(0, 20), 4},
        {critter(0, 33, 0, 3), critter(0, 33), 6},
        {critter(1, 27), critter(0, 27), 7},
        {critter(1, 27, 0, 3), critter(1, 27), 11},  // the alias has no file for SE
        {critter(2, 27, 0, 5), critter(2, 27), 8},
        {critter(3, 27), critter(3, 27), 9},
        {critter(4, 27, 0, 1), critter(4, 27), 10},
        {head(0, 1, 2), head(0, 1, 2), 0},
        {generic(EntityKind::Item, 0), generic(EntityKind::Item, 0), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(fmt::format("{}", c.id));
        EXPECT_EQ(db->resolve_alias(c.id), c.key);
        // Marker 0 means the load is skipped, because the head and the item here have no art file.
        if (c.marker != 0) {
            EXPECT_EQ(marker_of(db, c.id), c.marker);
        }
    }

    // Walk NE and W, and Electrify of line 1 and of its alias line 0, share one entry each.
    EXPECT_EQ(db->get(critter(0, 1, 0, 1)).value(), db->get(critter(0, 1, 0, 5)).value());
    EXPECT_EQ(db->get(critter(1, 27)).value(), db->get(critter(0, 27)).value());
    // Ten of the eleven files are loaded, one texture each. hapowrbn.fr2 never is, and shared
    // entries add none.
    EXPECT_EQ(textures->borrow()->size(), 10u);
}

TEST_F(FrameDbTest, FailuresAreReportedAndNotCached) {
    const auto db = open();
    struct Case {
        FrameId id;
        io::ErrorKind kind;
        std::string message;
    };
    // Each case is requested twice and must fail the same way, so a failure is never stored in
    // place of a later result. The "no name" message prints the id without its direction bits:
    // critter(0, 38, 0, 3) is 0x31260000 but prints as 0x01260000. The East Stand request names
    // the plain hapowraa.frm.
    const Case cases[] = {
        {critter(0, 38, 0, 3), io::ErrorKind::NotFound, "no name exists for FID: FrameId(0x01260000)"},
        {head(0, 12, 1), io::ErrorKind::NotFound, "no name exists for FID: FrameId(0x080c1000)"},
        {generic(EntityKind::Item, 7), io::ErrorKind::NotFound, "no name exists for FID: FrameId(0x00000007)"},
        {critter(0, 0, 0, 2), io::ErrorKind::NotFound, "file not found: art/critters/hapowraa.frm"},
        {generic(EntityKind::Interface, 0), io::ErrorKind::NotFound, "file not found: art/intrface/iface.frm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(fmt::format("{}", c.id));
        for (int attempt = 0; attempt < 2; ++attempt) {
            const auto set = db->get(c.id);
            ASSERT_FALSE(set.has_value());
            EXPECT_EQ(set.error().kind, c.kind);
            EXPECT_EQ(set.error().message, c.message);
        }
    }

    // A broken file fails with the reader's error, again on the next request, and loads once
    // it has been mended.
    test::FrmWriter broken;
    broken.block({test::frm_frame(2, 2, {1, 2, 3, 4})});
    // Cut one byte short, so the reader fails inside the pixel data with UnexpectedEof.
    broken.truncate(1);
    dir.data_file(test::art_path(EntityKind::Interface, "iface.frm"), broken.bytes());
    for (int attempt = 0; attempt < 2; ++attempt) {
        const auto set = db->get(generic(EntityKind::Interface, 0));
        ASSERT_FALSE(set.has_value());
        EXPECT_EQ(set.error().kind, io::ErrorKind::UnexpectedEof);
    }
    // Writing a valid file loads at once, because the earlier failures left nothing cached.
    art(EntityKind::Interface, "iface.frm", 42);
    EXPECT_EQ(marker_of(db, generic(EntityKind::Interface, 0)), 42);
}

TEST_F(FrameDbTest, ProbedKeysAreRememberedOnceLoaded) {
    art(EntityKind::Critter, "hapowrba.fr2", 3);
    art(EntityKind::Critter, "hapowrbb.frm", 4);  // FallFront
    const auto db = open();
    // FallBack SE has its own .fr2 file and FallFront NE has only the plain file. FallBack NW
    // (direction 5, so .fr4) has neither at first.
    const FrameId per_direction = critter(0, 20, 0, 3), plain = critter(0, 21, 0, 1), missing = critter(0, 20, 0, 5);

    EXPECT_EQ(marker_of(db, per_direction), 3);
    EXPECT_EQ(marker_of(db, plain), 4);
    // This is the open count once both are loaded. Later requests must come from the cache without
    // opening any file.
    const int after_first = opened;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(marker_of(db, per_direction), 3);
        EXPECT_EQ(marker_of(db, plain), 4);
    }
    EXPECT_EQ(opened, after_first);

    // Neither its own file nor the plain one: each request probes again, so a file that
    // turns up is found.
    EXPECT_FALSE(db->get(missing).has_value());
    EXPECT_FALSE(db->get(missing).has_value());
    art(EntityKind::Critter, "hapowrba.fr4", 5);
    EXPECT_EQ(marker_of(db, missing), 5);
    // Once .fr4 exists, the NW id keys to itself instead of to the plain FallBack id.
    EXPECT_EQ(db->resolve_alias(missing), missing);

    // Once loaded, the file is not needed again.
    remove_art(EntityKind::Critter, "hapowrba.fr2");
    // resolve_alias probes again and no longer finds .fr2, yet get still returns the set loaded
    // from it, marker 3.
    EXPECT_EQ(db->resolve_alias(per_direction), critter(0, 20));
    EXPECT_EQ(marker_of(db, per_direction), 3);
}

TEST_F(FrameDbTest, LanguageSubdirectoryWinsAndFallsBack) {
    art(EntityKind::Head, "gengv.frm", 1);
    art(EntityKind::Head, "german/gengv.frm", 2);
    art(EntityKind::Head, "english/gengf0.frm", 3);
    art(EntityKind::Head, "genbv.frm", 4);
    struct Case {
        std::string language;
        FrameId id;
        std::optional<std::uint8_t> marker;
    };
    // German looks in german/ first and falls back to the plain file when that folder lacks one.
    // English, in any letter case, looks in no subdirectory, so english/gengf0.frm is never found.
    // Head animation 8 names genbv.frm.
    const Case cases[] = {
        {"german", head(0, 0), 2},
        {"german", head(0, 8), 4},  // not in the subdirectory: the plain file
        {"English", head(0, 0), 1},
        {"ENGLISH", head(0, 1), std::nullopt},  // no subdirectory is looked at for English
        {"english", head(0, 1), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language + " " + fmt::format("{}", c.id));
        // Each case builds a new FrameDb over the same directory, because the language is fixed
        // when the FrameDb is created.
        const auto db = open(c.language);
        const auto set = db->get(c.id);
        if (c.marker) {
            ASSERT_TRUE(set.has_value()) << set.error().message;
            EXPECT_EQ(marker(*set), *c.marker);
        } else {
            ASSERT_FALSE(set.has_value());
            EXPECT_EQ(set.error().kind, io::ErrorKind::NotFound);
        }
    }
}

TEST_F(FrameDbTest, CreationFailsWithTheFirstListThatCannotBeRead) {
    struct Case {
        std::string name;
        test::ArtLists lists;
        io::ErrorKind kind;
        std::string message;
    };
    // The lists are read in a fixed order and the first missing one is reported. With both walls
    // and knackbook gone, the walls list is the one named.
    Case cases[] = {
        {"walls and knackbook missing", test::ArtLists().omit(EntityKind::Wall).omit(EntityKind::Knackbook),
         io::ErrorKind::NotFound, "file not found: art/walls/walls.lst"},
        {"knackbook missing", test::ArtLists().omit(EntityKind::Knackbook), io::ErrorKind::NotFound,
         "file not found: art/knackbook/knackbook.lst"},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::ResourceDir d;
        c.lists.write(d);
        const auto db = FrameDb::create(d.file_system(), "english", textures);
        ASSERT_FALSE(db.has_value());
        EXPECT_EQ(db.error().kind, c.kind);
        EXPECT_EQ(db.error().message, c.message);
    }
    test::ResourceDir d;
    // A line holding a 0xFF byte in the misc list makes creation fail with InvalidData instead of
    // NotFound.
    test::ArtLists().raw(EntityKind::Misc, "ok.frm\n\xff\n").write(d);
    const auto db = FrameDb::create(d.file_system(), "english", textures);
    ASSERT_FALSE(db.has_value());
    EXPECT_EQ(db.error().kind, io::ErrorKind::InvalidData);
}

}  // namespace
}  // namespace tessarin::asset::frame
