/*
 * Checks the opcode catalogue against the instruction table and the machine. Opcode values, names
 * and formatting must agree across the whole 16-bit space, and the class counts must add up to the
 * 343 known opcodes. Opcodes of the Unimplemented class must fail without touching the stack or
 * logging, and noops may do nothing but write a trace. Single-instruction programs are assembled
 * with ScriptAsm and run on a fresh Machine per case; write_trace's position padding is checked
 * directly on a ProgramState.
 */
#include "vm/instruction/opcode.hpp"

#include <map>
#include <set>

#include <gtest/gtest.h>

#include "machine.hpp"
#include "support/log_capture.hpp"
#include "vm/instruction/table.hpp"
#include "vm/instruction/trace.hpp"

namespace tessarin::vm {
namespace {

using instruction::OpcodeClass;

// Each sample must round-trip through opcode_from_u16 and give the same name from opcode_name and
// from the fmt formatter.
TEST(Opcode, NamesAndValues) {
    const std::pair<std::uint16_t, std::string_view> samples[] = {
        {0x8000, "Noop8000"},         {0x8001, "ConstShort"},        {0x8008, "Callstart"},
        {0x8019, "Swapa"},            {0x804A, "CriticalStart804a"}, {0x804B, "CriticalDone804b"},
        {0x806A, "Fillwin3X3"},       {0x807C, "Playmovierect"},     {0x807F, "Addregion"},
        {0x80A7, "TileContainsPidObj"}, {0x80BB, "TileContainsObjPid"}, {0x80D1, "Noop80d1"},
        {0x80DD, "Attack80dd"},       {0x80E1, "Metarule3"},         {0x811D, "GsayEnd"},
        {0x8154, "DebugMsg"},         {0x8155, "CritterStopAttacking"},
        {0x9001, "ConstString"},      {0xA001, "ConstFloat"},        {0xC001, "ConstLong"},
    };
    for (const auto& [code, name] : samples) {
        const auto op = instruction::opcode_from_u16(code);
        ASSERT_TRUE(op) << code;
        EXPECT_EQ(instruction::opcode_name(*op), name);
        EXPECT_EQ(fmt::format("{}", *op), name);
    }

    std::set<std::string_view> names;
    std::size_t known = 0;
    // The counter is 32-bit because a 16-bit one could never exceed 0xFFFF, so `code <= 0xFFFF`
    // would never end the loop.
    for (std::uint32_t code = 0; code <= 0xFFFF; ++code) {
        const auto op = instruction::opcode_from_u16(static_cast<std::uint16_t>(code));
        if (!op) continue;
        ++known;
        EXPECT_EQ(instruction::opcode_value(*op), code);
        names.insert(instruction::opcode_name(*op));
    }
    // Equal counts of known values and distinct names mean no two opcodes share a name.
    EXPECT_EQ(known, 343u);
    EXPECT_EQ(names.size(), 343u);
    // Values that sit in gaps between or just outside the known ranges must not map to any opcode.
    for (const std::uint16_t code : {0x807D, 0x807E, 0x8156, 0x7FFF, 0x9002, 0xB001}) {
        EXPECT_FALSE(instruction::opcode_from_u16(code)) << code;
    }
}

// The six class counts add up to 343 (38 + 19 + 55 + 20 + 6 + 205), so every catalogue entry
// belongs to one of these classes.
TEST(InstructionTable, OneEntryPerOpcodeByClass) {
    std::map<OpcodeClass, std::size_t> per_class;
    for (const auto& info : instruction::kOpcodes) ++per_class[info.cls];
    EXPECT_EQ(per_class[OpcodeClass::Core], 38u);
    EXPECT_EQ(per_class[OpcodeClass::Arithmetic], 19u);
    EXPECT_EQ(per_class[OpcodeClass::Game], 55u);
    EXPECT_EQ(per_class[OpcodeClass::GameStub], 20u);
    EXPECT_EQ(per_class[OpcodeClass::Noop], 6u);
    EXPECT_EQ(per_class[OpcodeClass::Unimplemented], 205u);

    // The list must hold one entry per known opcode, with no opcode value repeated.
    const auto list = instruction::instructions();
    ASSERT_EQ(list.size(), 343u);
    std::set<std::uint16_t> seen;
    for (const auto& entry : list) EXPECT_TRUE(seen.insert(instruction::opcode_value(entry.opcode)).second);

    // find must return an entry exactly for the values opcode_from_u16 knows, and that includes
    // Unimplemented ones, which resolve to the shared unimplemented handler.
    const instruction::InstructionTable table;
    for (std::uint32_t code = 0; code <= 0xFFFF; ++code) {
        const auto c = static_cast<std::uint16_t>(code);
        EXPECT_EQ(table.find(c) != nullptr, instruction::opcode_from_u16(c).has_value()) << code;
    }
}

// The opcodes known by name only, as ranges of values.
std::set<std::uint16_t> unimplemented_codes() {
    const std::pair<std::uint16_t, std::uint16_t> ranges[] = {
        {0x8006, 0x800B}, {0x800E, 0x800F}, {0x8011, 0x8011}, {0x8017, 0x8017}, {0x801D, 0x801E}, {0x8022, 0x8028},
        {0x802D, 0x802E}, {0x8044, 0x8044}, {0x8047, 0x8049}, {0x804C, 0x807C}, {0x807F, 0x80A0}, {0x80A2, 0x80A3},
        {0x80A5, 0x80A6}, {0x80A8, 0x80A8}, {0x80AB, 0x80AB}, {0x80AD, 0x80AD}, {0x80B1, 0x80B3}, {0x80B5, 0x80B5},
        {0x80C0, 0x80C0}, {0x80C7, 0x80C9}, {0x80CB, 0x80CE}, {0x80D0, 0x80D0}, {0x80D6, 0x80D7}, {0x80D9, 0x80DB},
        {0x80DD, 0x80DD}, {0x80E0, 0x80E0}, {0x80E2, 0x80E2}, {0x80E4, 0x80E8}, {0x80ED, 0x80EF}, {0x80F5, 0x80F5},
        {0x80F7, 0x80F9}, {0x80FB, 0x80FE}, {0x8103, 0x8104}, {0x8107, 0x8109}, {0x810D, 0x810D}, {0x810F, 0x8115},
        {0x8117, 0x8117}, {0x811A, 0x811B}, {0x811F, 0x811F}, {0x8122, 0x8125}, {0x8127, 0x8127}, {0x812A, 0x812C},
        {0x8131, 0x8137}, {0x8139, 0x8146}, {0x8148, 0x8148}, {0x814A, 0x814A}, {0x814F, 0x814F}, {0x8151, 0x8153},
        {0x8155, 0x8155},
    };
    std::set<std::uint16_t> out;
    for (const auto& [first, last] : ranges) {
        for (std::uint32_t c = first; c <= last; ++c) out.insert(static_cast<std::uint16_t>(c));
    }
    return out;
}

// Each Unimplemented opcode runs alone on its own Machine above a pushed 7. The run must end with
// unimplemented_opcode naming that opcode, leave the 7 in place, stop with code_pos just past the
// opcode's two bytes and log nothing even at debug level.
TEST(InstructionTable, OpcodesWithoutImplementationFailTouchingNothing) {
    std::set<std::uint16_t> unimplemented;
    for (const auto& info : instruction::kOpcodes) {
        if (info.cls == OpcodeClass::Unimplemented) unimplemented.insert(instruction::opcode_value(info.opcode));
    }
    EXPECT_EQ(unimplemented, unimplemented_codes());

    // One capture serves every run; clearing it before each run limits the empty-lines check to
    // that opcode.
    test::LogCapture capture("tessarin=debug");
    for (const auto& info : instruction::kOpcodes) {
        if (info.cls != OpcodeClass::Unimplemented) continue;
        ScriptAsm a;
        const Label start = a.here();
        a.op(info.opcode);
        Machine m;
        const ProgramHandle h = m.prepare(a, start);
        m.push(h, {i32(7)});
        capture.clear();
        EXPECT_EQ(m.run(h).error(), Error::unimplemented_opcode(info.opcode)) << info.name;
        EXPECT_EQ(m.data(h), std::vector<Value>{i32(7)});
        EXPECT_EQ(m.state(h).code_pos, a.address(start) + 2);
        EXPECT_TRUE(capture.lines().empty()) << info.name;
    }
    EXPECT_EQ(Error::unimplemented_opcode(Opcode::GsayOption).debug(), "UnimplementedOpcode(GsayOption)");
}

// Game and GameStub opcodes must never resolve to the shared unimplemented handler; 75 is the 55
// Game plus the 20 GameStub entries.
TEST(InstructionTable, EveryGameOpcodeIsImplemented) {
    const instruction::InstructionTable table;
    std::size_t implemented = 0;
    for (const auto& info : instruction::kOpcodes) {
        if (info.cls != OpcodeClass::Game && info.cls != OpcodeClass::GameStub) continue;
        EXPECT_NE(table.find(instruction::opcode_value(info.opcode)), &instruction::unimplemented) << info.name;
        ++implemented;
    }
    EXPECT_EQ(implemented, 75u);
}

// Each noop runs before an ExitProg with all three variable vectors sized one. The stack must
// still hold the pushed 3, the return stack must be empty and code_pos must end past the ExitProg.
// At info level nothing is logged; at base=debug exactly two lines appear, and the first must be
// the noop's bare name trace under the base target.
TEST(InstructionTable, NoopsOnlyTrace) {
    const Opcode noops[] = {Opcode::Noop8000,          Opcode::CriticalStart,    Opcode::CriticalDone,
                            Opcode::CriticalStart804a, Opcode::CriticalDone804b, Opcode::Noop80d1};
    for (const Opcode op : noops) {
        ScriptAsm a;
        const Label start = a.here();
        a.op(op);
        const Label next = a.here();
        a.op(Opcode::ExitProg);
        for (const bool debug : {false, true}) {
            Machine m(1, 1, 1);
            const ProgramHandle h = m.prepare(a, start);
            m.push(h, {i32(3)});
            test::LogCapture capture(debug ? "tessarin::vm::instruction::impls::base=debug" : "tessarin=info");
            ASSERT_TRUE(m.run(h));
            EXPECT_EQ(m.data(h), std::vector<Value>{i32(3)});
            EXPECT_TRUE(m.returns(h).empty());
            EXPECT_EQ(m.state(h).code_pos, a.address(next) + 2);
            if (debug) {
                ASSERT_EQ(capture.lines().size(), 2u);
                EXPECT_EQ(capture.lines()[0].message,
                          fmt::format("[0x{:06x}] {}", a.address(start), instruction::opcode_name(op)));
                EXPECT_EQ(capture.lines()[0].target, "tessarin::vm::instruction::impls::base");
            } else {
                EXPECT_TRUE(capture.lines().empty());
            }
        }
    }
}

// write_trace pads the position to at least six hex digits but never cuts a wider one, so 42
// becomes 00002a and 0x1000000 keeps all seven digits. Empty arguments and results leave just the
// name, while non-empty ones add "(args) -> (results)".
TEST(InstructionTrace, PositionIsPaddedNotCut) {
    ScriptAsm a;
    Machine m;
    // An empty assembled program is inserted only to obtain a ProgramState whose opcode field can
    // be set by hand.
    ProgramState& s = m.state(m.vm.insert(a.load(m.vm)));
    test::LogCapture capture("tessarin=debug");
    const std::pair<std::size_t, std::string_view> cases[] = {
        {42, "[0x00002a] CriticalStart"},
        {0xFFFFFF, "[0xffffff] CriticalStart"},
        {0x1000000, "[0x1000000] CriticalStart"},
    };
    for (const auto& [pos, line] : cases) {
        capture.clear();
        s.opcode = CurrentOpcode{Opcode::CriticalStart, pos};
        instruction::write_trace(instruction::kBaseTarget, s, "", "");
        EXPECT_EQ(capture.messages(), std::vector<std::string>{std::string(line)});
    }
    capture.clear();
    s.opcode = CurrentOpcode{Opcode::Add, 0x1a4};
    instruction::write_trace(instruction::kImplsTarget, s, "Int(2), Int(3)", "Int(5)");
    EXPECT_EQ(capture.messages(), std::vector<std::string>{"[0x0001a4] Add (Int(2), Int(3)) -> (Int(5))"});
}

}  // namespace
}  // namespace tessarin::vm
