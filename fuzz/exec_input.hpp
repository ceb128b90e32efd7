#pragma once

// The input of the execution target (fuzz/exec.cpp) and its seeds: a script program in a form
// that mutates into programs that load and mostly run. The target builds the header, the
// procedure table and the name table itself; the input gives the code and the strings:
//
//   [0]       flags (kWithWorld, kStartupEnters, kTraced, the first dialogue choice)
//   [1..2]    the op where the start-up code jumps in (with kStartupEnters)
//   [3..18]   the op where each procedure of kProcs starts, two bytes each
//   [19]      the number of strings (modulo kMaxStrings + 1), then each as a length byte
//             (modulo kMaxStringLen + 1) and its bytes: the string table, in order
//   then      ops to the end of the input
//
// An op is, by its first byte b:
//   - below 0xF0: an opcode with an implementation, number (b << 8 | next byte) modulo their
//     count, and for a constant its 4-byte operand;
//   - 0xF0 n: raw bytes, n modulo 16 plus one of them (what no opcode number gives);
//   - 0xF1 k k: ConstShort with the address of op k;
//   - 0xF2 k: ConstString with the key of string k;
//   - 0xF3 k: ConstString with the key of name k (the external variables' and procedures' names);
//   - 0xF4 k: ConstLong with value k of kWorldValues (prototype ids and tiles of the world);
//   - 0xF5 and above: as b - 5 (and so on, modulo 5).
// Op numbers k are taken modulo the number of ops plus one, the last being the end of the code;
// bytes missing at the end of the input read as 0.
//
// The seeds are programs written with the fixture kit's program writer on the same layout
// (`declare`), turned into this form by `Seed::input`; the code comes out byte for byte as
// written.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "support/byte_writer.hpp"
#include "support/script_asm.hpp"
#include "vm/instruction/opcode.hpp"
#include "vm/program.hpp"
#include "vm/vm.hpp"

