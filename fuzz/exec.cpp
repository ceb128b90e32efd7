// Script programs run as the game runs them. Each input is a program (fuzz/exec_input.hpp) whose
// procedures run with the game instructions bound to a small world: the player with a loaded
// weapon, a critter whose script the program is, a door and a container with items, and the map
// script's object. Like the map switch, the map script runs map_enter_p_proc, every other
// script start and map_enter_p_proc, then all map_update_p_proc; then the player talks to the
// critter, picks dialogue options while the talk waits and the talk resumes; then the timed
// procedure runs. A run without the world runs the machine alone, and twice: once with every
// jump through the instruction table, then with every fast form, and both must end alike.
//
// The game stops at the first machine error, at a suspension where it allows none and at a new
// script whose program it cannot load: the input ends there, without a finding. So does the
// target's own budget of instructions run through the table (and of the string bytes and log
// lines they make), which bounds every run: between two of them the fast forms only move
// forward. Every sanitizer report, crash, hang or leak is a finding, and so is a fatal stop,
// which ends the process.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "asset/script/id.hpp"
#include "exec_input.hpp"
#include "fuzz.hpp"
#include "game/ui/dialog/dialog.hpp"
#include "log/log.hpp"
#include "support/script_files.hpp"
#include "support/script_game.hpp"
#include "support/text_formats.hpp"
#include "util/random.hpp"
#include "vm/instruction/table.hpp"
#include "vm/program.hpp"
#include "vm/vm.hpp"

using namespace tessarin;
namespace exec = fuzz::exec;
using asset::ScriptKind;
using asset::script::ScriptIId;
using graphics::geometry::EPoint;
using util::Handle;
using vm::instruction::InstructionResult;
using vm::instruction::OpcodeClass;
using vm::instruction::Opcode;

