/*
 * Checks the VM's bounded, named value stack: a push past the limit given at construction fails
 * with a stack overflow, a pop of an empty stack fails with an underflow, and truncate only
 * shrinks. Successful pushes, pops and truncates each write a trace line under target
 * tessarin::vm::stack. The refused push is logged as well, before it is refused.
 */
#include "vm/stack.hpp"

#include <gtest/gtest.h>

#include "support/log_capture.hpp"
#include "support/script_asm.hpp"

namespace tessarin::vm {
namespace {

TEST(Stack, RefusesThePushBeyondItsLimitAfterLoggingIt) {
    Stack stack("data", 2000);
    for (int i = 0; i < 2000; ++i) ASSERT_TRUE(stack.push(Value::from_int(i)));
    // Capture starts after the fill, so only the refused push can appear in it.
    test::LogCapture capture("tessarin::vm::stack=trace");
    EXPECT_EQ(stack.push(Value::direct("late")).error(), Error::stack_overflow());
    // The refused push leaves length and top as they were: 2000 values with 1999 on top.
    EXPECT_EQ(stack.len(), 2000u);
    EXPECT_EQ(stack.top(), Value::from_int(1999));
    EXPECT_EQ(capture.messages(), std::vector<std::string>{"data: pushing String(Direct(\"late\"))"});
}

TEST(Stack, PopReturnsTheTopAndLogsIt) {
    Stack stack("return", 2000);
    test::LogCapture capture("tessarin::vm::stack=trace");
    ASSERT_TRUE(stack.push(Value::from_int(1)));
    ASSERT_TRUE(stack.push(Value::from_float(2.5f)));
    EXPECT_EQ(stack.pop(), Value::from_float(2.5f));
    EXPECT_EQ(stack.pop(), Value::from_int(1));
    EXPECT_EQ(capture.messages(), (std::vector<std::string>{"return: pushing Int(1)", "return: pushing Float(2.5)",
                                                            "return: popped Float(2.5)", "return: popped Int(1)"}));
    for (const auto& line : capture.lines()) {
        EXPECT_EQ(line.level, log::Level::Trace);
        EXPECT_EQ(line.target, "tessarin::vm::stack");
    }

    capture.clear();
    // An underflowing pop writes no line, unlike the overflowing push in the first test.
    EXPECT_EQ(stack.pop().error(), Error::stack_underflow());
    EXPECT_TRUE(stack.empty());
    EXPECT_TRUE(capture.lines().empty());
}

TEST(Stack, TruncateKeepsTheBottomAndRefusesToGrow) {
    Stack stack("data", 2000);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(stack.push(Value::from_int(i)));
    test::LogCapture capture("tessarin::vm::stack=trace");

    // Asking for more values than the stack holds fails with underflow, keeps all three values and
    // logs nothing, as the two captured lines show.
    EXPECT_EQ(stack.truncate(4).error(), Error::stack_underflow());
    EXPECT_EQ(stack.len(), 3u);
    EXPECT_TRUE(stack.truncate(3));
    EXPECT_TRUE(stack.truncate(1));
    EXPECT_EQ(stack.values(), std::vector<Value>{Value::from_int(0)});
    // Truncating to the current length still succeeds and logs, and these lines put "stack" after
    // the name, unlike the push and pop lines.
    EXPECT_EQ(capture.messages(), (std::vector<std::string>{"data stack: truncated from 3 to 3",
                                                            "data stack: truncated from 3 to 1"}));
}

}  // namespace
}  // namespace tessarin::vm