namespace tessarin::fuzz::exec {

using Bytes = std::vector<std::uint8_t>;
using vm::instruction::Opcode;

inline constexpr std::uint8_t kWithWorld = 0x01;      // the game instructions act on a world
inline constexpr std::uint8_t kStartupEnters = 0x02;  // the start-up code jumps into the code
inline constexpr std::uint8_t kTraced = 0x04;         // every log line is formatted (no fast forms)
inline constexpr unsigned kChoiceShift = 3;           // three bits: the dialogue option picked first

inline constexpr std::size_t kMaxInput = 4096;
inline constexpr std::size_t kMaxStrings = 16;
inline constexpr std::size_t kMaxStringLen = 32;

struct ProcSpec {
    std::string_view name;
    std::uint32_t flags = 0;
    std::uint32_t delay_ms = 0;
    std::uint32_t arg_count = 0;
};
// The procedures the target runs as the game does (start, map entry and update, talk), a timed
// one, and three that only calls reach (the last is imported, which calls refuse).
inline constexpr std::array kProcs = {
    ProcSpec{"start"},          ProcSpec{"map_enter_p_proc"}, ProcSpec{"map_update_p_proc"},
    ProcSpec{"talk_p_proc"},    ProcSpec{"timed_event_p_proc", 0x01, 1500}, ProcSpec{"helper_a"},
    ProcSpec{"helper_b", 0, 0, 2}, ProcSpec{"imported", 0x04},
};
enum Proc : std::uint32_t { kStart, kMapEnter, kMapUpdate, kTalk, kTimed };
inline constexpr std::array<std::string_view, 3> kVarNames = {"v0", "v1", "v2"};
inline constexpr std::size_t kHeaderSize = 3 + 2 * kProcs.size();

// The world of the runs with kWithWorld (built by the target): prototype ids and where things
// stand. Tiles are y * 200 + 199 - x.
namespace world {
inline constexpr std::uint32_t kContainer = 0x00000001;  // holds two misc items and a key
inline constexpr std::uint32_t kWeapon = 0x00000002;     // takes kAmmo, 6 rounds
inline constexpr std::uint32_t kAmmo = 0x00000003;       // boxes of 20
inline constexpr std::uint32_t kMiscItem = 0x00000004;
inline constexpr std::uint32_t kKey = 0x00000005;
inline constexpr std::uint32_t kArmor = 0x00000006;
inline constexpr std::uint32_t kCritter = 0x01000001;          // runs the program, as Critter 1
inline constexpr std::uint32_t kDoor = 0x02000001;
inline constexpr std::uint32_t kScriptedScenery = 0x02000002;  // its prototype names the program
inline constexpr std::uint32_t kPlayer = 0x01000000;
inline constexpr std::int32_t kPlayerTile = 100 * 200 + 99;     // (100, 100), carries the weapon
inline constexpr std::int32_t kCritterTile = 100 * 200 + 97;    // (102, 100)
inline constexpr std::int32_t kDoorTile = 100 * 200 + 95;       // (104, 100)
inline constexpr std::int32_t kContainerTile = 102 * 200 + 99;  // (100, 102)
inline constexpr std::int32_t kDialogMessage = 100;              // 100 to 102 in the program's messages
}  // namespace world

inline constexpr std::array<std::int32_t, 16> kWorldValues = {
    world::kContainer, world::kWeapon,        world::kAmmo,       world::kMiscItem,  world::kKey,
    world::kArmor,     world::kCritter,       world::kDoor,       world::kScriptedScenery,
    world::kPlayer,    world::kPlayerTile,    world::kCritterTile, world::kDoorTile, world::kContainerTile,
    world::kDialogMessage, 1,  // the program's own number
};

// The opcodes that ops name by number: every one with an implementation, in value order.
inline std::span<const Opcode> numbered_opcodes() {
    static const std::vector<Opcode> ops = [] {
        std::vector<Opcode> out;
        for (const auto& info : vm::instruction::kOpcodes) {
            if (info.cls != vm::instruction::OpcodeClass::Unimplemented) out.push_back(info.opcode);
        }
        return out;
    }();
    return ops;
}

// The names the 0xF3 op picks from: the procedures' and the external variables'.
inline std::string_view name_at(std::uint32_t k) {
    k %= kProcs.size() + kVarNames.size();
    return k < kProcs.size() ? kProcs[k].name : kVarNames[k - kProcs.size()];
}

inline bool has_operand(Opcode op) {
    return op == Opcode::ConstShort || op == Opcode::ConstLong || op == Opcode::ConstFloat || op == Opcode::ConstString;
}

// The names, procedures and start-up code that every program of the target has: the procedures
// of kProcs at `bodies`, the names of kVarNames, and a start-up code that jumps to `startup`
// when there is one (otherwise it halts at once).
inline void declare(test::ScriptAsm& a, std::span<const test::Label, kProcs.size()> bodies,
                    std::optional<test::Label> startup) {
    for (std::size_t i = 0; i < kProcs.size(); ++i) {
        const ProcSpec& p = kProcs[i];
        a.proc(p.name, bodies[i]).flags(p.flags).delay_ms(p.delay_ms).arg_count(p.arg_count);
    }
    for (const std::string_view name : kVarNames) a.names().add(name);
    if (startup) a.startup(0).push_address(*startup).op(Opcode::Jmp).body();
}

// The bytes of the input, read past its end as zeros.
class InputReader {
public:
    explicit InputReader(std::span<const std::uint8_t> in) : in_(in) {}
    bool done() const { return at_ >= in_.size(); }
    std::uint8_t u8() { return at_ < in_.size() ? in_[at_++] : (++at_, 0); }
    // Most significant byte first (each read in its own statement: operands of | have no order).
    std::uint16_t u16() {
        const std::uint8_t high = u8();
        return static_cast<std::uint16_t>(high << 8 | u8());
    }
    std::uint32_t u32() {
        const std::uint32_t high = u16();
        return high << 16 | u16();
    }

private:
    std::span<const std::uint8_t> in_;
    std::size_t at_ = 0;
};

struct Decoded {
    std::uint8_t flags;
    Bytes program;  // the INT file
};

// The program of an input; it always loads.
inline Decoded decode(std::span<const std::uint8_t> input) {
    InputReader in(input);
    const std::uint8_t flags = in.u8();
    const std::uint16_t startup = in.u16();
    std::array<std::uint16_t, kProcs.size()> proc_ops;
    for (std::uint16_t& p : proc_ops) p = in.u16();
    test::ScriptAsm a;
    std::vector<std::uint32_t> string_keys;
    for (std::size_t n = in.u8() % (kMaxStrings + 1); n > 0; --n) {
        std::string text(in.u8() % (kMaxStringLen + 1), '\0');
        for (char& c : text) c = static_cast<char>(in.u8());
        string_keys.push_back(a.strings().add(text));
    }

    // The ops first, so that an op can name any other.
    struct Op {
        std::uint8_t kind;  // 0 an opcode, else the helper's first byte
        Opcode opcode{};
        std::uint32_t operand = 0;
        Bytes raw;
    };
    std::vector<Op> ops;
    while (!in.done()) {
        const std::uint8_t b = in.u8();
        Op op{};
        if (b < 0xF0) {
            const std::span<const Opcode> numbered = numbered_opcodes();
            op.opcode = numbered[(std::uint32_t{b} << 8 | in.u8()) % numbered.size()];
            if (has_operand(op.opcode)) op.operand = in.u32();
        } else {
            op.kind = static_cast<std::uint8_t>(0xF0 + (b - 0xF0) % 5);
            switch (op.kind) {
                case 0xF0:
                    op.raw.resize(in.u8() % 16 + 1);
                    for (std::uint8_t& r : op.raw) r = in.u8();
                    break;
                case 0xF1: op.operand = in.u16(); break;
                default: op.operand = in.u8(); break;
            }
        }
        ops.push_back(std::move(op));
    }

    std::vector<test::Label> at(ops.size() + 1);
    for (test::Label& l : at) l = a.label();
    const auto op_label = [&](std::uint32_t k) { return at[k % at.size()]; };
    std::array<test::Label, kProcs.size()> bodies;
    for (std::size_t i = 0; i < kProcs.size(); ++i) bodies[i] = op_label(proc_ops[i]);
    declare(a, bodies, (flags & kStartupEnters) ? std::optional(op_label(startup)) : std::nullopt);
    for (std::size_t i = 0; i < ops.size(); ++i) {
        const Op& op = ops[i];
        a.bind(at[i]);
        switch (op.kind) {
            case 0:
                if (has_operand(op.opcode)) a.op(op.opcode, op.operand);
                else a.op(op.opcode);
                break;
            case 0xF0: for (const std::uint8_t r : op.raw) a.raw({r}); break;
            case 0xF1: a.push_address(op_label(op.operand)); break;
            case 0xF2: {
                const std::uint32_t key = string_keys.empty() ? 0 : string_keys[op.operand % string_keys.size()];
                a.push_string_key(static_cast<std::int32_t>(key));
                break;
            }
            case 0xF3: a.push_string_key(static_cast<std::int32_t>(a.names().add(name_at(op.operand)))); break;
            case 0xF4: a.op(Opcode::ConstLong, static_cast<std::uint32_t>(kWorldValues[op.operand % kWorldValues.size()])); break;
        }
    }
    a.bind(at.back());
    return {flags, a.build()};
}

// A seed: a program written on the layout of `declare`. `begin` binds a procedure's body at the
// point of writing; the bodies left unbound return at once, from the end of the code.
class Seed {
public:
    explicit Seed(std::uint8_t flags, bool startup_enters = false) : flags_(flags) {
        for (test::Label& l : bodies_) l = a.label();
        if (startup_enters) startup_ = a.label();
        declare(a, bodies_, startup_);
    }

