/*
 * Turns frame ids into art file names and loads, caches and hands out their frame sets. create
 * reads every kind's .lst file into lists_. get resolves an id to a cache key, following a critter
 * alias or probing whether a per-direction file exists. It then builds the file name from the list
 * line's base name, opens it through open_art, which prefers a localized copy, and parses it with
 * read_frm. The mutable cache_ holds the loaded sets, the memoised probe results and the ids
 * already reported missing.
 */
#include "asset/frame/db.hpp"

#include <charconv>

#include <fmt/format.h>

#include "asset/frame/frm.hpp"
#include "util/ascii.hpp"

namespace tessarin::asset::frame {

namespace {

using A = CritterAnim;

constexpr std::uint8_t code(CritterAnim a) { return static_cast<std::uint8_t>(a); }

// The animations whose key depends on a probe for their file.
bool probes(FrameId id) {
    // Codes 20-35 except FireDance (33); the three aliased death animations fall inside this
    // range.
    return id.kind() == EntityKind::Critter && id.anim() >= code(A::FallBack) && id.anim() <= code(A::FallFrontBlood) &&
           id.anim() != code(A::FireDance);
}

struct Letters {
    char weapon;
    char anim;
};

// The two letters of a critter animation file; none for a weapon animation without a weapon.
std::optional<Letters> critter_letters(std::uint8_t a, std::uint8_t w) {
    const auto letter = [](char base, int offset) { return static_cast<char>(base + offset); };
    const char weapon = letter('c', w);
    // Stand and Walk take 'a' + code, with 'a' as weapon letter when unarmed and 'c' + sub id
    // otherwise: Walk with sub id 2 gives "eb".
    if (a <= code(A::Walk)) return Letters{w == 0 ? 'a' : weapon, letter('a', a)};
    if (a == code(A::DodgeAnim)) return w == 0 ? Letters{'a', 'n'} : Letters{weapon, 'e'};
    if (a == code(A::ThrowAnim)) return w == 1 || w == 4 ? Letters{weapon, 'm'} : Letters{'a', 's'};
    if (a <= code(A::Running)) return Letters{'a', letter('a', a)};
    // Codes 20-35 restart at 'a' under 'b': FallBack is "ba".
    if (a <= code(A::FallFrontBlood)) return Letters{'b', letter('a', a - code(A::FallBack))};
    if (a == code(A::ProneToStanding)) return Letters{'c', 'h'};
    if (a == code(A::BackToStanding)) return Letters{'c', 'j'};
    // TakeOut to FireContinuous exist only per weapon, counted from 'c': FireSingle with sub id 1
    // gives "dj".
    if (a <= code(A::FireContinuous)) {
        if (w == 0) return std::nullopt;
        return Letters{weapon, letter('c', a - code(A::TakeOut))};
    }
    if (a <= code(A::Unknown63)) return Letters{'r', letter('a', a - code(A::FallBackSf))};
    return Letters{'n', 'a'};  // CalledShotPic
}

constexpr std::string_view kHeadFirst = "gggnnnbbbgnb";
constexpr std::string_view kHeadSecond = "vfngfbnfvppp";

}  // namespace

// Appends the two letters to the list's base name; a directional id gets ".fr" plus the
// direction's index, others ".frm": base "x", Stand, unarmed, direction index 3 gives "xaa.fr3".
std::optional<std::string> critter_file_name(std::string_view base, FrameId id) {
    if (id.kind() != EntityKind::Critter) return std::nullopt;
    const auto letters = critter_letters(id.anim(), id.sub_id());
    if (!letters) return std::nullopt;
    const auto d = id.direction();
    if (!d) return fmt::format("{}{}{}.frm", base, letters->weapon, letters->anim);
    return fmt::format("{}{}{}.fr{}", base, letters->weapon, letters->anim, util::enum_index(*d));
}

FrameDb::FrameDb(fs::SharedFileSystem fs, std::optional<std::string> language,
                 util::Shared<graphics::render::TextureRegistry> textures)
    : fs_(std::move(fs)), language_(std::move(language)), textures_(std::move(textures)) {}

io::Result<SharedFrameDb> FrameDb::create(fs::SharedFileSystem fs, std::string_view language,
                                          util::Shared<graphics::render::TextureRegistry> textures) {
    std::optional<std::string> lang;
    // English art lives in the plain directories, so only another language, compared
    // case-insensitively, adds a localized lookup path.
    if (!util::ascii_iequals(language, "english")) lang.emplace(language);
    std::shared_ptr<FrameDb> db(new FrameDb(std::move(fs), std::move(lang), std::move(textures)));
    for (std::size_t k = 0; k < util::enum_count<EntityKind>; ++k) {
        const EntityKind kind = util::enum_at<EntityKind>(k);
        const std::string_view dir = kind_directory(kind);
        fs::Reader reader = TRY(db->fs_->reader(fmt::format("art/{}/{}.lst", dir, dir)));
        db->lists_[kind] = TRY(read_lst(reader));
    }
    return db;
}

std::optional<FrameId> FrameDb::alias_of(FrameId id) const {
    const auto& critters = lists_[EntityKind::Critter];
    // The alias is the second field of the critter's list line, a decimal index with an optional
    // '+': "+12" gives 12, while empty text, trailing characters or a value above 0xFFF give none.
    if (id.idx() >= critters.size() || critters[id.idx()].size() < 2) return std::nullopt;
    std::string_view text = critters[id.idx()][1];
    if (text.starts_with('+')) text.remove_prefix(1);
    std::uint16_t idx = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), idx);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || idx > 0xFFF) return std::nullopt;
    return id.with_idx(idx);
}