namespace {

constexpr std::uint64_t kBudget = 10'000;                       // instructions through the table
constexpr std::uint64_t kStringBudget = std::uint64_t{64} << 20;  // bytes of strings that Add makes
constexpr std::uint64_t kLogBudget = std::uint64_t{64} << 20;     // bytes of log lines
constexpr std::size_t kLocalVars = 4;
constexpr std::size_t kSharedVars = 8;  // map and global variables each
constexpr std::size_t kMaxChoices = 8;  // dialogue options picked while a talk waits
const ScriptIId kMapScript{ScriptKind::System, 1};
const ScriptIId kCritterScript{ScriptKind::Critter, 1};
constexpr asset::script::ProgramId kProgram{1};

// ---- The instruction budget ----

struct Budget {
    std::uint64_t instructions = 0;
    std::uint64_t string_bytes = 0;
    std::uint64_t log_bytes = 0;  // formatted and dropped
    bool spent = false;
    bool world = false;  // without one, the game instructions are refused
};
Budget budget;

// The standard function of an opcode, counted.
InstructionResult counted(vm::Context& ctx) {
    const Opcode op = ctx.prg.opcode->opcode;
    const auto& info = vm::instruction::kOpcodes[vm::instruction::detail::opcode_position(vm::instruction::opcode_value(op))];
    if (++budget.instructions > kBudget || budget.string_bytes > kStringBudget || budget.log_bytes > kLogBudget) {
        budget.spent = true;
        return InstructionResult::stop(ctx, vm::Error::misc("the fuzz target's budget is spent"));
    }
    if (!budget.world && (info.cls == OpcodeClass::Game || info.cls == OpcodeClass::GameStub))
        return InstructionResult::stop(ctx, vm::Error::unimplemented_opcode(op));
    const InstructionResult result = vm::instruction::instructions()[&info - vm::instruction::kOpcodes.data()].fn(ctx);
    if (op == Opcode::Add && result.goes_on() && ctx.prg.data_stack.top().is_direct())
        budget.string_bytes += ctx.prg.data_stack.top().direct_view().size();
    return result;
}

// The opcodes of the fast forms that only move forward: constants, stack shuffles, frame slots
// and the Int operations but Add, whose strings the budget counts.
bool keeps_fast_form(Opcode op) {
    switch (op) {
        case Opcode::ConstShort: case Opcode::ConstLong: case Opcode::ConstFloat: case Opcode::ConstString:
        case Opcode::Dup: case Opcode::Swap: case Opcode::Swapa: case Opcode::Pop:
        case Opcode::Fetch: case Opcode::Store: case Opcode::FetchGlobal: case Opcode::StoreGlobal:
        case Opcode::Sub: case Opcode::Mul: case Opcode::Div: case Opcode::Mod:
        case Opcode::Equal: case Opcode::NotEqual: case Opcode::LessEqual: case Opcode::GreaterEqual:
        case Opcode::Less: case Opcode::Greater: return true;
        default: return false;
    }
}

// Every opcode counted when traced (no fast form runs then, and each line costs); else all but
// those that keep their fast forms, which between two counted instructions only move forward.
std::shared_ptr<const vm::instruction::InstructionTable> counted_table(bool traced) {
    auto table = std::make_shared<vm::instruction::InstructionTable>();
    for (const auto& info : vm::instruction::kOpcodes) {
        if (traced || !keeps_fast_form(info.opcode)) table->set(info.opcode, counted);
    }
    return table;
}
const std::shared_ptr<const vm::instruction::InstructionTable>& counted_table_for(const exec::Decoded& input) {
    static const auto traced = counted_table(true);
    static const auto quiet = counted_table(false);
    return (input.flags & exec::kTraced) ? traced : quiet;
}

// Every fast form, the game instructions refused: for the second run of the machine alone.
std::shared_ptr<const vm::instruction::InstructionTable> fast_table() {
    auto table = std::make_shared<vm::instruction::InstructionTable>();
    for (const auto& info : vm::instruction::kOpcodes) {
        if (info.cls == OpcodeClass::Game || info.cls == OpcodeClass::GameStub) table->set(info.opcode, vm::instruction::unimplemented);
    }
    return table;
}

// ---- The world ----

class World {
public:
    World() {
        using asset::EntityKind;
        using asset::ItemKind;
        namespace w = exec::world;
        test::GameData& data = game_.data;
        test::FrmWriter frm;
        frm.block({test::solid_frame(2, 2, 1)});
        const auto item_art = data.art(EntityKind::Item, frm);
        const auto item = [&](ItemKind kind, std::uint32_t id) {
            test::ProWriter pro = test::ProWriter::of_item(kind, id);
            pro.fid = item_art.value();
            return pro;
        };
        test::ProWriter weapon = item(ItemKind::Weapon, w::kWeapon);
        weapon.item.ammo_pid = static_cast<std::int32_t>(w::kAmmo);
        weapon.item.max_ammo = 6;
        test::ProWriter ammo = item(ItemKind::Ammo, w::kAmmo);
        ammo.item.ammo_max = 20;
        for (const test::ProWriter& pro : {item(ItemKind::Container, w::kContainer), weapon, ammo,
                                           item(ItemKind::Misc, w::kMiscItem), item(ItemKind::Key, w::kKey),
                                           item(ItemKind::Armor, w::kArmor)}) {
            data.proto(pro);
        }
        test::ProWriter critter = test::ProWriter::of_critter(w::kCritter & 0xFFFFFF);
        critter.fid = data.art(EntityKind::Critter, frm).value();
        data.proto(critter);
        const auto scenery_art = data.art(EntityKind::Scenery, frm);
        test::ProWriter door = test::ProWriter::of_scenery(asset::SceneryKind::Door, w::kDoor & 0xFFFFFF);
        door.fid = scenery_art.value();
        data.proto(door);
        test::ProWriter scripted = test::ProWriter::of_scenery(asset::SceneryKind::Misc, w::kScriptedScenery & 0xFFFFFF);
        scripted.fid = scenery_art.value();
        scripted.script = static_cast<std::int32_t>(static_cast<std::uint32_t>(ScriptKind::Item) << 24 | kProgram.value);
        data.proto(scripted);
        data.protos().proto_message(650, "Farewell.");
        test::write_scripts(data.dir(), {{"fuzz", kLocalVars, std::nullopt}});
        data.dir().data_file("text/english/dialog/fuzz.msg",
                             test::MsgWriter().add(100, "Hello.").add(101, "Who are you?").add(102, "%s and %d").build());
    }