    Seed& begin(Proc proc) { return begin(static_cast<std::size_t>(proc)); }
    Seed& begin(std::size_t proc) {
        a.bind(bodies_.at(proc));
        bound_.at(proc) = true;
        return *this;
    }
    // Where the start-up code jumps in (a seed made with startup_enters).
    Seed& begin_startup() {
        a.bind(startup_.value());
        return *this;
    }

    // The input whose program is exactly the one written; throws where the form cannot say it
    // (a string too long, too many strings, a body inside an instruction).
    Bytes input() {
        a.body();
        for (std::size_t i = 0; i < bodies_.size(); ++i) {
            if (!bound_[i]) begin(i);
        }
        a.op(Opcode::PopReturn);
        const Bytes file = a.build();
        const std::size_t code = a.body_start();
        test::ByteWriter ops;
        std::unordered_map<std::size_t, std::uint16_t> op_at;  // address to op number
        std::uint16_t count = 0;
        for (std::size_t pos = code; pos < file.size(); ++count) {
            op_at[pos] = count;
            pos += encode_op(file, pos, ops);
        }
        op_at[file.size()] = count;
        const auto op_of = [&](test::Label l) {
            const auto it = op_at.find(a.address(l));
            if (it == op_at.end()) throw std::invalid_argument("exec seed: a body inside an instruction");
            return it->second;
        };

        test::ByteWriter w;
        w.u8(static_cast<std::uint8_t>(flags_ | (startup_ ? kStartupEnters : 0)));
        w.u16_be(startup_ ? op_of(*startup_) : 0);
        for (const test::Label l : bodies_) w.u16_be(op_of(l));
        write_strings(file, w);
        w.bytes(ops.take());
        Bytes out = w.take();
        if (decode(out).program != file) throw std::logic_error("exec seed: the input does not give the program back");
        return out;
    }

