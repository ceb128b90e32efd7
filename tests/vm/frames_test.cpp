// Frame bases, stack slots, external and script variables.

#include <gtest/gtest.h>

#include "machine.hpp"
#include "support/log_capture.hpp"

namespace tessarin::vm {
namespace {

using Values = std::vector<Value>;
using Base = std::optional<std::size_t>;

// One instruction run on a prepared state.
struct FrameCase {
    Opcode op;
    Values data;  // top last
    Values returns;
    Base base;
    Base global_base;
    std::optional<Error> error;
    Values data_after;
    Values returns_after;
    Base base_after;
    Base global_after;
};

// Builds a machine whose program is just `c.op`, loads the stacks and bases, runs it, and then
// checks the error or the success. Stacks and bases are compared in both branches, so a failing
// case also records what the instruction had already popped or changed before it failed.
void run_case(const FrameCase& c) {
    Machine m;
    const ProgramHandle h = m.prepare_single(c.op);
    ProgramState& s = m.state(h);
    // Values are pushed in table order, so the last one in `data` or `returns` is the top. An
    // `ASSERT` here returns from `run_case` only, not from the calling test.
    for (const Value& v : c.data) ASSERT_TRUE(s.data_stack.push(v));
    for (const Value& v : c.returns) ASSERT_TRUE(s.return_stack.push(v));
    s.base = c.base;
    s.global_base = c.global_base;
    const auto r = m.run(h);
    const std::string what = fmt::format("{} on {} values", instruction::opcode_name(c.op), c.data.size());
    if (c.error) {
        EXPECT_EQ(r.error(), *c.error) << what;
    } else {
        // The streamed message is built only when the check fails, so `r.error()` is reached only
        // when `r` holds an error.
        EXPECT_TRUE(r) << what << ": " << r.error().debug();
    }
    EXPECT_EQ(m.data(h), c.data_after) << what;
    EXPECT_EQ(m.returns(h), c.returns_after) << what;
    EXPECT_EQ(s.base, c.base_after) << what;
    EXPECT_EQ(s.global_base, c.global_after) << what;
}

Values ints(std::initializer_list<std::int32_t> values) {
    Values out;
    for (const std::int32_t v : values) out.push_back(i32(v));
    return out;
}

TEST(Frames, BasesAndSlots) {
    using O = Opcode;
    const Error content = Error::bad_content();
    const Error no_base = Error::bad_state("no base set");
    const Error no_global = Error::bad_state("no global_base set");
    // Each row is: opcode, data before, returns before, base, global base, expected error, then
    // data, returns, base and global base after. `{}` means empty, or no base.
    const FrameCase cases[] = {
        // PushBase: base = length after the pop - n; the old base (or -1) is saved.
        {O::PushBase, ints({10, 11, 12, 13, 2}), {}, {}, {}, {}, ints({10, 11, 12, 13}), ints({-1}), 2, {}},
        {O::PushBase, ints({10, 11, 12, 13, 0}), {}, 1, {}, {}, ints({10, 11, 12, 13}), ints({1}), 4, {}},
        {O::PushBase, ints({10, 11, 12, 13, 5}), {}, {}, {}, content, ints({10, 11, 12, 13}), {}, {}, {}},
        {O::PushBase, ints({10, 11, 12, 13, -3}), {}, {}, {}, {}, ints({10, 11, 12, 13}), ints({-1}), 7, {}},
        {O::PushBase, {f32(1.0f)}, {}, {}, {}, Error::bad_type(), {}, {}, {}, {}},
        // PopBase: a negative saved base means none.
        {O::PopBase, {}, ints({3}), {}, {}, {}, {}, {}, 3, {}},
        {O::PopBase, {}, ints({-1}), 4, {}, {}, {}, {}, {}, {}},
        {O::PopBase, {}, {f32(3.0f)}, 4, {}, Error::bad_type(), {}, {}, 4, {}},
        // PopToBase cuts the data stack down to the base.
        {O::PopToBase, ints({0, 1, 2, 3, 4}), {}, 3, {}, {}, ints({0, 1, 2}), {}, 3, {}},
        {O::PopToBase, ints({0, 1, 2}), {}, 3, {}, {}, ints({0, 1, 2}), {}, 3, {}},
        {O::PopToBase, ints({0, 1, 2, 3, 4}), {}, 6, {}, Error::stack_underflow(), ints({0, 1, 2, 3, 4}), {}, 6, {}},
        {O::PopToBase, ints({0}), {}, {}, {}, no_base, ints({0}), {}, {}, {}},
        // SetGlobal takes the current length.
        {O::SetGlobal, {}, {}, {}, {}, {}, {}, {}, {}, 0},
        {O::SetGlobal, ints({0, 1}), {}, {}, 7, {}, ints({0, 1}), {}, {}, 2},
        // Fetch and Store address base + index, below the base too.
        {O::Fetch, ints({10, 11, 12, 13, 14, -2}), {}, 4, {}, {}, ints({10, 11, 12, 13, 14, 12}), {}, 4, {}},
        {O::Fetch, ints({10, 11, 0}), {}, 1, {}, {}, ints({10, 11, 11}), {}, 1, {}},
        {O::Fetch, ints({10, 11, 1}), {}, 1, {}, content, ints({10, 11}), {}, 1, {}},  // the index was popped
        {O::Fetch, ints({10, 11, -2}), {}, 1, {}, content, ints({10, 11}), {}, 1, {}},
        {O::Fetch, ints({10, 11, 0}), {}, {}, {}, no_base, ints({10, 11}), {}, {}, {}},
        {O::Fetch, {i32(10), f32(0.0f)}, {}, 0, {}, Error::bad_type(), ints({10}), {}, 0, {}},
        {O::Fetch, ints({10, 0}), {}, 7, {}, content, ints({10}), {}, 7, {}},  // a base above the top
        {O::Store, ints({10, 11, 12, 3, -1}), {}, 2, {}, {}, ints({10, 3, 12}), {}, 2, {}},
        {O::Store, ints({10, 11, 3, 1}), {}, 1, {}, content, ints({10, 11}), {}, 1, {}},
        {O::Store, ints({10, 3, 0}), {}, {}, {}, no_base, ints({10}), {}, {}, {}},
        {O::Store, {i32(10), i32(3), f32(0.0f)}, {}, 0, {}, Error::bad_type(), ints({10, 3}), {}, 0, {}},
        // The global versions use the global base.
        {O::FetchGlobal, ints({10, 11, 1}), {}, 0, 0, {}, ints({10, 11, 11}), {}, 0, 0},
        {O::FetchGlobal, ints({0}), {}, {}, 0, content, {}, {}, {}, 0},
        {O::FetchGlobal, ints({10, 0}), {}, 0, {}, no_global, ints({10}), {}, 0, {}},
        {O::StoreGlobal, ints({10, 11, 5, 0}), {}, {}, 1, {}, ints({10, 5}), {}, {}, 1},
        {O::StoreGlobal, {i32(10), i32(5), f32(0.0f)}, {}, {}, 0, Error::bad_type(), ints({10, 5}), {}, {}, 0},
        {O::StoreGlobal, ints({10, 5, 0}), {}, 0, {}, no_global, ints({10}), {}, 0, {}},
    };
    for (const FrameCase& c : cases) run_case(c);
}

// The 2000 saved entries are expected to fill the return stack. The push of the old base then
// fails, the count is already popped, and the base stays 1.
TEST(Frames, PushBaseFailsOnAFullReturnStackWithTheBaseUnchanged) {
    FrameCase c{Opcode::PushBase, ints({10, 0}), {}, 1, {}, Error::stack_overflow(), ints({10}), {}, 1, {}};
    for (int i = 0; i < 2000; ++i) c.returns.push_back(i32(i));
    c.returns_after = c.returns;
    run_case(c);
}

// Runs `PushBase`, `Store` and `PopBase` as one program on 10, 11, 12, 13. The base becomes 4 - 2
// = 2, `Store` puts 3 at slot 2 - 1 = 1, and `PopBase` restores the saved -1 as no base.
TEST(Frames, TraceLines) {
    ScriptAsm a;
    const Label start = a.here();
    a.push_int(2);
    const Label push_base = a.here();
    a.op(Opcode::PushBase);
    a.push_int(3).push_int(-1);
    const Label store = a.here();
    a.op(Opcode::Store);
    const Label pop_base = a.here();
    a.op(Opcode::PopBase).op(Opcode::ExitProg);
    Machine m;
    const ProgramHandle h = m.prepare(a, start);
    m.push(h, ints({10, 11, 12, 13}));
    test::LogCapture capture("tessarin::vm::instruction::impls::base=debug");
    ASSERT_TRUE(m.run(h));
    std::vector<std::string> lines;
    // The constant and exit lines are dropped, so only the lines of the three base instructions
    // are compared.
    for (const std::string& msg : capture.messages()) {
        if (msg.find("ConstShort") == std::string::npos && msg.find("ExitProg") == std::string::npos)
            lines.push_back(msg);
    }
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "PushBase: new base: 2",
                         fmt::format("[0x{:06x}] PushBase (2) -> (Int(-1), 2)", a.address(push_base)),
                         fmt::format("[0x{:06x}] Store (18446744073709551615, Int(3))", a.address(store)),
                         fmt::format("[0x{:06x}] PopBase -> (None)", a.address(pop_base)),
                     }));
    EXPECT_EQ(m.data(h), ints({10, 3, 12, 13}));
}

