// What every game instruction shares: argument conversions in pop order, the null object, the
// trace line; and the context queries that need no game.

#include <gtest/gtest.h>

#include <limits>

#include "support/log_capture.hpp"
#include "support/script_game.hpp"
#include "vm/instruction/adapter.hpp"
#include "vm/instruction/impls/game/args.hpp"
#include "run.hpp"
#include "vm/machine.hpp"

namespace tessarin::vm {
namespace {

namespace impls = instruction::impls::game;

// Pops (source order) an object, a string, a direction and a prototype id, and pushes back what
// they converted to.
Result<void> probe(Context& ctx) {
    const asset::proto::ProtoId pid = TRY(impls::pop_pid(ctx));
    const graphics::geometry::Direction d = TRY(impls::pop_direction(ctx));
    const SharedBytes text = TRY(impls::pop_string(ctx));
    const impls::ObjectArg obj = TRY(impls::pop_object(ctx));
    TRY(impls::push(ctx, Value::from_object(obj.value_or(util::Handle{}))));
    TRY(impls::push(ctx, Value::direct(text)));
    TRY(impls::push_int(ctx, static_cast<std::int32_t>(d)));
    TRY(impls::push_int(ctx, static_cast<std::int32_t>(pid.value())));
    return {};
}

Result<void> probe_live(Context& ctx) {
    const util::Handle h = TRY(impls::pop_live_object(ctx));
    return impls::push(ctx, Value::from_object(h));
}

// Pops an object and pushes it back if it may be looked up.
Result<void> probe_present(Context& ctx) {
    const impls::ObjectArg obj = TRY(impls::pop_object(ctx));
    TRY(impls::check_present(ctx, obj));
    return impls::push(ctx, Value::from_object(obj.value_or(util::Handle{})));
}

Result<void> probe_number(Context& ctx) {
    const std::int32_t n = TRY(impls::pop_number(ctx));
    return impls::push_int(ctx, n);
}

std::shared_ptr<const instruction::InstructionTable> probe_table() {
    auto table = std::make_shared<instruction::InstructionTable>();
    table->set(Opcode::Noop8000, instruction::instruction_adapter<probe>);
    table->set(Opcode::Noop80d1, instruction::instruction_adapter<probe_live>);
    table->set(Opcode::CriticalStart, instruction::instruction_adapter<probe_number>);
    table->set(Opcode::CriticalDone, instruction::instruction_adapter<probe_present>);
    return table;
}

// A game holding an object besides the player, and the handle of one that has left the table.
class GameArguments : public testing::Test {
protected:
    GameArguments() {
        auto& objects = game_.game().world.objects;
        const game::object::Object bare{.fid = asset::frame::FrameId::interface(1)};
        obj = objects.insert(bare);
        gone = objects.insert(bare);
        objects.remove(gone);
    }
    // A machine's runs reach the game.
    void join(Machine& m) { m.ext.game = &game_.game(); }