FrameId FrameDb::resolve_alias(FrameId id) const {
    if (id.kind() != EntityKind::Critter) return id;
    const std::uint8_t a = id.anim();
    FrameId candidate = id;
    if (a == code(A::Electrify) || a == code(A::BurnedToNothing) || a == code(A::ElectrifiedToNothing)) {
        // Without a usable alias the critter's own art is tried.
        candidate = alias_of(id).value_or(id);
    }
    // A probing animation keeps its direction only when that file opens. Otherwise, and for every
    // non-probing critter animation, the direction is cleared so the single .frm is used, under
    // the critter's own index rather than the alias.
    if (probes(id)) {
        const auto name = file_name(candidate);
        if (name && open_art(EntityKind::Critter, *name)) return candidate;
    }
    return id.with_direction(std::nullopt);
}

std::optional<std::string> FrameDb::file_name(FrameId id) const {
    const auto& list = lists_[id.kind()];
    if (id.idx() >= list.size()) return std::nullopt;
    const std::string& base = list[id.idx()].front();
    switch (id.kind()) {
    case EntityKind::Critter:
        return critter_file_name(base, id);
    case EntityKind::Head: {
        const std::uint8_t a = id.anim();
        // Head animation codes index two letter tables; when the second letter is 'f', the sub id
        // follows it as a decimal number.
        if (a >= kHeadFirst.size()) return std::nullopt;
        if (kHeadSecond[a] == 'f') return fmt::format("{}{}f{}.frm", base, kHeadFirst[a], id.sub_id());
        return fmt::format("{}{}{}.frm", base, kHeadFirst[a], kHeadSecond[a]);
    }
    default:
        return base;
    }
}

io::Result<fs::Reader> FrameDb::open_art(EntityKind kind, std::string_view name) const {
    const std::string_view dir = kind_directory(kind);
    if (language_) {
        const std::string localized = fmt::format("art/{}/{}/{}", dir, *language_, name);
        if (fs_->exists(localized)) return fs_->reader(localized);
    }
    return fs_->reader(fmt::format("art/{}/{}", dir, name));
}

bool FrameDb::first_report_of_missing(FrameId id) const {
    return cache_.borrow_mut()->reported_missing.insert(id).second;
}

io::Result<SharedFrameSet> FrameDb::get(FrameId id) const {
    auto cache = cache_.borrow_mut();
    const bool probing = probes(id);
    std::optional<FrameId> memo;
    if (probing) {
        if (const auto it = cache->resolved.find(id); it != cache->resolved.end()) memo = it->second;
    }
    const FrameId key = memo ? *memo : resolve_alias(id);
    // The memo is written only after a set is found or loaded, so a failed load is resolved and
    // probed again next time.
    const auto remember = [&] {
        if (probing && !memo) cache->resolved.emplace(id, key);
    };
    // Sets are cached by resolved key, so ids that resolve alike (direction cleared, alias
    // followed) share one set.
    if (const auto it = cache->sets.find(key); it != cache->sets.end()) {
        remember();
        return it->second;
    }

    const auto name = file_name(key);
    if (!name) return std::unexpected(io::Error::not_found(fmt::format("no name exists for FID: {}", key)));
    std::vector<std::uint8_t> bytes;
    {
        fs::Reader reader = TRY(open_art(key.kind(), *name));
        TRY(reader.read_to_end(bytes));
    }
    SharedFrameSet set = std::make_shared<const FrameSet>(TRY(read_frm(bytes, textures_)));
    cache->sets.emplace(key, set);
    remember();
    return set;
}

}  // namespace tessarin::asset::frame