// Each call below runs one instruction from its label on the same instance. The data stack is not
// cleared between calls, so values left by one call feed the next.
TEST(ExternalVars, ExportFetchStore) {
    ScriptAsm a;
    const std::uint32_t name = a.names().add("shared_x");
    a.strings().add("shared_x");
    const std::uint32_t only_a_string = a.strings().add("other");  // no name has this key
    const Label export_var = a.here();
    a.op(Opcode::ExportVar).op(Opcode::ExitProg);
    const Label fetch = a.here();
    a.op(Opcode::FetchExternal).op(Opcode::ExitProg);
    const Label store = a.here();
    a.op(Opcode::StoreExternal).op(Opcode::ExitProg);

    Machine m;
    const ProgramHandle h = m.prepare(a, export_var);
    // Sets the position to the label, pushes `data` with its last value on top, and runs until the
    // exit that follows.
    const auto at = [&](Label l, Values data) {
        m.state(h).code_pos = a.address(l);
        for (const Value& v : data) TASSERT(m.state(h).data_stack.push(v));
        return m.run(h);
    };

    // Fetching a variable before it is exported fails and names the variable.
    EXPECT_EQ(at(fetch, {Value::indirect(name)}).error(), Error::bad_external_var(SharedBytes("shared_x")));
    EXPECT_TRUE(at(export_var, {Value::indirect(name)}));
    // A freshly exported variable holds no value, and a fetch of it pushes Int 0.
    EXPECT_EQ(m.externals.at("shared_x"), std::nullopt);
    EXPECT_TRUE(at(fetch, {bytes("shared_x")}));
    EXPECT_EQ(m.data(h), ints({0}));
    // A Direct name with the same bytes is the same variable.
    EXPECT_EQ(at(export_var, {bytes("shared_x")}).error(), Error::misc("external variable `shared_x` already exists"));
    EXPECT_TRUE(at(store, {Value::indirect(name)}));  // stores the 0 fetched above
    EXPECT_TRUE(at(store, {f32(2.5f), Value::indirect(name)}));
    EXPECT_TRUE(at(fetch, {Value::indirect(name)}));
    EXPECT_EQ(m.data(h), Values{f32(2.5f)});
    ASSERT_TRUE(m.state(h).data_stack.truncate(0));

    // Names come from the name table only.
    EXPECT_EQ(at(fetch, {Value::indirect(only_a_string)}).error(), Error::bad_content());
    EXPECT_EQ(at(fetch, {i32(6)}).error(), Error::bad_type());
    // Storing to a name that was never exported fails, and the value is popped with the name.
    EXPECT_EQ(at(store, {i32(1), bytes("never")}).error(), Error::bad_external_var(SharedBytes("never")));
    EXPECT_TRUE(m.data(h).empty());  // the value went with the failure
    // A name whose bytes are not valid UTF-8 can be exported. The duplicate error then carries a
    // converted form of the name rather than its raw bytes.
    EXPECT_TRUE(at(export_var, {bytes("\xE9t\xE9")}));
    EXPECT_EQ(at(export_var, {bytes("\xE9t\xE9")}).error(),
              Error::misc("external variable `\xEF\xBF\xBDt\xEF\xBF\xBD` already exists"));
}