    util::Handle obj, gone;

private:
    test::ScriptGame game_;
};

TEST_F(GameArguments, ConvertInPopOrderAndStopAtTheFirstBadOne) {
    const Value obj = Value::from_object(this->obj);
    const Value gone = Value::from_object(this->gone);
    const Value none = Value::null_object();
    const Value text = Value::direct("hi");
    const struct {
        std::vector<Value> pushed;
        std::optional<Error> error;
        std::vector<Value> after;
    } cases[] = {
        {{obj, text, i32(5), i32(0x0AFFFFFF)}, {}, {obj, text, i32(5), i32(0x0AFFFFFF)}},
        // Int 0 is the null object, exactly as an Object without a handle.
        {{i32(0), text, i32(0), i32(0)}, {}, {none, text, i32(0), i32(0)}},
        {{none, text, i32(0), i32(0)}, {}, {none, text, i32(0), i32(0)}},
        // The object is popped last: a bad one leaves nothing of the others.
        {{i32(1), text, i32(0), i32(0)}, Error::bad_type(), {}},
        {{f32(0.0f), text, i32(0), i32(0)}, Error::bad_type(), {}},
        {{text, text, i32(0), i32(0)}, Error::bad_type(), {}},
        // The table is not asked: a handle whose object has gone converts as any other.
        {{gone, text, i32(0), i32(0)}, {}, {gone, text, i32(0), i32(0)}},
        // A bad second-popped argument: the first is spent, the two below it stay.
        {{obj, text, i32(6), i32(1)}, Error::bad_content(), {obj, text}},
        {{obj, text, i32(-1), i32(1)}, Error::bad_content(), {obj, text}},
        {{obj, text, f32(1.0f), i32(1)}, Error::bad_type(), {obj, text}},
        // Prototype ids: strict Ints up to 0x0AFFFFFF.
        {{obj, text, i32(0), i32(0x0B000000)}, Error::bad_content(), {obj, text, i32(0)}},
        {{obj, text, i32(0), i32(-1)}, Error::bad_content(), {obj, text, i32(0)}},
        {{obj, text, i32(0), f32(2.0f)}, Error::bad_type(), {obj, text, i32(0)}},
        // Strings: an offset the table lacks, another kind.
        {{obj, Value::indirect(999), i32(0), i32(0)}, Error::bad_content(), {obj}},
        {{obj, i32(7), i32(0), i32(0)}, Error::bad_type(), {obj}},
        {{text, i32(0), i32(0)}, Error::stack_underflow(), {}},
    };
    for (const auto& c : cases) {
        Machine m(0, 0, 0, probe_table());
        join(m);
        const ProgramHandle h = m.prepare_single(Opcode::Noop8000);
        m.push(h, c.pushed);
        const auto r = m.run(h);
        if (c.error) {
            EXPECT_EQ(r.error(), *c.error) << testing::PrintToString(c.pushed);
        } else {
            EXPECT_TRUE(r) << testing::PrintToString(c.pushed);
        }
        EXPECT_EQ(m.data(h), c.after) << testing::PrintToString(c.pushed);
    }
}

TEST_F(GameArguments, RejectedNullAndGoneObjectsAndNumbers) {
    const struct {
        Opcode op;
        Value arg;
        Result<Value> pushed;
    } cases[] = {
        {Opcode::Noop80d1, Value::from_object(obj), Value::from_object(obj)},
        {Opcode::Noop80d1, i32(0), fail(Error::bad_content())},
        {Opcode::Noop80d1, Value::null_object(), fail(Error::bad_content())},
        {Opcode::Noop80d1, i32(2), fail(Error::bad_type())},
        {Opcode::Noop80d1, Value::from_object(gone), Value::from_object(gone)},
        // Only an object that has gone may not be looked up.
        {Opcode::CriticalDone, Value::from_object(obj), Value::from_object(obj)},
        {Opcode::CriticalDone, Value::null_object(), Value::null_object()},
        {Opcode::CriticalDone, Value::from_object(gone), fail(Error::bad_content())},
        {Opcode::CriticalStart, f32(-2.9f), i32(-2)},
        {Opcode::CriticalStart, f32(std::numeric_limits<float>::quiet_NaN()), i32(0)},
        {Opcode::CriticalStart, f32(1e20f), i32(std::numeric_limits<std::int32_t>::max())},
        {Opcode::CriticalStart, Value::null_object(), fail(Error::bad_type())},
    };
    for (const auto& c : cases) {
        Machine m(0, 0, 0, probe_table());
        join(m);
        const ProgramHandle h = m.prepare_single(c.op);
        m.push(h, {c.arg});
        const auto r = m.run(h);
        if (c.pushed) {
            ASSERT_TRUE(r) << c.arg.debug();
            EXPECT_EQ(m.data(h), std::vector<Value>{*c.pushed}) << c.arg.debug();
        } else {
            EXPECT_EQ(r.error(), c.pushed.error()) << c.arg.debug();
            EXPECT_TRUE(m.data(h).empty());
        }
    }
}

TEST(GameContextQueries, PushTheRunsObjects) {
    const util::Handle kObjHandle{3, 1};
    const struct {
        Opcode op;
        util::Handle ContextExt::*field;
    } cases[] = {
        {Opcode::SelfObj, &ContextExt::self_obj},
        {Opcode::SourceObj, &ContextExt::source_obj},
        {Opcode::TargetObj, &ContextExt::target_obj},
    };
    for (const auto& c : cases) {
        for (const util::Handle h : {kObjHandle, util::Handle{}}) {
            Machine m;
            m.ext.*c.field = h;
            const Ran ran = run_op(m, c.op, {}, "tessarin=debug");
            ASSERT_TRUE(ran.ok());
            EXPECT_EQ(ran.stack, std::vector<Value>{Value::from_object(h)});
            // The only line is the trace: a missing object is no error.
            const std::string shown = h.is_null() ? "None" : "Some(Handle(3:1))";
            EXPECT_EQ(ran.lines, std::vector<std::string>{fmt::format("debug: [@] {} -> (Object({}))",
                                                                      instruction::opcode_name(c.op), shown)});
        }
    }
}

TEST(GameContextQueries, TraceLineAtItsPosition) {
    ScriptAsm a;
    a.startup(0x1a).op(Opcode::SelfObj).op(Opcode::ExitProg);
    Machine m;
    const ProgramHandle p = m.vm.insert(a.load(m.vm));
    m.state(p).code_pos = 0x1a;
    test::LogCapture capture("tessarin::vm::instruction::impls::game=debug");
    ASSERT_TRUE(m.run(p));
    EXPECT_EQ(capture.messages(), std::vector<std::string>{"[0x00001a] SelfObj -> (Object(None))"});
}

}  // namespace
}  // namespace tessarin::vm