    test::ScriptAsm a;

private:
    // One op of the code at `pos`, as an opcode number or raw bytes; gives the bytes it took.
    static std::size_t encode_op(const Bytes& file, std::size_t pos, test::ByteWriter& out) {
        const std::span<const Opcode> numbered = numbered_opcodes();
        if (pos + 2 <= file.size()) {
            const auto value = static_cast<std::uint16_t>(file[pos] << 8 | file[pos + 1]);
            const auto it = std::ranges::find(numbered, value, vm::instruction::opcode_value);
            if (it != numbered.end()) {
                const std::size_t size = has_operand(*it) ? 6 : 2;
                if (pos + size <= file.size()) {
                    const auto n = static_cast<std::uint16_t>(it - numbered.begin());
                    out.u16_be(n);
                    for (std::size_t i = 2; i < size; ++i) out.u8(file[pos + i]);
                    return size;
                }
            }
        }
        const std::size_t size = std::min<std::size_t>(2, file.size() - pos);
        out.u8(0xF0).u8(static_cast<std::uint8_t>(size - 1));
        for (std::size_t i = 0; i < size; ++i) out.u8(file[pos + i]);
        return size;
    }

    // The string table of the program, in key order.
    static void write_strings(const Bytes& file, test::ByteWriter& w) {
        const vm::Vm vm;
        const auto program = vm::Program::load("seed", file, vm.instructions());
        if (!program) throw std::logic_error("exec seed: the program does not load");
        std::vector<std::pair<std::size_t, std::string_view>> strings;
        for (const auto& [key, text] : (*program)->strings()) strings.emplace_back(key, text.view());
        std::ranges::sort(strings);
        if (strings.size() > kMaxStrings) throw std::invalid_argument("exec seed: too many strings");
        w.u8(static_cast<std::uint8_t>(strings.size()));
        for (const auto& [key, text] : strings) {
            if (text.size() > kMaxStringLen) throw std::invalid_argument("exec seed: a string too long");
            w.u8(static_cast<std::uint8_t>(text.size())).str(text);
        }
    }

    std::uint8_t flags_;
    std::array<test::Label, kProcs.size()> bodies_;
    std::array<bool, kProcs.size()> bound_{};
    std::optional<test::Label> startup_;
};

}  // namespace tessarin::fuzz::exec