    // The world as each input finds it.
    void restart() {
        namespace w = exec::world;
        game_.restart();
        auto& objects = game_.world().objects;
        const auto put = [&](std::uint32_t pid, std::optional<EPoint> at) {
            auto proto = game_.data.load(*asset::proto::ProtoId::try_from(pid));
            return *objects.create(std::nullopt, std::move(proto), at, &game_.rpg())->handle;
        };
        const Handle dude = *objects.dude();
        critter = put(w::kCritter, EPoint{0, {102, 100}});
        objects.get_mut(critter)->script = game::object::ObjectScript{kCritterScript, kProgram};
        put(w::kDoor, EPoint{0, {104, 100}});
        const Handle container = put(w::kContainer, EPoint{0, {100, 102}});
        objects.inventory_insert(container, put(w::kMiscItem, std::nullopt), 2);
        objects.inventory_insert(container, put(w::kKey, std::nullopt), 1);
        const Handle weapon = put(w::kWeapon, std::nullopt);
        objects.get_mut(weapon)->sub_as<game::object::Item>()->ammo_count = 3;
        objects.inventory_insert(dude, weapon, 1);
        objects.inventory_insert(dude, put(w::kAmmo, std::nullopt), 2);
        objects.inventory_insert(dude, put(w::kArmor, std::nullopt), 1);
        // As the script manager makes the map script's object.
        map_object = objects.insert(game::object::Object{
            .flags = asset::Flags{asset::Flag::TurnedOff, asset::Flag::WalkThru, asset::Flag::LightThru},
            .pos = EPoint{0, {0, 0}},
            .fid = *asset::frame::FrameId::try_from(0x0600000C)});
    }

    test::ScriptGame game_;
    Handle critter, map_object;
};

std::optional<World> the_world;

// ---- Running procedures ----

struct Instance {
    vm::ProgramHandle handle;
    std::vector<std::int32_t> locals = std::vector<std::int32_t>(kLocalVars);
    Handle object;
    bool inited = false;
};

// What the game makes of a run: it goes on, a talk waits for the player, or it stops.
enum class Ended { Normally, Suspended, Stopped };

// The scripts of one input, run as the script manager runs them, but returning the errors that
// would stop the game.
class Scripts {
public:
    Scripts(std::shared_ptr<const vm::instruction::InstructionTable> table, const exec::Bytes& file, World* world)
        : vm_(std::move(table)), world_(world) {
        auto loaded = vm::Program::load("fuzz", file, vm_.instructions());
        if (!loaded) {
            fmt::print(stderr, "the target's program does not load: {}\n", loaded.error());
            std::abort();
        }
        program_ = *loaded;
        add(kCritterScript, world ? world->critter : Handle{});
        if (world) add(kMapScript, world->map_object);
    }

    // Runs procedure `proc` (none: resumes) of instance `sid`, its start-up code first on its
    // first run. A suspension comes back only where `may_suspend`.
    Ended run(ScriptIId sid, std::optional<std::uint32_t> proc, Handle source = {}, Handle target = {},
              bool may_suspend = false) {
        const auto it = instances_.find(sid);
        if (it == instances_.end()) {
            fmt::print(stderr, "no instance {} to run\n", sid);
            std::abort();
        }
        Instance& s = it->second;
        std::vector<ScriptIId> in_use;
        for (const auto& entry : instances_) in_use.push_back(entry.first);
        game::script::SidAllocator allocator(in_use);
        std::optional<vm::GameExt> game;
        if (world_) {
            test::ScriptGame& g = world_->game_;
            game.emplace(vm::GameExt{allocator, g.ui(), g.world(), g.sequencer(), g.dialog, g.message_panel(),
                                     g.script_db(), g.data.proto_db(), g.rpg(), test::ScriptGame::kMapId, std::nullopt});
        }
        vm::ContextExt ext{s.locals, map_vars_, global_vars_, &externals_, s.object, source, target,
                           game ? &*game : nullptr};
        if (!s.inited) {
            const auto r = vm_.run(s.handle, ext);
            outcomes_.push_back(r);
            if (!r || r->suspend) return Ended::Stopped;
            s.inited = true;
        }
        const auto r = proc ? vm_.execute_proc(s.handle, *proc, ext) : vm_.resume(s.handle, ext);
        outcomes_.push_back(r);
        if (!r) return Ended::Stopped;
        if (!instantiate(allocator)) return Ended::Stopped;
        if (!r->suspend) return Ended::Normally;
        return may_suspend ? Ended::Suspended : Ended::Stopped;
    }