// Runs the same checks for the local, map and global scopes. Each round has a fresh machine, and
// each instruction is placed before its own exit.
TEST(ScriptVars, ReadAndWriteByScope) {
    const struct {
        Opcode get, set;
        VarScope scope;
    } scopes[] = {
        {Opcode::LocalVar, Opcode::SetLocalVar, VarScope::Local},
        {Opcode::MapVar, Opcode::SetMapVar, VarScope::Map},
        {Opcode::GlobalVar, Opcode::SetGlobalVar, VarScope::Global},
    };
    for (const auto& sc : scopes) {
        ScriptAsm a;
        const Label get = a.here();
        a.op(sc.get).op(Opcode::ExitProg);
        const Label set = a.here();
        a.op(sc.set).op(Opcode::ExitProg);
        Machine m(2, 3, 4);
        const ProgramHandle h = m.prepare(a, set);
        const auto at = [&](Label l, Values data) {
            m.state(h).code_pos = a.address(l);
            for (const Value& v : data) TASSERT(m.state(h).data_stack.push(v));
            return m.run(h);
        };
        const std::span<std::int32_t> vars = m.ext.vars(sc.scope);
        // The index 1 is below and the value -9 on top. `Set` pops both and writes `vars[1]`.
        ASSERT_TRUE(at(set, ints({1, -9})));
        EXPECT_EQ(vars[1], -9);
        ASSERT_TRUE(at(get, ints({1})));
        EXPECT_EQ(m.data(h), ints({-9}));
        // The other scopes are untouched.
        for (const VarScope other : {VarScope::Local, VarScope::Map, VarScope::Global}) {
            if (other == sc.scope) continue;
            for (const std::int32_t v : m.ext.vars(other)) EXPECT_EQ(v, 0);
        }

        const std::string name(instruction::opcode_name(sc.get));
        const std::string set_name(instruction::opcode_name(sc.set));
        const std::string scope(util::enum_name(sc.scope));
        const auto size = static_cast<std::int32_t>(vars.size());
        // Indices -1, the count of variables, and the minimum Int are all out of range. They do
        // not fail: a get pushes 0 and a set is dropped, and each logs one warning.
        for (const std::int32_t index : {-1, size, std::numeric_limits<std::int32_t>::min()}) {
            ASSERT_TRUE(m.state(h).data_stack.truncate(0));
            test::LogCapture capture("tessarin=warn");
            ASSERT_TRUE(at(get, ints({index})));
            EXPECT_EQ(m.data(h), ints({0}));
            EXPECT_EQ(capture.messages(),
                      std::vector<std::string>{fmt::format("{}: attempted to get undefined {} var {}", name, scope, index)});
            capture.clear();
            ASSERT_TRUE(at(set, ints({index, 5})));
            EXPECT_EQ(capture.messages(), std::vector<std::string>{fmt::format(
                                              "{}: attempted to set undefined {} var {} = {}", set_name, scope, index, 5)});
        }
        ASSERT_TRUE(m.state(h).data_stack.truncate(0));
        // The value must be an Int and is tested before the index is popped.
        EXPECT_EQ(at(set, {i32(0), f32(1.0f)}).error(), Error::bad_type());
        EXPECT_EQ(m.data(h), ints({0}));
        EXPECT_EQ(at(get, {f32(0.0f)}).error(), Error::bad_type());
    }
}

// With one map variable, index 4 is out of range. The instruction's own trace line is logged
// before the warning about the ignored store, and the variable keeps 0.
TEST(ScriptVars, TheDebugLineOfAnIgnoredStoreComesFirst) {
    ScriptAsm a;
    const Label set = a.here();
    a.op(Opcode::SetMapVar).op(Opcode::ExitProg);
    Machine m(0, 1, 0);
    const ProgramHandle h = m.prepare(a, set);
    m.push(h, ints({4, 8}));
    test::LogCapture capture("tessarin::vm::instruction::impls::base=debug");
    ASSERT_TRUE(m.run(h));
    const auto messages = capture.messages();
    ASSERT_GE(messages.size(), 2u);
    EXPECT_EQ(messages[0], fmt::format("[0x{:06x}] SetMapVar (4, 8)", a.address(set)));
    EXPECT_EQ(messages[1], "SetMapVar: attempted to set undefined Map var 4 = 8");
    EXPECT_EQ(m.map_vars, std::vector<std::int32_t>{0});
}

}  // namespace
}  // namespace tessarin::vm