    // The ids of every instance, in id order.
    std::vector<ScriptIId> ids() const {
        std::vector<ScriptIId> out;
        for (const auto& entry : instances_) out.push_back(entry.first);
        return out;
    }

    // What the runs gave and what they left, for comparing two runs of one input.
    std::string state() {
        std::string out;
        for (const auto& r : outcomes_) {
            out += r ? fmt::format("ok {} {}\n", r->script_overrides, r->suspend ? "suspended" : "") : r.error().debug() + "\n";
        }
        const auto append_values = [&out](const auto& values) {
            for (const vm::Value& v : values) {
                out += ' ';
                out += v.debug();
            }
        };
        for (const auto& [sid, s] : instances_) {
            const vm::ProgramState& p = vm_.state(s.handle);
            out += fmt::format("{} at {} base {} global {} data", sid, p.code_pos, shown(p.base), shown(p.global_base));
            append_values(p.data_stack.values());
            out += " return";
            append_values(p.return_stack.values());
            out += fmt::format(" locals {}\n", fmt::join(s.locals, ","));
        }
        out += fmt::format("map {} global {}\n", fmt::join(map_vars_, ","), fmt::join(global_vars_, ","));
        std::map<std::string, std::string> externals;
        for (const auto& [name, value] : externals_) externals[name] = value ? value->debug() : "unset";
        for (const auto& [name, value] : externals) out += fmt::format("{} = {}\n", name, value);
        return out;
    }

private:
    static std::string shown(std::optional<std::size_t> base) { return base ? fmt::format("{}", *base) : "none"; }
    void add(ScriptIId sid, Handle object) { instances_.emplace(sid, Instance{vm_.insert(program_), {}, object}); }

    // The instances a run allocated; false where the script manager would stop the game (a
    // program other than the input's).
    bool instantiate(const game::script::SidAllocator& allocator) {
        for (const auto& pending : allocator.pending()) {
            if (pending.program != kProgram) return false;
        }
        for (const auto& pending : allocator.pending()) add(pending.sid, pending.object);
        return true;
    }

    vm::Vm vm_;
    World* world_;
    std::shared_ptr<const vm::Program> program_;
    std::map<ScriptIId, Instance> instances_;
    std::vector<std::int32_t> map_vars_ = std::vector<std::int32_t>(kSharedVars);
    std::vector<std::int32_t> global_vars_ = std::vector<std::int32_t>(kSharedVars);
    vm::ExternalVars externals_;
    std::vector<vm::Result<vm::InvocationResult>> outcomes_;
};

// The procedure on every instance but `skip` (and System ones without `systems`), ids collected
// first; false when the game stops.
bool run_all(Scripts& s, exec::Proc proc, std::optional<ScriptIId> skip, bool systems) {
    for (const ScriptIId sid : s.ids()) {
        if (sid == skip || (!systems && sid.kind() == ScriptKind::System)) continue;
        if (s.run(sid, proc) != Ended::Normally) return false;
    }
    return true;
}

// The map updates: the map script's (with the world) first, then every other script's.
bool update_map(Scripts& s, bool world) {
    if (world && s.run(kMapScript, exec::kMapUpdate) != Ended::Normally) return false;
    return run_all(s, exec::kMapUpdate, kMapScript, true);
}

// The map switch's runs: the map script's map entry, every other script's start and map entry,
// then the map updates.
bool enter_map(Scripts& s, bool world) {
    if (world && s.run(kMapScript, exec::kMapEnter) != Ended::Normally) return false;
    if (!run_all(s, exec::kStart, std::nullopt, false)) return false;
    if (!run_all(s, exec::kMapEnter, kMapScript, true)) return false;
    return update_map(s, world);
}

// The player's choices while the talk waits, as the game state makes them, then the resumed
// talk and the map updates; false when the game stops or the player has nothing to pick.
bool converse(Scripts& s, World& w, std::size_t first_choice) {
    std::optional<game::ui::dialog::Dialog>& dialog = w.game_.dialog;
    tessarin::ui::Ui& ui = w.game_.ui();
    const Handle dude = w.game_.world().objects.dude().value();
    for (std::size_t choice = 0;; ++choice) {
        if (!dialog || dialog->options().empty() || choice == kMaxChoices) return false;
        const auto procedure = dialog->options()[(first_choice + choice) % dialog->options().size()];
        dialog->clear_options(ui);
        if (!procedure) break;
        if (s.run(dialog->speaker_sid(), *procedure, dude, dialog->speaker()) != Ended::Normally) return false;
        if (!dialog || dialog->options().empty()) break;
    }
    if (s.run(kCritterScript, std::nullopt) != Ended::Normally) return false;
    if (dialog) game::ui::dialog::close(dialog, ui, w.game_.world());
    return update_map(s, true);
}

// A few frames of the object sequencer, which plays the animations that scripts registered.
void animate(World& w) {
    test::ScriptGame& g = w.game_;
    std::vector<sequence::SeqEvent> events;
    sequence::Instant time{};
    for (int frame = 0; frame < 4; ++frame) {
        time += std::chrono::milliseconds(100);
        sequence::SequenceContext ctx{g.world(), g.ui(), events, time};
        g.sequencer().update(ctx);
        events.clear();
    }
}

void set_log(bool traced) { log::set_filter(traced ? "trace" : "error"); }

void play_world(const exec::Decoded& input) {
    budget = Budget{.world = true};
    set_log(input.flags & exec::kTraced);
    World& w = *the_world;
    w.restart();
    Scripts s(counted_table_for(input), input.program, &w);
    if (!enter_map(s, true)) return;
    // A talk stops the world first: every running chain is dropped.
    w.game_.sequencer().clear();
    switch (s.run(kCritterScript, exec::kTalk, w.game_.world().objects.dude().value(), w.critter, true)) {
        case Ended::Stopped: return;
        case Ended::Suspended:
            if (!converse(s, w, input.flags >> exec::kChoiceShift)) return;
            break;
        case Ended::Normally: break;
    }
    animate(w);
    s.run(kCritterScript, exec::kTimed);
}

// The procedures of the machine alone, and what they left.
std::string run_alone(std::shared_ptr<const vm::instruction::InstructionTable> table, const exec::Bytes& program) {
    Scripts s(std::move(table), program, nullptr);
    if (enter_map(s, false) && s.run(kCritterScript, exec::kTalk) == Ended::Normally) s.run(kCritterScript, exec::kTimed);
    return s.state();
}

void play_alone(const exec::Decoded& input) {
    static const auto fast = fast_table();
    budget = Budget{.world = false};
    set_log(input.flags & exec::kTraced);
    const std::string through_table = run_alone(counted_table_for(input), input.program);
    if (budget.spent) return;
    // The same trace again, now with every fast form: it ends within the budget too.
    set_log(false);
    const std::string with_fast_forms = run_alone(fast, input.program);
    if (with_fast_forms != through_table) {
        fmt::print(stderr, "the fast forms end otherwise than the table's functions:\n{}\n---- fast forms:\n{}\n",
                   through_table, with_fast_forms);
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    log::set_sink([](log::Level, std::string_view, std::string_view message) { budget.log_bytes += message.size(); });
    the_world.emplace();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > exec::kMaxInput) return -1;
    util::thread_rng().seed(size);  // the rolls of one input come out alike every time
    const exec::Decoded input = exec::decode(fuzz::bytes(data, size));
    if (input.flags & exec::kWithWorld) play_world(input);
    else play_alone(input);
    return 0;
}
